/*
 * Reads and writes the book file. bookFromBytes strips the byte order mark and checks UTF-8, then
 * takes CSV records from text::readCsvRecords: the first goes to readHeader and the rest to
 * readEntry. It keeps the first refusal and ignores records after it, and numberEntries checks and
 * fills the numbers only once every entry is in. Any refusal empties the book and its notes.
 * bookBytes writes the cells in the book's columns order, so unknown columns, trailing empty names
 * and the column order survive a read and a write. readBookFile and saveBook join these to the
 * files:: reading and saving.
 */
#include "book/book_file.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

#include "files/file_reading.h"
#include "text/csv_cell.h"
#include "text/csv_rows.h"
#include "text/mark_words.h"
#include "text/unicode.h"

namespace pomeki::address {

namespace {

// The UTF-8 byte order mark, skipped when reading and written first by bookBytes.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
using text::kMarkWords;
// The years a year column may name.
constexpr int kFirstYear = 1900;
// A year column's year must be four ASCII digits within this range, or the header is refused.
constexpr int kLastYear = 2999;
// Numbers above this are taken for typing errors rather than numbers of entries.
constexpr long long kLargestId = 999'999'999'999;
// What a number must be, in the words of a refusal.
constexpr std::u32string_view kIdRange = U"1 から 999,999,999,999 まで";

std::u32string u32(std::string_view utf8) { return text::fromUtf8(utf8); }
std::u32string quoted(std::string_view utf8) { return U"「" + u32(utf8) + U"」"; }

// The first line, from 1, that is not valid UTF-8.
std::size_t firstInvalidLine(std::string_view bytes) {
  std::size_t line = 1;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    if (!text::isValidUtf8(bytes.substr(start, end - start))) return line;
    if (end == bytes.size()) break;
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    ++line;
  }
  return line;
}

bool allAsciiDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Full-width digits count too, so a header such as "２０２７送" is refused with the hint about the year
// rather than kept as an unknown column.
bool hasDigit(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  for (char32_t c : text::fromUtf8(text)) {
    if (c >= U'０' && c <= U'９') return true;
  }
  return false;
}

// The number of a whole text of ASCII digits, or nothing; nothing too for a number of more than
// twelve digits, which is past every limit.
std::optional<long long> wholeNumber(std::string_view text) {
  if (!allAsciiDigits(text)) return std::nullopt;
  // Leading zeros go, but one digit always stays: "0012" becomes "12" and "000" becomes "0".
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
  // At most twelve digits always fit a long long, so from_chars cannot overflow, and its result
  // needs no check on text that is all digits.
  if (text.size() > 12) return std::nullopt;
  long long value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Reads the header into the book's columns; the refusal when it cannot be used.
std::optional<BookProblem> readHeader(const text::CsvRecord& header, BookRead& read) {
  // Maps each known header name to its field, including all five joint names, built once from
  // columnName so that reading and writing use the same words.
  static const std::unordered_map<std::string, Field> kFields = [] {
    std::unordered_map<std::string, Field> fields;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      fields.emplace(columnName(static_cast<Field>(f)), static_cast<Field>(f));
    }
    return fields;
  }();
  AddressBook& book = read.book;
  // Empty names at the end, as a spreadsheet leaves them after its last column, name no column:
  // they stand as columns without a name that keep their cells, however many there are.
  std::size_t named = header.size();
  while (named > 0 && header[named - 1].empty()) --named;
  // Views into the header record, which outlives the loop.
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& name = header[i];
    if (i >= named) {
      book.columns.push_back(
          {Column::Kind::Other, static_cast<std::uint32_t>(book.otherColumns.size())});
      book.otherColumns.push_back(name);
      continue;
    }
    // An empty name before the last named one is checked like any other, so two of them are
    // refused as a name given twice.
    if (!seen.insert(name).second) {
      return BookProblem{1, U"見出しの" + quoted(name) + U"が2回あります"};
    }
    if (const auto field = kFields.find(name); field != kFields.end()) {
      book.columns.push_back({Column::Kind::Field, static_cast<std::uint32_t>(field->second)});
      continue;
    }
    // 連名N姓, 連名N名, 連名N敬称 past the fifth.
    constexpr std::string_view kJoint = "連名";
    // "連名6姓" leaves "6" as digits and "姓" as the part, so it is refused; "連名1姓" was already found
    // among the fields.
    if (name.starts_with(kJoint)) {
      std::string_view rest = std::string_view(name).substr(kJoint.size());
      const std::size_t digits = rest.find_first_not_of("0123456789");
      const std::string_view part = rest.substr(std::min(digits, rest.size()));
      if (digits > 0 && (part == "姓" || part == "名" || part == "敬称")) {
        return BookProblem{1, U"見出しの" + quoted(name) + U"：連名は5人までです"};
      }
    }
    bool isYear = false;
    for (std::size_t m = 0; m < kMarkCount && !isYear; ++m) {
      if (!name.ends_with(kMarkWords[m])) continue;
      const std::string_view year =
          std::string_view(name).substr(0, name.size() - kMarkWords[m].size());
      if (!hasDigit(year)) continue;
      // A year needs exactly four bytes, so "27送" is refused, and so are full-width digits, which
      // take three bytes each.
      const std::optional<long long> value = year.size() == 4 ? wholeNumber(year) : std::nullopt;
      if (!value || *value < kFirstYear || *value > kLastYear) {
        return BookProblem{1, U"見出しの" + quoted(name) +
                                  U"：年は西暦の4桁で書いてください（例：2027" +
                                  u32(kMarkWords[m]) + U"）"};
      }
      // Mark's values follow the order of kMarkWords, so m converts straight to a Mark.
      const YearColumn column{static_cast<int>(*value), static_cast<Mark>(m)};
      book.columns.push_back(
          {Column::Kind::Year, static_cast<std::uint32_t>(book.yearColumns.size())});
      book.yearColumns.push_back(column);
      isYear = true;
    }
    if (isYear) continue;
    book.columns.push_back(
        {Column::Kind::Other, static_cast<std::uint32_t>(book.otherColumns.size())});
    book.otherColumns.push_back(name);
    read.notes.push_back({1, U"見出しの" + quoted(name) + U"は知らない列のため、そのまま残します"});
  }
  return std::nullopt;
}

// Stores the cells of one record into a new entry; the refusal when it cannot be used.
std::optional<BookProblem> readEntry(const text::CsvRecord& record, std::size_t line,
                                     BookRead& read) {
  AddressBook& book = read.book;
  // A record with fewer cells than the header is taken, and the cells it lacks stay empty.
  if (record.size() > book.columns.size()) {
    return BookProblem{line, u32(std::to_string(record.size())) + U" 項目あり、見出しの " +
                                 u32(std::to_string(book.columns.size())) + U" 項目より多すぎます"};
  }
  // The entry is added before its numbers are checked; a refusal drops the whole book anyway.
  BookEntry& entry = book.entries.emplace_back();
  entry.years.resize(book.yearColumns.size());
  entry.others.resize(book.otherColumns.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const Column column = book.columns[i];
    switch (column.kind) {
      case Column::Kind::Field:
        // For a field column, the index is the Field's value.
        entry.fields[column.index] = record[i];
        break;
      case Column::Kind::Year:
        entry.years[column.index] = record[i];
        break;
      case Column::Kind::Other:
        entry.others[column.index] = record[i];
        break;
    }
  }
  // Both numbers may be empty; otherwise each must be a whole number from 1 to kLargestId. The
  // sender number is checked only for its form, and only the entry's own number is kept in id,
  // where 0 means none yet.
  for (const Field field : {Field::Id, Field::Sender}) {
    const std::string& cell = entry[field];
    if (cell.empty()) continue;
    const std::optional<long long> number = wholeNumber(cell);
    if (!number || *number == 0 || *number > kLargestId) {
      return BookProblem{line, u32(columnName(field)) + quoted(cell) + U"は " +
                                   std::u32string(kIdRange) + U"の数ではありません"};
    }
    if (field == Field::Id) entry.id = *number;
  }
  return std::nullopt;
}

// Gives numbers to entries without one, and refuses a number taken twice.
std::optional<BookProblem> numberEntries(AddressBook& book, const std::vector<std::size_t>& lines) {
  // Each number with the line of its first entry, named in a duplicate's refusal.
  std::unordered_map<long long, std::size_t> taken;
  long long largest = 0;
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const long long id = book.entries[i].id;
    if (id == 0) continue;
    if (const auto [at, added] = taken.emplace(id, lines[i]); !added) {
      return BookProblem{lines[i], U"番号「" + u32(std::to_string(id)) + U"」は " +
                                       u32(std::to_string(at->second)) + U" 行目と同じです"};
    }
    largest = std::max(largest, id);
  }
  // New numbers are given only after every given number is known, so they are above all of them:
  // numbers 3, empty, 7, empty become 3, 8, 7, 9.
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    BookEntry& entry = book.entries[i];
    if (entry.id != 0) continue;
    // A number past the limit would make the book one that cannot be read again.
    if (largest == kLargestId) {
      return BookProblem{
          lines[i], U"番号が空ですが、" + std::u32string(kIdRange) + U"の番号はもう残っていません"};
    }
    // With the largest at 999,999,999,998 and two empty numbers, the first gets the limit and the
    // second is refused.
    entry.id = ++largest;
    entry[Field::Id] = std::to_string(entry.id);
  }
  return std::nullopt;
}

}  // namespace

BookRead bookFromBytes(std::string_view bytes) {
  BookRead read;
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  if (!text::isValidUtf8(bytes)) {
    // The line is counted in the bytes after the mark, from 1 at the header.
    read.refusal = BookProblem{firstInvalidLine(bytes), U"UTF-8 として読めない文字があります"};
    return read;
  }
  bool header = true;
  std::vector<std::size_t> lines;  // of each entry

  text::CsvReader reader;
  reader.onRecord = [&](const text::CsvRecord& record, std::size_t line) {
    // Once one record is refused, the records after it are ignored.
    if (read.refusal) return;
    if (header) {
      header = false;
      read.refusal = readHeader(record, read);
      return;
    }
    // lines is kept parallel to entries, and numberEntries reads it by the same index.
    lines.push_back(line);
    read.refusal = readEntry(record, line, read);
  };
  reader.onUnclosedQuote = [&](std::size_t, std::size_t quote, bool) {
    // The refusal names the line where the quote opened; an earlier refusal is kept.
    if (!read.refusal) read.refusal = BookProblem{quote, U"「\"」が閉じていません"};
  };
  text::readCsvRecords(bytes, reader);
  // With no record at all, header is still true.
  if (!read.refusal && header) read.refusal = BookProblem{1, U"見出しの行がありません"};
  if (!read.refusal) read.refusal = numberEntries(read.book, lines);
  if (read.refusal) {
    // Nothing of a refused file is kept.
    read.book = AddressBook{};
    read.notes.clear();
  }
  // The book keeps no room to spare.
  read.book.entries.shrink_to_fit();
  return read;
}

BookRead readBookFile(const std::string& path) {
  // The stamp is taken before the bytes are read, then combined with them by files::withBytes.
  const files::FileStamp stamp = files::stampOf(path);
  files::FileRead file = files::readWholeFile(path, kBookFileLimit);
  if (file.error != files::FileError::None) {
    // A file that cannot be read gives an empty book with no refusal; ok() is false because of the
    // error.
    BookRead failed;
    failed.error = file.error;
    return failed;
  }
  BookRead read = bookFromBytes(file.bytes);
  read.stamp = files::withBytes(stamp, file.bytes);
  return read;
}

files::SaveOutcome saveBook(const std::string& path, const AddressBook& book,
                            const files::FileStamp* opened, files::Backup backup) {
  return files::saveWithBackup(path, bookBytes(book), opened, backup);
}

std::string bookBytes(const AddressBook& book) {
  std::string out(kBom);
  // Every cell counts its bytes plus one for its comma or line end. One sixteenth more allows for
  // quoting, and 4096 bytes cover the header.
  std::size_t size = 0;
  for (const auto& entry : book.entries) {
    for (const auto& field : entry.fields) size += field.size() + 1;
    for (const auto& cell : entry.years) size += cell.size() + 1;
    for (const auto& cell : entry.others) size += cell.size() + 1;
  }
  out.reserve(size + size / 16 + 4096);
  static const std::string kEmpty;
  for (std::size_t i = 0; i < book.columns.size(); ++i) {
    if (i > 0) out.push_back(',');
    const Column column = book.columns[i];
    switch (column.kind) {
      case Column::Kind::Field:
        text::appendCsvCell(out, columnName(static_cast<Field>(column.index)));
        break;
      case Column::Kind::Year:
        text::appendCsvCell(out, columnName(book.yearColumns[column.index]));
        break;
      case Column::Kind::Other:
        text::appendCsvCell(out, book.otherColumns[column.index]);
        break;
    }
  }
  // Only the mark was written, so the header line would be empty and read as no record; the empty
  // quoted cell keeps a header record there, as is done for an entry's line below.
  if (out == kBom) out += "\"\"";
  out += "\r\n";
  for (const auto& entry : book.entries) {
    for (std::size_t i = 0; i < book.columns.size(); ++i) {
      if (i > 0) out.push_back(',');
      const Column column = book.columns[i];
      const std::vector<std::string>* cells = nullptr;
      switch (column.kind) {
        case Column::Kind::Field:
          text::appendCsvCell(out, entry.fields[column.index]);
          // continue skips the shared append after the switch, which serves the year and other
          // cells.
          continue;
        case Column::Kind::Year:
          cells = &entry.years;
          break;
        case Column::Kind::Other:
          cells = &entry.others;
          break;
      }
      // An entry's years or others may be shorter than the book's columns, as when a year column
      // was added after it, so a missing cell is written empty.
      text::appendCsvCell(out, column.index < cells->size() ? (*cells)[column.index] : kEmpty);
    }
    // A line with nothing on it would be no record: its one empty cell is quoted.
    if (out.ends_with("\r\n")) out += "\"\"";
    out += "\r\n";
  }
  return out;
}

}  // namespace pomeki::address
