#pragma once

#include <string_view>

#include "addressbook/list_builder.h"

namespace pomeki::addressbook {

// Reads the CSV export of the postal service's card-design application: a header line, then
// one contact a record with its name, honorific, up to three joint names with honorifics for
// the home and three for the company, and a home and a company address. The home address is
// used; the company address only when there is no home address.
void readDesignKit(std::string_view utf8, ListBuilder& builder);

}  // namespace pomeki::addressbook
