#pragma once

#include <string_view>

namespace pomeki::addressbook {

// What kind of address book a file holds, told by its content.
enum class BookKind {
  AddressList,     // this program's own five-field list
  DesignKit,       // the CSV export of the postal service's card-design application
  GoogleContacts,  // a Google Contacts CSV, older or current header layout
  VCard,           // one or more vCards (2.1, 3.0, 4.0)
  OwnBook,         // this program's own address book: a UTF-8 CSV with named columns
};

// Tells the kind from the first line of the file that is not blank: BEGIN:VCARD, or a CSV header
// line with the column names of one of the known exports or of this program's own address
// book (姓 and 郵便番号). Anything else is an address list.
BookKind recogniseBook(std::u32string_view firstLine);

// The name of the source in messages ("Google 連絡先").
std::u32string_view bookName(BookKind kind);

}  // namespace pomeki::addressbook
