#include "book/book_addressee.h"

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
  out.erase(last == std::u32string::npos ? 0 : last + 1);
  out.erase(0, std::min(out.find_first_not_of(kBlanks), out.size()));
}

// The names of the entry, the first and the joint ones that are not blank, into `names`; joint
// names only after a first one. Returns how many.
std::size_t readNames(const BookEntry& entry, std::array<CardName, 1 + kJointNames>& names,
                      bool honorifics) {
  std::size_t count = 0;
  auto addName = [&](Field family, Field given, Field honorific) {
    CardName& name = names[count];
    readTrimmed(entry[family], name.family);
    readTrimmed(entry[given], name.given);
    if (honorifics) {
      readTrimmed(entry[honorific], name.honorific);
    } else {
      name.honorific.clear();
    }
    if (name.family.empty() && name.given.empty()) return;
    ++count;
  };
  addName(Field::Family, Field::Given, Field::Honorific);
  if (count == 0) {
    // A joint name is set after the first one; with no first name there is nothing to follow.
    names[0] = {};
  }
  for (std::size_t j = 0; j < kJointNames && count > 0; ++j) {
    addName(jointFamily(j), jointGiven(j), jointHonorific(j));
  }
  return count;
}

// The address of the entry: prefecture, city and street joined, and the building.
void readAddress(const BookEntry& entry, std::u32string& address, std::u32string& building) {
  std::u32string part;
  address.clear();
  for (Field f : {Field::Prefecture, Field::City, Field::Street}) {
    readTrimmed(entry[f], part);
    address += part;
  }
  readTrimmed(entry[Field::Building], building);
}

}  // namespace

void readBookAddressee(const BookEntry& entry, BookAddressee& out) {
  out.present = true;
  out.nameCount = readNames(entry, out.names, true);
  readTrimmed(entry[Field::Company], out.company);
  readTrimmed(entry[Field::Department], out.department);
  readTrimmed(entry[Field::Title], out.title);
  out.toOrganisation = entry.toOrganisation();
  readTrimmed(entry[Field::Postcode], out.postcode);
  readAddress(entry, out.address, out.building);
}

void readBookSender(const BookEntry& entry, BookSender& out) {
  out.present = true;
  out.nameCount = readNames(entry, out.names, false);
  readTrimmed(entry[Field::Company], out.company);
  readTrimmed(entry[Field::Department], out.department);
  out.fromOrganisation = entry.toOrganisation();
  readTrimmed(entry[Field::Postcode], out.postcode);
  readAddress(entry, out.address, out.building);
}

}  // namespace pomeki::address
