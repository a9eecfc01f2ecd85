// Reading arbitrary bytes as an address book of this program's own: never a crash; a refused
// file keeps nothing and names a line; a book read writes bytes that read back as the same
// book and write again byte for byte; its five-field form has a line for every addressee.
#include <cstdint>
#include <string>

#include "address/book_convert.h"
#include "address/book_file.h"
#include "fuzz_check.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const address::BookRead read = address::bookFromBytes(bytes);
  if (!read.ok()) {
    check(read.refusal->line >= 1);
    check(!read.refusal->text.empty());
    check(read.book.entries.empty() && read.book.columns.empty() && read.notes.empty());
    return 0;
  }
  const std::string written = address::bookBytes(read.book);
  const address::BookRead again = address::bookFromBytes(written);
  check(again.ok());
  check(again.book == read.book);
  check(address::bookBytes(again.book) == written);

  std::size_t addressees = 0;
  for (const auto& entry : read.book.entries) {
    check(entry.id > 0);
    if (!entry.isSender()) ++addressees;
  }
  const addressbook::ImportedList list = address::fiveFieldList(read.book);
  check(list.entries.size() == list.report.addressees + 2);
  check(list.report.contacts == addressees);
  return 0;
}
