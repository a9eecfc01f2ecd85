/*
 * Implements the entry and book helpers: the card year from the local clock, the mark test, header
 * names of fields and year columns, and the book's year columns and sender lookup. A year column
 * lives in two places: a YearColumn in yearColumns and a Column of kind Year in columns that
 * points at it. addYearColumn keeps the two in step, and setMark goes through it, growing the
 * entry's years to reach the column. Senders gathers the senders once, sorted by number, holding
 * pointers into book.entries, so of() finds an addressee's sender by binary search and falls back
 * to the first sender.
 */
#include "book/book_entry.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <system_error>

#include "text/blanks.h"
#include "text/groups.h"
#include "text/mark_words.h"

namespace pomeki::address {

// The mark words are indexed by a Mark's value, here and when header names are read, so there must
// be exactly one word per mark.
static_assert(text::kMarkWords.size() == kMarkCount);

int cardYearToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0: on 5 November 2026 they are 126 and 10, giving
  // cardYear(2026, 11) = 2027.
  localtime_r(&now, &local);
  return cardYear(local.tm_year + 1900, local.tm_mon + 1);
}

bool isMarked(std::string_view cell) { return !text::isBlank(cell); }

bool BookEntry::hasKnownRole() const {
  const std::string& role = (*this)[Field::Role];
  // The two role words must match exactly; any other text that is not blank, such as "宛先 " with a
  // trailing space, is an unknown role.
  return role == kSenderRole || role == kAddresseeRole || text::isBlank(role);
}

bool BookEntry::inGroup(std::string_view group) const {
  const std::vector<std::string_view> groups = text::groupNames((*this)[Field::Groups]);
  // The group asked for is trimmed, but the book's groups are compared as text::groupNames returns
  // them.
  return std::find(groups.begin(), groups.end(), text::trimmed(group)) != groups.end();
}

std::string columnName(Field field) {
  // Built at compile time and indexed by a Field's value; the fifteen joint fields stay empty here
  // and are named by the arithmetic below.
  static constexpr std::array<std::string_view, kFieldCount> kNames = [] {
    std::array<std::string_view, kFieldCount> names{};
    names[static_cast<std::size_t>(Field::Id)] = "番号";
    names[static_cast<std::size_t>(Field::Role)] = "区分";
    names[static_cast<std::size_t>(Field::Family)] = "姓";
    names[static_cast<std::size_t>(Field::Given)] = "名";
    names[static_cast<std::size_t>(Field::FamilyReading)] = "姓よみ";
    names[static_cast<std::size_t>(Field::GivenReading)] = "名よみ";
    names[static_cast<std::size_t>(Field::Honorific)] = "敬称";
    names[static_cast<std::size_t>(Field::Company)] = "会社";
    names[static_cast<std::size_t>(Field::Department)] = "部署";
    names[static_cast<std::size_t>(Field::Title)] = "役職";
    names[static_cast<std::size_t>(Field::Recipient)] = "宛て方";
    names[static_cast<std::size_t>(Field::Postcode)] = "郵便番号";
    names[static_cast<std::size_t>(Field::Prefecture)] = "都道府県";
    names[static_cast<std::size_t>(Field::City)] = "市区町村";
    names[static_cast<std::size_t>(Field::Street)] = "番地";
    names[static_cast<std::size_t>(Field::Building)] = "建物";
    names[static_cast<std::size_t>(Field::Groups)] = "グループ";
    names[static_cast<std::size_t>(Field::Memo)] = "メモ";
    names[static_cast<std::size_t>(Field::Sender)] = "差出人番号";
    return names;
  }();
  const auto f = static_cast<std::size_t>(field);
  const auto first = static_cast<std::size_t>(Field::Joint1Family);
  if (f >= first && f <= static_cast<std::size_t>(Field::Joint5Honorific)) {
    static constexpr std::array<std::string_view, 3> kParts = {"姓", "名", "敬称"};
    // Each joint name takes three fields: Joint2Honorific is Joint1Family + 5, so 5 / 3 + 1 = 2
    // and 5 % 3 = 2 give "連名2敬称".
    return "連名" + std::to_string((f - first) / 3 + 1) + std::string(kParts[(f - first) % 3]);
  }
  return std::string(kNames[f]);
}

std::string columnName(const YearColumn& column) {
  return std::to_string(column.year) +
         std::string(text::kMarkWords[static_cast<std::size_t>(column.mark)]);
}

AddressBook AddressBook::withAllColumns() {
  AddressBook book;
  for (std::uint32_t f = 0; f < kFieldCount; ++f) book.columns.push_back({Column::Kind::Field, f});
  return book;
}

int AddressBook::yearColumn(int year, Mark mark) const {
  // A linear search; the first column of that year and mark counts.
  const auto at = std::find(yearColumns.begin(), yearColumns.end(), YearColumn{year, mark});
  return at == yearColumns.end() ? -1 : static_cast<int>(at - yearColumns.begin());
}

std::size_t AddressBook::addYearColumn(int year, Mark mark) {
  // An existing column is reused, so no year and mark is added twice. The index returned is the
  // place in yearColumns, not in columns, and no entry's years grow here.
  if (const int at = yearColumn(year, mark); at >= 0) return static_cast<std::size_t>(at);
  yearColumns.push_back({year, mark});
  const auto index = static_cast<std::uint32_t>(yearColumns.size() - 1);
  columns.push_back({Column::Kind::Year, index});
  return index;
}

bool AddressBook::hasMark(const BookEntry& entry, int year, Mark mark) const {
  const int at = yearColumn(year, mark);
  // An entry's years may be shorter than yearColumns when the column was added after it, so a cell
  // past the end counts as unmarked.
  return at >= 0 && static_cast<std::size_t>(at) < entry.years.size() &&
         isMarked(entry.years[static_cast<std::size_t>(at)]);
}

void AddressBook::setMark(BookEntry& entry, int year, Mark mark, std::string_view value) {
  const std::size_t at = addYearColumn(year, mark);
  if (entry.years.size() <= at) entry.years.resize(at + 1);
  // A cell already marked keeps its text, so a mourning mark naming the person is not replaced by
  // kMarked; a cell of blanks only is overwritten.
  if (!isMarked(entry.years[at])) entry.years[at] = value;
}

const BookEntry* AddressBook::find(long long id) const {
  for (const auto& entry : entries) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

const BookEntry* AddressBook::firstSender() const {
  for (const auto& entry : entries) {
    if (entry.isSender()) return &entry;
  }
  return nullptr;
}

const BookEntry* AddressBook::senderOf(const BookEntry& entry) const {
  // Builds and sorts a whole Senders on each call.
  return Senders(*this).of(entry);
}

Senders::Senders(const AddressBook& book) {
  for (const auto& entry : book.entries) {
    if (!entry.isSender()) continue;
    // first_ is the first sender in book order, whatever its number.
    if (first_ == nullptr) first_ = &entry;
    byId_.emplace_back(entry.id, &entry);
  }
  // Of two senders with one number (a book being edited), the first is found, as find finds it.
  std::stable_sort(byId_.begin(), byId_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const BookEntry* Senders::of(const BookEntry& entry) const {
  if (entry.isSender()) return &entry;
  const std::string& named = entry[Field::Sender];
  long long id = 0;
  // The whole text must be the number: "12" finds sender 12, but "12 " or "12a" stops before the
  // end and falls back to the first sender, as does a number that belongs to an addressee.
  const auto [end, error] = std::from_chars(named.data(), named.data() + named.size(), id);
  if (!named.empty() && error == std::errc() && end == named.data() + named.size()) {
    const auto at =
        std::lower_bound(byId_.begin(), byId_.end(), id,
                         [](const auto& known, long long n) { return known.first < n; });
    if (at != byId_.end() && at->first == id) return at->second;
  }
  return first_;
}

}  // namespace pomeki::address
