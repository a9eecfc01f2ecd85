#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "files/file_error.h"
#include "files/saved_file.h"

namespace pomeki::address {

// Something about one line of a book file, in a few Japanese words.
struct BookProblem {
  std::size_t line = 0;  // from 1; the header is line 1
  std::u32string text;

  bool operator==(const BookProblem&) const = default;
};

// A book file as read: the whole book, or nothing of it and why not.
struct BookRead {
  files::FileError error = files::FileError::None;
  std::optional<BookProblem> refusal;  // the file is not taken: nothing of it was read
  AddressBook book;
  std::vector<BookProblem> notes;  // columns kept as they are without being known
  files::FileStamp stamp;          // the file as it was read, for the next save

  bool ok() const { return error == files::FileError::None && !refusal; }
};

// The largest book file read: some 200,000 entries with every field, far above any real book.
inline constexpr std::size_t kBookFileLimit = std::size_t{64} << 20;

// Reads the bytes of a book file: UTF-8 with or without a byte order mark, a header line of
// column names, then one entry a record (RFC 4180 quoting; CR LF, LF or CR line ends). The
// columns may stand in any order; year columns ("2027送"), columns this program does not know
// and empty header names at the end (a spreadsheet's trailing commas) are kept with their cells.
// Refused, each with its line: invalid UTF-8, a quote that is never closed, a header name twice,
// a sixth joint name, a year column whose year is no year, a record with more cells than the
// header, a number that is no number from 1 to 999,999,999,999 or is taken. Entries without a
// number get the next free ones.
BookRead bookFromBytes(std::string_view bytes);

// The same from a file of at most kBookFileLimit bytes.
BookRead readBookFile(const std::string& path);

// The book as the bytes of its file: a UTF-8 byte order mark, the header and one line an entry,
// each ended by CR LF; a cell with a comma, a quote or a line break is quoted, its quotes
// doubled. Reading these bytes gives the same book.
std::string bookBytes(const AddressBook& book);

// Saves the book with the previous file as its backup (files::saveWithBackup): nothing is
// written when the file changed on disk since it had `opened`, unless that is null, or when
// the backup cannot be made, unless `backup` is Skip.
files::SaveOutcome saveBook(const std::string& path, const AddressBook& book,
                            const files::FileStamp* opened,
                            files::Backup backup = files::Backup::Make);

}  // namespace pomeki::address
