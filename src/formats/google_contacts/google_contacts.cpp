/*
 * Reads a Google Contacts CSV into contacts for a ContactSink, taking both the current and the
 * older header layout by looking up each field under either name. The first record is the header,
 * and every column index is resolved from it once, including one set per numbered address block.
 * Each later record is built into the shared `contact` and passed to builder.add. Notes record a
 * dropped name prefix, a foreign country and extra addresses, and a record whose cells are all
 * empty is skipped.
 */
#include "formats/google_contacts/google_contacts.h"

#include <optional>
#include <string>
#include <vector>

#include "text/blanks.h"
#include "text/csv_rows.h"
#include "text/unicode.h"

namespace pomeki::addressbook {

namespace {

// The columns of "Address N - ...".
struct AddressColumns {
  int street, city, poBox, region, postcode, country, extended, formatted;
};

// The first of the named columns the header has.
int anyOf(const text::CsvColumns& columns, std::initializer_list<std::string_view> names) {
  // Names are tried in list order, so a header with both layouts' columns uses the first listed;
  // -1 means none is there.
  for (auto name : names) {
    const int column = columns.find(name);
    if (column >= 0) return column;
  }
  return -1;
}

std::vector<AddressColumns> addressColumns(const text::CsvColumns& columns) {
  std::vector<AddressColumns> out;
  // Blocks are numbered from 1, and the scan stops at the first number with no street, city,
  // region, postal code or formatted column, so a block after such a gap is not read. A PO box,
  // country or extended address column alone does not keep the scan going.
  for (int n = 1;; ++n) {
    const std::string prefix = "Address " + std::to_string(n) + " - ";
    AddressColumns a{columns.find(prefix + "Street"),           columns.find(prefix + "City"),
                     columns.find(prefix + "PO Box"),           columns.find(prefix + "Region"),
                     columns.find(prefix + "Postal Code"),      columns.find(prefix + "Country"),
                     columns.find(prefix + "Extended Address"), columns.find(prefix + "Formatted")};
    if (a.street < 0 && a.city < 0 && a.region < 0 && a.postcode < 0 && a.formatted < 0) break;
    out.push_back(a);
  }
  return out;
}

std::u32string field(const text::CsvRecord& record, int column) {
  return text::fromUtf8(text::CsvColumns::value(record, column));
}

bool hasAddress(const text::CsvRecord& record, const AddressColumns& a) {
  // Country is not among these columns, so a block holding only a country counts as empty.
  for (int column : {a.street, a.city, a.poBox, a.region, a.postcode, a.extended, a.formatted}) {
    if (!text::isBlank(field(record, column))) return true;
  }
  return false;
}

bool isJapan(std::u32string_view country) {
  // A blank country counts as Japan, so a contact without one gets no note.
  return text::isBlank(country) || country == U"日本" || country == U"Japan" || country == U"JP" ||
         country == U"JAPAN" || country == U"日本国";
}

}  // namespace

void readGoogleContacts(std::string_view utf8, ContactSink& builder) {
  std::optional<text::CsvColumns> columns;
  int given = -1, middle = -1, family = -1, name = -1, prefix = -1, suffix = -1;
  int organisation = -1, department = -1, title = -1;
  int familyReading = -1, givenReading = -1, groups = -1, notes = -1;
  std::vector<AddressColumns> addresses;
  Contact contact;
  text::CsvReader reader;
  reader.onUnclosedQuote = [&](std::size_t record, std::size_t quote, bool resumed) {
    builder.refuse(record, text::unclosedQuoteNote(quote, resumed));
  };
  reader.goOn = [&](std::size_t done) { return builder.goOn(done); };
  reader.onRecord = [&](const text::CsvRecord& record, std::size_t line) {
    if (!columns) {
      columns.emplace(record);
      given = anyOf(*columns, {"Given Name", "First Name"});
      middle = anyOf(*columns, {"Additional Name", "Middle Name"});
      family = anyOf(*columns, {"Family Name", "Last Name"});
      name = anyOf(*columns, {"Name", "File As", "Nickname"});
      prefix = columns->find("Name Prefix");
      suffix = columns->find("Name Suffix");
      organisation = anyOf(*columns, {"Organization 1 - Name", "Organization Name"});
      department = anyOf(*columns, {"Organization 1 - Department", "Organization Department"});
      title = anyOf(*columns, {"Organization 1 - Title", "Organization Title"});
      addresses = addressColumns(*columns);
      familyReading = anyOf(*columns, {"Family Name Yomi", "Phonetic Last Name"});
      givenReading = anyOf(*columns, {"Given Name Yomi", "Phonetic First Name"});
      groups = anyOf(*columns, {"Group Membership", "Labels"});
      notes = columns->find("Notes");
      return;
    }
    contact = Contact{};
    contact.line = line;
    contact.family = field(record, family);
    contact.given = field(record, given);
    const std::u32string middleName = field(record, middle);
    // A middle name is appended to the given name after an ASCII space.
    if (!text::isBlank(middleName)) contact.given += U" " + middleName;
    contact.full = field(record, name);
    // The name suffix becomes the honorific; the prefix has no field and is only noted.
    contact.honorific = field(record, suffix);
    const std::u32string namePrefix = field(record, prefix);
    if (!text::isBlank(namePrefix))
      contact.notes.push_back(U"肩書「" + namePrefix + U"」を省きました");
    contact.company = field(record, organisation);
    contact.department = field(record, department);
    contact.title = field(record, title);
    contact.familyReading = field(record, familyReading);
    contact.givenReading = field(record, givenReading);
    contact.memo = field(record, notes);
    // "* myContacts ::: 親戚": the groups between ":::", without Google's own.
    const std::u32string membership = field(record, groups);
    // In "* myContacts ::: 親戚", the piece "* myContacts" is skipped for its leading * and 親戚 is
    // kept. Kept groups are joined with ; and only ASCII spaces are trimmed.
    std::u32string_view rest = membership;
    while (!rest.empty()) {
      const std::size_t end = rest.find(U":::");
      std::u32string_view group = rest.substr(0, end);
      while (!group.empty() && group.front() == U' ') group.remove_prefix(1);
      while (!group.empty() && group.back() == U' ') group.remove_suffix(1);
      if (!group.empty() && group.front() != U'*') {
        contact.groups += (contact.groups.empty() ? U"" : U";") + std::u32string(group);
      }
      if (end == std::u32string_view::npos) break;
      rest.remove_prefix(end + 3);
    }
    for (int column : {organisation, department, title}) {
      const std::u32string part = field(record, column);
      if (text::isBlank(part)) continue;
      if (!contact.organisation.empty()) contact.organisation += U'　';
      contact.organisation += part;
    }

    std::size_t others = 0;
    const AddressColumns* used = nullptr;
    // The first block with content is used; each later block with content is only counted for the
    // note.
    for (const auto& a : addresses) {
      if (!hasAddress(record, a)) continue;
      if (used) {
        ++others;
        continue;
      }
      used = &a;
    }
    if (used) {
      contact.postcode = field(record, used->postcode);
      contact.region = field(record, used->region);
      contact.locality = field(record, used->city);
      contact.street = field(record, used->street);
      contact.extended = field(record, used->extended);
      const std::u32string poBox = field(record, used->poBox);
      // A PO box goes onto the building line, after a full-width space when that line already has
      // text.
      if (!text::isBlank(poBox))
        contact.extended += (text::isBlank(contact.extended) ? U"" : U"　") + poBox;
      // Only when all four structured parts are blank does the formatted address stand whole as
      // the street.
      if (text::isBlank(contact.region) && text::isBlank(contact.locality) &&
          text::isBlank(contact.street) && text::isBlank(contact.postcode)) {
        contact.street = field(record, used->formatted);  // only the formatted address is there
      }
      const std::u32string country = field(record, used->country);
      if (!isJapan(country)) contact.notes.push_back(U"国名「" + country + U"」を省きました");
    }
    if (others > 0) {
      contact.notes.push_back(U"ほかの住所（" + text::fromUtf8(std::to_string(others)) +
                              U" 件）を省きました");
    }
    // Emptiness is judged on the raw cells, so a record whose cells hold only spaces is still
    // added.
    bool empty = true;
    for (const auto& value : record) {
      if (!value.empty()) empty = false;
    }
    if (empty) return;  // an empty record is no contact
    builder.add(contact);
  };
  text::readCsvRecords(utf8, reader);
}

}  // namespace pomeki::addressbook
