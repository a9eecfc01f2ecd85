#pragma once

#include <string_view>

#include "book/book_entry.h"
#include "list/list_builder.h"

namespace pomeki::addressbook {

// Reads vCards 2.1, 3.0 and 4.0, any number a file: N and FN for the name, ADR (post-office box;
// extended; street; locality; region; postal code; country) set in Japanese order, ORG and TITLE
// for the note. Folded lines, QUOTED-PRINTABLE values (with soft line breaks, in the CHARSET
// given: UTF-8 or Shift_JIS) and backslash escapes are read. The preferred address is used, or
// the first one. A card cut off before END:VCARD is still read, with a note; so are properties
// outside any BEGIN:VCARD, as a card of their own. Lines outside a card that hold no name,
// address or organisation are reported by line, never dropped without a note.
void readVCards(std::string_view utf8, ContactSink& builder);

// The addressees as vCards 4.0: N with the honorific as its suffix, X-PHONETIC-* for the
// readings, ORG, TITLE, ADR, CATEGORIES, NOTE, and the joint names and the card history as
// X-POMEKI-JOINT and X-POMEKI-HISTORY, which the reader reads back.
std::string vCards(const address::AddressBook& book);

}  // namespace pomeki::addressbook
