/*
 * Converts between contacts read from other programs' address books, this program's book entries
 * and the five-field list. importIntoBook picks the reader for the book's kind and feeds each
 * record to a BookImporter. The importer turns each contact into a numbered entry through
 * entryFromContact and gathers notes and the source line of every entry. fiveFieldList goes the
 * other way: each entry becomes a contact (contactFromEntry) and then a list line through a
 * ListBuilder, remembering which book entry each line came from. bookFromList splits list lines
 * back into entries.
 */
#include "formats/book_convert.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "book/book_marks.h"
#include "formats/address_file.h"
#include "formats/design_kit/design_kit.h"
#include "formats/google_contacts/google_contacts.h"
#include "formats/vcard/vcard.h"
#include "list/address_entry.h"
#include "text/blanks.h"
#include "text/csv_cell.h"
#include "text/groups.h"
#include "text/mark_words.h"
#include "text/unicode.h"

namespace pomeki::address {

namespace {

using addressbook::Contact;

std::string utf8(std::u32string_view text) { return text::toUtf8(text); }
std::u32string u32(std::string_view text) { return text::fromUtf8(text); }

// A contact of an address book that has no honorifics (a phone's contacts) is written to as
// the card usually is: 様 to a person and each joint name, 御中 to an organisation.
void giveUsualHonorifics(BookEntry& entry) {
  // An honorific the contact already has is kept; only an empty one is filled, with 御中 when
  // toOrganisation says so.
  if (entry[Field::Honorific].empty())
    entry[Field::Honorific] = entry.toOrganisation() ? "御中" : "様";
  for (std::size_t j = 0; j < kJointNames; ++j) {
    // Only a joint slot holding a family or given name gets 様, so unused slots stay empty.
    if (entry[jointHonorific(j)].empty() &&
        !(entry[jointFamily(j)].empty() && entry[jointGiven(j)].empty())) {
      entry[jointHonorific(j)] = "様";
    }
  }
}

// Collects the entries of an import, one a contact.
class BookImporter final : public addressbook::ContactSink {
 public:
  // Every contact counts as read and as an addressee; after the increment, report.addressees is
  // this contact's number from 1, which each of its notes carries.
  void add(const Contact& contact) override {
    ++result_.report.contacts;
    ++result_.report.addressees;
    // Copied because entryFromContact appends notes of its own, such as for a joint name beyond
    // the slots.
    std::vector<std::u32string> notes = contact.notes;
    BookEntry entry = entryFromContact(contact, result_.book, notes);
    if (!withHonorifics_) giveUsualHonorifics(entry);
    // Ids run from 1 in import order, so an entry's id is its place in book.entries plus one.
    entry.id = static_cast<long long>(result_.book.entries.size() + 1);
    entry[Field::Id] = std::to_string(entry.id);
    const std::u32string name = addressbook::contactName(contact);
    for (auto& note : notes) {
      result_.report.notes.push_back({result_.report.addressees, name, note, contact.line});
    }
    result_.book.entries.push_back(std::move(entry));
    // lines[k] is the source line of entry k; since the id is k + 1, a list note naming an entry
    // by id maps back to its source line.
    result_.lines.push_back(contact.line);
  }
  // A refused record counts as read but makes no entry; its note has addressee 0.
  void refuse(std::size_t line, std::u32string why) override {
    ++result_.report.contacts;
    ++result_.report.unreadable;
    result_.report.notes.push_back({0, {}, std::move(why), line});
  }
  // Once stopped, every later call says stop. The callback is asked only on every
  // kCallsPerCheck-th call (the 256th, 512th, …).
  bool goOn(std::size_t done) override {
    if (result_.stopped) return false;
    if (!goOn_ || ++calls_ % kCallsPerCheck != 0) return true;
    result_.stopped = !goOn_(done);
    return !result_.stopped;
  }
  // `withHonorifics`: the source has a column for them, and an empty one is kept empty.
  BookImporter(const std::function<bool(std::size_t)>& goOn, bool withHonorifics)
      : withHonorifics_(withHonorifics), goOn_(goOn) {}
  ImportedBook take() && { return std::move(result_); }

 private:
  // Records between two checks: a stop is seen at once, and checking costs nothing.
  static constexpr std::size_t kCallsPerCheck = 256;
  ImportedBook result_{AddressBook::withAllColumns(), {}, {}, false};
  const bool withHonorifics_;
  // Refers to the caller's function rather than a copy; importIntoBook keeps it alive for the
  // importer's whole life.
  const std::function<bool(std::size_t)>& goOn_;
  std::size_t calls_ = 0;
};

}  // namespace

BookEntry entryFromContact(const Contact& contact, AddressBook& book,
                           std::vector<std::u32string>& notes) {
  BookEntry entry;
  // Sized to the book's year and other columns before any field or mark is set.
  entry.years.resize(book.yearColumns.size());
  entry.others.resize(book.otherColumns.size());
  auto set = [&](Field field, std::u32string_view value) { entry[field] = utf8(value); };
  set(Field::Family, contact.family);
  set(Field::Given, contact.given);
  // The whole name stands in for the parts, unless it is only the organisation's name again.
  if (text::isBlank(contact.family) && text::isBlank(contact.given) &&
      contact.full != contact.company && contact.full != contact.organisation) {
    set(Field::Family, contact.full);
  }
  set(Field::FamilyReading, contact.familyReading);
  set(Field::GivenReading, contact.givenReading);
  set(Field::Honorific, contact.honorific);
  std::u32string memo = contact.memo;
  std::size_t joint = 0;
  for (const auto& j : contact.joints) {
    // A joint name sharing the contact's family name is stored without it; contactFromEntry fills
    // the family back in, so the round trip restores it.
    std::u32string family = j.family == contact.family ? U"" : j.family;
    std::u32string given = j.given;
    if (text::isBlank(family) && text::isBlank(given)) given = j.full;
    // Beyond kJointNames the name is appended to the memo and noted, each one after a full-width
    // space.
    if (joint == kJointNames) {
      const std::u32string whole = family + given + j.honorific;
      notes.push_back(U"6人目からの連名「" + whole + U"」をメモに残しました");
      memo += (memo.empty() ? U"連名：" : U"　連名：") + whole;
      continue;
    }
    set(jointFamily(joint), family);
    set(jointGiven(joint), given);
    set(jointHonorific(joint), j.honorific);
    ++joint;
  }
  // When any of company, department or title is given, the company field takes the company alone;
  // otherwise it takes the single organisation string.
  const bool split = !text::isBlank(contact.company) || !text::isBlank(contact.department) ||
                     !text::isBlank(contact.title);
  set(Field::Company, split ? contact.company : contact.organisation);
  set(Field::Department, contact.department);
  set(Field::Title, contact.title);
  // Decided after the whole name may have filled Family, so a contact known only by its full name
  // counts as a person.
  const bool person = !entry[Field::Family].empty() || !entry[Field::Given].empty();
  const bool organisation = !person && !entry[Field::Company].empty();
  set(Field::Recipient, organisation ? U"組織" : U"個人");
  set(Field::Postcode, addressbook::normalisedPostcode(contact.postcode));
  set(Field::Prefecture, contact.region);
  set(Field::City, contact.locality);
  // A line break in the street starts the building part.
  const std::size_t lineEnd = contact.street.find_first_of(U"\r\n");
  set(Field::Street, std::u32string_view(contact.street).substr(0, lineEnd));
  std::u32string building = contact.extended;
  if (lineEnd != std::u32string::npos) {
    std::u32string_view rest = std::u32string_view(contact.street).substr(lineEnd);
    while (!rest.empty() && (rest.front() == U'\r' || rest.front() == U'\n')) rest.remove_prefix(1);
    building = std::u32string(rest) + (text::isBlank(building) ? U"" : U"　" + building);
  }
  set(Field::Building, building);
  set(Field::Groups, contact.groups);
  set(Field::Memo, memo);
  for (const auto& mark : contact.history) {
    // History marks outside 0 to kMarkCount − 1 are dropped.
    if (mark.mark >= 0 && mark.mark < static_cast<int>(kMarkCount)) {
      book.setMark(entry, mark.year, static_cast<Mark>(mark.mark));
    }
  }
  return entry;
}

Contact contactFromEntry(const BookEntry& entry, const AddressBook& book) {
  Contact contact;
  auto get = [&](Field field) { return u32(entry[field]); };
  // An organisation's entry passes no personal name, so the list addresses the organisation.
  if (!entry.toOrganisation()) {
    contact.family = get(Field::Family);
    contact.given = get(Field::Given);
  }
  contact.familyReading = get(Field::FamilyReading);
  contact.givenReading = get(Field::GivenReading);
  contact.honorific = get(Field::Honorific);
  for (std::size_t j = 0; j < kJointNames; ++j) {
    addressbook::JointName joint{
        get(jointFamily(j)), get(jointGiven(j)), {}, get(jointHonorific(j))};
    // Empty joint slots are skipped; a joint without a family name takes the contact's.
    if (text::isBlank(joint.family) && text::isBlank(joint.given)) continue;
    if (text::isBlank(joint.family)) joint.family = contact.family;
    contact.joints.push_back(std::move(joint));
  }
  contact.company = get(Field::Company);
  contact.department = get(Field::Department);
  contact.title = get(Field::Title);
  for (const auto& part : {contact.company, contact.department, contact.title}) {
    if (text::isBlank(part)) continue;
    contact.organisation += (contact.organisation.empty() ? U"" : U"　") + part;
  }
  contact.postcode = get(Field::Postcode);
  contact.region = get(Field::Prefecture);
  contact.locality = get(Field::City);
  contact.street = get(Field::Street);
  contact.extended = get(Field::Building);
  contact.groups = get(Field::Groups);
  contact.memo = get(Field::Memo);
  addressbook::readHistory(historyText(entry, book), contact.history);
  return contact;
}

ImportedBook importIntoBook(std::string_view utf8Text, addressbook::BookKind kind,
                            const std::function<bool(std::size_t)>& goOn) {
  // Only a DesignKit source has an honorific column; a kind with no reader here gives an empty
  // book.
  BookImporter importer(goOn, kind == addressbook::BookKind::DesignKit);
  switch (kind) {
    case addressbook::BookKind::DesignKit:
      addressbook::readDesignKit(utf8Text, importer);
      break;
    case addressbook::BookKind::GoogleContacts:
      addressbook::readGoogleContacts(utf8Text, importer);
      break;
    case addressbook::BookKind::VCard:
      addressbook::readVCards(utf8Text, importer);
      break;
    default:
      break;
  }
  return std::move(importer).take();
}

AddressBook bookFromList(const std::vector<ListEntry>& entries, std::vector<std::size_t>& unsplit) {
  AddressBook book = AddressBook::withAllColumns();
  AddressEntry fields;
  // Starts at the sender, skipping the heading line; after emplace_back, the first entry made gets
  // id 1.
  for (std::size_t i = kSenderEntry; i < entries.size(); ++i) {
    BookEntry& entry = book.entries.emplace_back();
    entry.id = static_cast<long long>(book.entries.size());
    entry[Field::Id] = std::to_string(entry.id);
    if (i == kSenderEntry) entry[Field::Role] = kSenderRole;
    // An entry that cannot be split keeps its text after the first comma (its list number) as the
    // memo, and its index goes to `unsplit`.
    if (splitEntry(entries[i].text, fields) != SplitOutcome::Ok) {
      const std::u32string_view text = entries[i].text;
      entry[Field::Memo] = utf8(text.substr(std::min(text.find(U','), text.size() - 1) + 1));
      unsplit.push_back(i);
      continue;
    }
    // The full-width space the list puts between the parts of a name.
    const std::u32string_view name = fields.name1;
    // Split at the first full-width space; without one, the whole name is the family name.
    const std::size_t blankAt = name.find(U'　');
    entry[Field::Family] = utf8(name.substr(0, blankAt));
    if (blankAt != std::u32string_view::npos) entry[Field::Given] = utf8(name.substr(blankAt + 1));
    entry[jointGiven(0)] = utf8(fields.name2);
    // The five-field card gives every addressee and joint name 様.
    if (i != kSenderEntry) {
      entry[Field::Honorific] = "様";
      if (!fields.name2.empty()) entry[jointHonorific(0)] = "様";
    }
    entry[Field::Postcode] = utf8(fields.postcode);
    // The prefecture: 東京都, 北海道, 京都府, 大阪府 or a name of two or three characters and 県.
    std::u32string_view address = fields.address1;
    std::size_t prefecture = 0;
    // The four whole names are tried first, then 県 at index 2 or 3. "千葉県千葉市" gives prefecture
    // "千葉県" and street "千葉市". With no match the prefecture is empty and the whole address goes to
    // the street.
    for (std::u32string_view whole : {U"東京都", U"北海道", U"京都府", U"大阪府"}) {
      if (address.starts_with(whole)) prefecture = whole.size();
    }
    // The `prefecture == 0` test lets a whole name or an earlier 県 win.
    for (std::size_t at : {2u, 3u}) {
      if (prefecture == 0 && address.size() > at && address[at] == U'県') prefecture = at + 1;
    }
    entry[Field::Prefecture] = utf8(address.substr(0, prefecture));
    entry[Field::Street] = utf8(address.substr(prefecture));
    entry[Field::Building] = utf8(fields.address2);
  }
  return book;
}

BookList fiveFieldList(const AddressBook& book, const std::vector<std::size_t>& indices,
                       addressbook::ListNotes notes) {
  const Senders lookup(book);
  std::u32string sender;
  // The sender goes through a builder of its own and its first addressee line is taken, so it has
  // the exact form of an addressee line.
  if (const BookEntry* first = lookup.first(); first != nullptr) {
    // The sender's line as the five-field list holds it, built by the same rules.
    addressbook::ListBuilder senderLine({});
    senderLine.add(contactFromEntry(*first, book));
    addressbook::ImportedList built = std::move(senderLine).finish();
    if (built.entries.size() > kFirstAddresseeEntry) {
      sender = std::move(built.entries[kFirstAddresseeEntry]);
    }
  }
  addressbook::ListBuilder builder(sender, {}, notes);
  std::vector<std::size_t> places;
  auto addOne = [&](const BookEntry& entry) {
    addressbook::Contact contact = contactFromEntry(entry, book);
    // The list's notes then name the entry by its id, which showBook maps back to a source line.
    contact.line = static_cast<std::size_t>(entry.id);
    const std::size_t before = builder.size();
    builder.add(contact);
    // `places` grows only for entries the builder kept, so places[k - kFirstAddresseeEntry] is the
    // book place of list entry k.
    if (builder.size() == before) return;  // left out: it has no address
    places.push_back(static_cast<std::size_t>(&entry - book.entries.data()));
  };
  // Without indices, every non-sender entry in book order; given indices are used as they stand,
  // senders included.
  if (indices.empty()) {
    for (const auto& entry : book.entries) {
      if (!entry.isSender()) addOne(entry);
    }
  } else {
    for (std::size_t i : indices) addOne(book.entries[i]);
  }
  addressbook::ImportedList built = std::move(builder).finish();
  BookList list;
  list.report = std::move(built.report);
  list.entries.reserve(built.entries.size());
  // The heading and sender lines come from no single book entry and get kNoBookEntry.
  for (std::size_t k = 0; k < built.entries.size(); ++k) {
    list.entries.push_back({std::move(built.entries[k]), k >= kFirstAddresseeEntry
                                                             ? places[k - kFirstAddresseeEntry]
                                                             : kNoBookEntry});
  }
  return list;
}

}  // namespace pomeki::address
