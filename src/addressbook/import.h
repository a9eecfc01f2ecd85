#pragma once

#include <string_view>

#include "addressbook/book_kind.h"
#include "addressbook/list_builder.h"

namespace pomeki::addressbook {

// Converts an address book of another kind (not AddressList) into a five-field list: a heading,
// the sender line given (the sender line of the list open before, or empty), then one addressee
// a contact with a postal address, with a report of what the five fields could not hold.
// `progress` follows the import and may stop it (see ImportedList::stopped).
ImportedList importAddressBook(std::string_view utf8, BookKind kind,
                               std::u32string_view senderEntry, ImportProgress progress = {});

}  // namespace pomeki::addressbook
