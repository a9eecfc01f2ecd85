#pragma once

#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "list/list_builder.h"

namespace pomeki::addressbook {

// Reads the CSV export of the postal service's card-design application: a header line, then
// one contact a record with its name, honorific, up to three joint names with honorifics for
// the home and three for the company, and a home and a company address. The home address is
// used; the company address only when there is no home address.
void readDesignKit(std::string_view utf8, ContactSink& builder);

// Reads the application's sending and receiving history ("2025送受 2026送", "2026年:送信"): each
// year of four digits with the marks its words name (送, 受, 喪, 戻). False, and nothing certain
// in `out`, when a year names no mark or there is text but no year.
bool readHistory(std::u32string_view text, std::vector<HistoryMark>& out);

// The addressees in the layout of the card-design application's CSV export (UTF-8 with a byte
// order mark, CR LF): joint names 1 to 3 at home, 4 and 5 in the company's box. What it has no
// column for (a memo, a mark of mourning or return) is noted per entry in `notes`.
std::string designKitCsv(const address::AddressBook& book, std::vector<std::u32string>& notes);

}  // namespace pomeki::addressbook
