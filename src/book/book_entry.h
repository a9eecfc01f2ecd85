#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pomeki::address {

// The fields of one entry of the address book, in the order of the book file's columns. The
// joint names take three fields each, five times over.
enum class Field : std::uint8_t {
  Id,             // 番号: a number of its own, unique in the book
  Role,           // 区分: 宛先 (addressee, also when empty) or 差出人 (sender)
  Family,         // 姓
  Given,          // 名
  FamilyReading,  // 姓よみ, for sorting
  GivenReading,   // 名よみ
  Honorific,      // 敬称: 様, 殿, 先生, 御中, くん, ちゃん or any text; empty for none
  Joint1Family,   // 連名1姓: empty when it is the first name's
  Joint1Given,    // 連名1名
  Joint1Honorific,  // 連名1敬称
  Joint5Honorific = Joint1Family + 14,
  Company,     // 会社
  Department,  // 部署
  Title,       // 役職
  Recipient,   // 宛て方: 個人 (also when empty) or 組織 (the card goes to the organisation)
  Postcode,    // 郵便番号
  Prefecture,  // 都道府県
  City,        // 市区町村
  Street,      // 番地: street and number
  Building,    // 建物: building and room
  Groups,      // グループ: several, between ";", "；" or "、" (text::groupNames)
  Memo,        // メモ
  Sender,      // 差出人番号: the number of the sender entry this addressee's card is from
};

inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Sender) + 1;
inline constexpr std::size_t kJointNames = 5;

// The three fields of joint name `index` (0 to 4).
constexpr Field jointFamily(std::size_t index) {
  return static_cast<Field>(static_cast<std::size_t>(Field::Joint1Family) + 3 * index);
}
constexpr Field jointGiven(std::size_t index) {
  return static_cast<Field>(static_cast<std::size_t>(jointFamily(index)) + 1);
}
constexpr Field jointHonorific(std::size_t index) {
  return static_cast<Field>(static_cast<std::size_t>(jointFamily(index)) + 2);
}

// The marks a year may carry for an entry. A card year is the New Year the cards greet: a
// mourning notice received in November 2026 is a mark of 2027.
enum class Mark : std::uint8_t { Sent, Received, Mourning, Returned };
inline constexpr std::size_t kMarkCount = 4;

// The card year on a day of `year` and `month` (1 to 12): from November, when the cards are
// written and the mourning notices come, the coming New Year; before, the one just begun (cards
// answered in January).
constexpr int cardYear(int year, int month) { return month >= 11 ? year + 1 : year; }
// The card year today, by the local clock.
int cardYearToday();

// The words of the book file: 宛先, 差出人, 組織 and the column of a mark.
inline constexpr std::string_view kSenderRole = "差出人";
inline constexpr std::string_view kAddresseeRole = "宛先";
inline constexpr std::string_view kOrganisation = "組織";
inline constexpr std::string_view kPerson = "個人";
// What a mark holds when it holds no text of its own (a mourning mark holds the person).
inline constexpr std::string_view kMarked = "○";

// Whether a year cell holds a mark: any text but blanks (text::isBlank). A cell of only 「　」 is
// unmarked, wherever the marks are read: the editor, a selection, a print, an export.
bool isMarked(std::string_view cell);

// One addressee or sender, as UTF-8 texts exactly as the file holds them.
struct BookEntry {
  std::array<std::string, kFieldCount> fields;
  // The cells of the book's year columns and of the columns this program does not know, in the
  // order of AddressBook::yearColumns and AddressBook::otherColumns; missing ones are empty.
  std::vector<std::string> years;
  std::vector<std::string> others;
  long long id = 0;  // the number of Field::Id

  const std::string& operator[](Field f) const { return fields[static_cast<std::size_t>(f)]; }
  std::string& operator[](Field f) { return fields[static_cast<std::size_t>(f)]; }

  bool isSender() const { return (*this)[Field::Role] == kSenderRole; }
  // Whether its 区分 is one the book knows: 差出人, 宛先 or empty (blanks only) for an addressee.
  bool hasKnownRole() const;
  bool toOrganisation() const { return (*this)[Field::Recipient] == kOrganisation; }
  // Whether one of its groups (text::groupNames) is `group`, blanks around it ignored.
  bool inGroup(std::string_view group) const;

  bool operator==(const BookEntry&) const = default;
};

// A year column: the year and the mark.
struct YearColumn {
  int year = 0;
  Mark mark = Mark::Sent;
  bool operator==(const YearColumn&) const = default;
};

// Where each column of the file stands, in the order of its header.
struct Column {
  enum class Kind : std::uint8_t { Field, Year, Other } kind = Kind::Field;
  std::uint32_t index = 0;  // the Field, or the place in yearColumns or otherColumns
  bool operator==(const Column&) const = default;
};

// A whole address book: its entries and its columns in the order the file has them.
struct AddressBook {
  std::vector<Column> columns;
  std::vector<YearColumn> yearColumns;
  std::vector<std::string> otherColumns;  // their names, verbatim
  std::vector<BookEntry> entries;

  // A book with every known column and no year columns, as a new book is written.
  static AddressBook withAllColumns();

  // The place of a year column in yearColumns, or -1.
  int yearColumn(int year, Mark mark) const;
  // The place of that year column, added after the last column when there is none yet.
  std::size_t addYearColumn(int year, Mark mark);

  bool hasMark(const BookEntry& entry, int year, Mark mark) const;
  // Sets the mark (kMarked unless `value` is given); a mark already there keeps its text.
  void setMark(BookEntry& entry, int year, Mark mark, std::string_view value = kMarked);

  // The entry of that number, or nullptr.
  const BookEntry* find(long long id) const;
  // The first sender; nullptr when the book has none.
  const BookEntry* firstSender() const;
  // The sender whose card `entry` is: for an addressee the sender its 差出人番号 names, else
  // (no number, or the number of no sender) the first sender; a sender is its own. nullptr when
  // the book has no sender.
  // Looks through the whole book: for many entries, Senders looks once.
  const BookEntry* senderOf(const BookEntry& entry) const;

  bool operator==(const AddressBook&) const = default;
};

// The header name of a field or a year column ("連名2敬称", "2027喪中").
std::string columnName(Field field);
std::string columnName(const YearColumn& column);

// The senders of a book, found once, for the senders of many of its entries: of(entry) is
// book.senderOf(entry). Valid while the book's entries stay where they are.
class Senders final {
 public:
  explicit Senders(const AddressBook& book);
  const BookEntry* of(const BookEntry& entry) const;
  const BookEntry* first() const { return first_; }

 private:
  std::vector<std::pair<long long, const BookEntry*>> byId_;  // sorted by number
  const BookEntry* first_ = nullptr;
};

}  // namespace pomeki::address
