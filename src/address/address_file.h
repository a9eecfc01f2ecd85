#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "address/book_entry.h"
#include "addressbook/book_kind.h"
#include "addressbook/list_builder.h"
#include "files/file_reading.h"
#include "files/saved_file.h"
#include "text/encoding.h"

namespace pomeki::address {

// A loaded address file as the entries of the list box: entry k is the number k - 1 in the
// list number format, a comma, and line k + 1 of the file. Entry 0 is the heading line, entry 1
// the sender, entries from 2 on the addressees. An address book of another kind is converted
// into such a list first.
struct AddressFile {
  files::FileError error = files::FileError::None;
  std::vector<std::u32string> entries;
  std::vector<std::size_t> linesWithInvalidBytes;  // file line numbers, from 1
  text::Encoding encoding = text::Encoding::Ascii;
  addressbook::BookKind kind = addressbook::BookKind::AddressList;
  addressbook::ImportReport report;  // empty for a five-field list
  // This program's own address book, when the file is one: the entries are its addressees in
  // their five-field form, its first sender as the sender line.
  std::shared_ptr<AddressBook> book;
  // Per addressee of a book: the line of a sender of its own, or empty (ImportedList::senders).
  std::vector<std::u32string> senders;
  std::vector<std::size_t> places;  // per addressee of a book: its place in book->entries
  files::FileStamp stamp;           // the file as read, for a later save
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
  std::function<void(std::size_t done, std::size_t total, const std::vector<std::u32string>&)>
      progress;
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
SaveResult writeAddressFile(const std::string& path, const std::vector<std::u32string>& entries);

// Where an addressee stands. Addressee numbers count from 1, and the list box shows each
// entry with its number; entry 0 is the heading, entry 1 the sender, and addressee n is entry
// n + 1. In a five-field file entry k is line k + 1 (lines count from 1), so addressee n stands
// on line n + 2; a converted address book has no such lines.
inline constexpr std::size_t kSenderEntry = 1;
inline constexpr std::size_t kFirstAddresseeEntry = 2;

constexpr std::size_t entryOfAddressee(std::size_t number) { return number + 1; }
// The number an entry is shown with: the addressee's number, 0 for the sender, -1 for the heading.
constexpr long long numberOfEntry(std::size_t entry) { return static_cast<long long>(entry) - 1; }
constexpr std::size_t lineOfEntry(std::size_t entry) { return entry + 1; }
constexpr std::size_t entryOfLine(std::size_t line) { return line - 1; }

// The number of addressees in a list of `entryCount` entries.
inline std::size_t addresseeCount(std::size_t entryCount) {
  return entryCount > kFirstAddresseeEntry ? entryCount - kFirstAddresseeEntry : 0;
}

// The entry that "next" selects after `selected` (-1 for none): the following one, or the
// first addressee after the last entry.
inline long long nextEntryIndex(long long selected, std::size_t entryCount) {
  constexpr auto kFirst = static_cast<long long>(kFirstAddresseeEntry);
  return selected > static_cast<long long>(entryCount) - 2 ? kFirst : selected + 1;
}

}  // namespace pomeki::address
