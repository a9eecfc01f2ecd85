/*
 * Fills a BookAddressee from one address book entry, each field decoded from UTF-8 and stripped of
 * the spaces, tabs and ideographic spaces around it. Joint names are read only after a main name
 * with a family or given part, and the prefecture, city and street are joined with nothing between
 * them.
 */
#include "address/book_addressee.h"

#include <algorithm>
#include <string_view>

#include "text/unicode.h"

namespace pomeki::address {

namespace {

constexpr std::u32string_view kBlanks = U" \t　";

// The UTF-8 text without the blanks around it, into `out`.
void readTrimmed(std::string_view utf8, std::u32string& out) {
  out = text::fromUtf8(utf8);
  const std::size_t last = out.find_last_not_of(kBlanks);
  // When the text is all blanks, last is npos and the whole text goes; the leading erase then
  // meets npos on an empty string, and min makes it erase nothing.
  out.erase(last == std::u32string::npos ? 0 : last + 1);
  out.erase(0, std::min(out.find_first_not_of(kBlanks), out.size()));
}

}  // namespace

void readBookAddressee(const BookEntry& entry, BookAddressee& out) {
  out.present = true;
  out.nameCount = 0;
  auto addName = [&](Field family, Field given, Field honorific) {
    CardName& name = out.names[out.nameCount];
    readTrimmed(entry[family], name.family);
    readTrimmed(entry[given], name.given);
    readTrimmed(entry[honorific], name.honorific);
    // A name with neither part stays in its slot uncounted, and the next call overwrites it.
    if (name.family.empty() && name.given.empty()) return;
    ++out.nameCount;
  };
  addName(Field::Family, Field::Given, Field::Honorific);
  if (out.nameCount == 0) {
    // A joint name is set after the first one; with no first name there is nothing to follow.
    out.names[0] = {};
  }
  for (std::size_t j = 0; j < kJointNames && out.nameCount > 0; ++j) {
    addName(jointFamily(j), jointGiven(j), jointHonorific(j));
  }
  readTrimmed(entry[Field::Company], out.company);
  readTrimmed(entry[Field::Department], out.department);
  readTrimmed(entry[Field::Title], out.title);
  out.toOrganisation = entry.toOrganisation();
  readTrimmed(entry[Field::Postcode], out.postcode);
  std::u32string part;
  out.address.clear();
  for (Field f : {Field::Prefecture, Field::City, Field::Street}) {
    readTrimmed(entry[f], part);
    out.address += part;
  }
  readTrimmed(entry[Field::Building], out.building);
}

}  // namespace pomeki::address
