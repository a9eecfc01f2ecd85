#pragma once

#include <string_view>

#include "list/list_builder.h"

namespace pomeki::addressbook {

// Reads a Google Contacts CSV export in either header layout: the older one (Name, Given Name,
// Family Name, ..., Organization 1 - Name, Address 1 - Street, ...) and the current one (First
// Name, Middle Name, Last Name, ..., Organization Name, Address 1 - Street, ...). The first
// address with any content is used.
void readGoogleContacts(std::string_view utf8, ContactSink& builder);

}  // namespace pomeki::addressbook
