#include "book/book_marks.h"

#include <algorithm>

#include "book/book_file.h"
#include "text/csv_cell.h"
#include "text/csv_rows.h"
#include "text/encoding.h"
#include "text/mark_words.h"
#include "text/unicode.h"

namespace pomeki::address {

namespace {

// Bytes of the text put in place of others: `length` bytes from `at` become `text`.
struct Edit {
  std::size_t at = 0;
  std::size_t length = 0;
  std::string text;
};

// The text with the edits made, which stand in the order of the text and do not overlap.
std::string edited(std::string_view text, const std::vector<Edit>& edits) {
  std::string out;
  std::size_t size = text.size();
  for (const Edit& edit : edits) size = size - edit.length + edit.text.size();
  out.reserve(size);
  std::size_t from = 0;
  for (const Edit& edit : edits) {
    out.append(text.substr(from, edit.at - from));
    out += edit.text;
    from = edit.at + edit.length;
  }
  out.append(text.substr(from));
  return out;
}

// The edit that puts `cell` in place of a record's cell in `column`; a record without that cell
// gets commas up to it.
Edit replacedCell(const std::vector<text::CsvSpan>& spans, std::size_t column,
                  std::string_view cell) {
  Edit edit;
  if (column < spans.size()) {
    edit.at = spans[column].begin;
    edit.length = spans[column].end - spans[column].begin;
  } else {
    edit.at = spans.back().end;
    edit.text.assign(column + 1 - spans.size(), ',');
  }
  text::appendCsvCell(edit.text, cell);
  return edit;
}

// The edit that inserts `cell` as a record's cell `column` (from 1), before the cells from there
// on; a record without the cell before it gets commas up to it.
Edit insertedCell(const std::vector<text::CsvSpan>& spans, std::size_t column,
                  std::string_view cell) {
  const std::size_t after = std::min(column, spans.size());
  Edit edit;
  edit.at = spans[after - 1].end;
  edit.text.assign(column + 1 - after, ',');
  text::appendCsvCell(edit.text, cell);
  return edit;
}

}  // namespace

MarkedFile withMarks(std::string_view fileBytes, int year, Mark mark,
                     const std::vector<std::size_t>& places, const AddressBook* takenFrom) {
  MarkedFile marked;
  // The text as the address file is read: the encoding decided the same way, without its mark.
  const text::Encoding encoding = text::decideEncoding(fileBytes).encoding;
  const bool utf16 = encoding == text::Encoding::Utf16Le || encoding == text::Encoding::Utf16Be;
  const std::string_view body = text::withoutBom(fileBytes, encoding);
  const std::string_view bom = fileBytes.substr(0, fileBytes.size() - body.size());
  const std::string fromUtf16 =
      utf16 ? text::utf16ToUtf8(body, encoding == text::Encoding::Utf16Be) : std::string();
  const std::string_view utf8 = utf16 ? std::string_view(fromUtf16) : body;

  BookRead read = bookFromBytes(utf8);
  if (!read.ok()) {
    marked.error = files::FileError::Other;
    return marked;
  }
  // Where each cell of the header and of every record stands; bookFromBytes took the same
  // records, one entry a record after the header.
  std::vector<std::vector<text::CsvSpan>> records;
  text::CsvReader reader;
  reader.onSpans = [&](const std::vector<text::CsvSpan>& spans) { records.push_back(spans); };
  text::readCsvRecords(utf8, reader);
  AddressBook& book = read.book;
  if (records.size() != book.entries.size() + 1) {
    marked.error = files::FileError::Other;
    return marked;
  }
  if (takenFrom != nullptr) {
    for (const std::size_t place : places) {
      const bool same = place < book.entries.size() && place < takenFrom->entries.size() &&
                        book.entries[place].fields == takenFrom->entries[place].fields &&
                        book.entries[place].others == takenFrom->entries[place].others;
      if (!same) {
        marked.error = files::FileError::Changed;
        return marked;
      }
    }
  }

  const int had = book.yearColumn(year, mark);
  // The column's place among the cells: where the book has it, or after the last named header
  // cell, so that empty names at the end stay at the end.
  std::size_t column = 0;
  if (had >= 0) {
    const Column wanted{Column::Kind::Year, static_cast<std::uint32_t>(had)};
    column = static_cast<std::size_t>(std::find(book.columns.begin(), book.columns.end(), wanted) -
                                      book.columns.begin());
  } else {
    column = records.front().size();
    while (column > 1 && book.columns[column - 1].kind == Column::Kind::Other &&
           book.otherColumns[book.columns[column - 1].index].empty()) {
      --column;
    }
  }
  const std::size_t at = book.addYearColumn(year, mark);

  std::vector<std::string> cells(book.entries.size());
  std::vector<bool> changed(book.entries.size(), false);
  for (const std::size_t place : places) {
    if (place >= book.entries.size()) continue;
    BookEntry& entry = book.entries[place];
    entry.years.resize(book.yearColumns.size());
    const std::string before = entry.years[at];
    book.setMark(entry, year, mark);
    cells[place] = entry.years[at];
    changed[place] = cells[place] != before;
  }

  std::vector<Edit> edits;
  if (had < 0) {
    // A new column: its name in the header, and a cell in every record.
    edits.push_back(insertedCell(records.front(), column, columnName(YearColumn{year, mark})));
  }
  for (std::size_t e = 0; e < book.entries.size(); ++e) {
    const std::vector<text::CsvSpan>& spans = records[e + 1];
    if (had < 0) {
      edits.push_back(insertedCell(spans, column, cells[e]));
    } else if (changed[e]) {
      edits.push_back(replacedCell(spans, column, cells[e]));
    }
  }

  const std::string markedUtf8 = edited(utf8, edits);
  marked.bytes = std::string(bom);
  marked.bytes +=
      utf16 ? text::utf8ToUtf16(markedUtf8, encoding == text::Encoding::Utf16Be) : markedUtf8;
  // Past the limit either way the book would be refused when opened.
  if (marked.bytes.size() > kBookFileLimit || markedUtf8.size() > kBookFileLimit) {
    marked.error = files::FileError::TooLarge;
    marked.bytes.clear();
  }
  return marked;
}

std::u32string historyText(const BookEntry& entry, const AddressBook& book) {
  std::vector<YearColumn> marks;
  for (std::size_t c = 0; c < book.yearColumns.size(); ++c) {
    if (c < entry.years.size() && isMarked(entry.years[c])) marks.push_back(book.yearColumns[c]);
  }
  std::stable_sort(marks.begin(), marks.end(), [](const YearColumn& a, const YearColumn& b) {
    return a.year != b.year ? a.year < b.year : a.mark < b.mark;
  });
  std::u32string out;
  int year = 0;
  for (const YearColumn& column : marks) {
    if (column.year != year) {
      if (!out.empty()) out += U' ';
      out += text::fromUtf8(std::to_string(column.year));
      year = column.year;
    }
    out += text::fromUtf8(text::kMarkWords[static_cast<std::size_t>(column.mark)]);
  }
  return out;
}

}  // namespace pomeki::address
