/*
 * Hands the bytes to the reader for the book's kind, which fills a ListBuilder started with the
 * sender line and the progress callback, and returns what that builder finishes.
 */
#include "addressbook/import.h"

#include <utility>

#include "addressbook/design_kit.h"
#include "addressbook/google_contacts.h"
#include "addressbook/vcard.h"

namespace pomeki::addressbook {

ImportedList importAddressBook(std::string_view utf8, BookKind kind,
                               std::u32string_view senderEntry, ImportProgress progress) {
  ListBuilder builder(senderEntry, std::move(progress));
  switch (kind) {
    case BookKind::DesignKit:
      readDesignKit(utf8, builder);
      break;
    case BookKind::GoogleContacts:
      readGoogleContacts(utf8, builder);
      break;
    case BookKind::VCard:
      readVCards(utf8, builder);
      break;
    // These kinds have no reader here, so the bytes go unread.
    case BookKind::AddressList:
    case BookKind::OwnBook:
      break;
  }
  return std::move(builder).finish();
}

}  // namespace pomeki::addressbook
