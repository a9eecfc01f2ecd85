#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "files/file_error.h"

namespace pomeki::address {

// A book file with marks set in its own bytes, or why it cannot have them.
struct MarkedFile {
  // TooLarge: the file would be past kBookFileLimit, which no book is opened beyond; Other: the
  // bytes are no book that can be read.
  files::FileError error = files::FileError::None;
  std::string bytes;  // the whole file with the marks
};

// Sets `year`'s `mark` on the entries at `places` (their places in the book the bytes read as) in
// the bytes of the book file itself. A mark already there keeps its text (AddressBook::setMark).
// When the book has no such column, it is added after the header's last named cell, with a cell
// in every record (commas first for a record shorter than the header). Every other byte stays
// as the file has it: the byte order mark, the line ends, blank lines, the blanks and quotes of
// every cell, in UTF-8 or UTF-16 as the file was.
// `places` are those of `takenFrom`, the book as it was when they were taken, when it is given:
// each entry there must be the one at its place in the bytes, but for its year marks, which
// another program's marks may have added since; otherwise the entries moved or were edited
// since and nothing is marked (Changed).
MarkedFile withMarks(std::string_view fileBytes, int year, Mark mark,
                     const std::vector<std::size_t>& places,
                     const AddressBook* takenFrom = nullptr);

// The marks of an entry as the other programs' books hold its card history, year by year
// whatever the order of the book's columns: "2026送受 2027喪中".
std::u32string historyText(const BookEntry& entry, const AddressBook& book);

}  // namespace pomeki::address
