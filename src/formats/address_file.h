#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "files/file_reading.h"
#include "files/saved_file.h"
#include "formats/book_kind.h"
#include "list/addressee.h"
#include "list/list_builder.h"
#include "text/encoding.h"

namespace pomeki::address {

// A loaded address file as the entries of the list box. For a five-field list entry k is the
// number k - 1 in the list number format, a comma, and line k + 1 of the file. Entry 0 is the
// heading line, entry 1 the sender, entries from 2 on the addressees. An address book (this
// program's, or another program's read into one) gives one entry an addressee, each with its
// place in `book`.
struct AddressFile {
  files::FileError error = files::FileError::None;
  std::vector<ListEntry> entries;
  std::vector<std::size_t> linesWithInvalidBytes;  // file line numbers, from 1
  text::Encoding encoding = text::Encoding::Ascii;
  addressbook::BookKind kind = addressbook::BookKind::AddressList;
  addressbook::ImportReport report;  // empty for a five-field list
  // The address book, when the file is one or another program's book was read into one: the
  // entries are its addressees, shown in their five-field form, its first sender as the sender
  // line.
  std::shared_ptr<AddressBook> book;
  files::FileStamp stamp;  // the file as read, for a later save
  // Why a book file was refused: what it holds, with its line ("3 行目：…", error Other), or
  // its size (TooLarge).
  std::u32string problem;
};

// The largest address file read: far above any real address book (a million people take some
// 60 MB), low enough that its entries fit in memory.
inline constexpr std::size_t kAddressFileLimit = std::size_t{1} << 30;

// Lets a load run on another thread: `progress` is called there now and then with the bytes
// done, the bytes in all, and the entries made so far (which it may read, not keep; none while
// another kind of address book is read into a book, whose list is made at its end); the load
// stops with FileError::Cancelled soon after `cancel` becomes true.
struct LoadControl {
  std::function<void(std::size_t done, std::size_t total, const std::vector<ListEntry>&)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

// Reads and numbers an address file in the encoding text::detectEncoding decides: UTF-16 after
// its byte order mark, UTF-8 (with or without a byte order mark), or CP932. The lines with
// bytes the encoding cannot read are listed in linesWithInvalidBytes. Lines end at CR LF, LF or CR;
// a line end at the very end adds no entry. Another kind of address book (see
// addressbook::recogniseBook) is converted, with `senderEntry` (the sender line of the list open
// before, or empty) as its sender line. A load may be followed and cancelled through `control`.
AddressFile readAddressFile(const std::string& path, std::u32string_view senderEntry = {},
                            const LoadControl* control = nullptr);

// The same from the file's bytes.
AddressFile addressFileFromBytes(std::string_view bytes, std::u32string_view senderEntry = {},
                                 const LoadControl* control = nullptr);

// Why a list could not be saved.
struct SaveResult {
  files::FileError error = files::FileError::None;
  std::u32string unencodable;  // the characters CP932 cannot hold, each once; nothing written

  bool ok() const { return error == files::FileError::None && unencodable.empty(); }
};

// Writes the entries, each without its list number ("001,"), as a five-field CP932 file with
// CR LF line ends, replacing the file atomically. Nothing is written when a character has no
// CP932 form.
SaveResult writeAddressFile(const std::string& path, const std::vector<ListEntry>& entries);

}  // namespace pomeki::address
