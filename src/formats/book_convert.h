#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "formats/book_kind.h"
#include "list/addressee.h"
#include "list/contact.h"
#include "list/list_builder.h"

namespace pomeki::address {

// The entry a contact of another address book becomes, with its history as marks in `book`.
// What the entry cannot hold (a sixth joint name) goes into its memo, with a line in `notes`.
BookEntry entryFromContact(const addressbook::Contact& contact, AddressBook& book,
                           std::vector<std::u32string>& notes);

// The contact an entry is, as the other address books and the five-field list take it: joint
// names with an empty family name get the entry's, the card history comes from the book's marks.
addressbook::Contact contactFromEntry(const BookEntry& entry, const AddressBook& book);

// An address book of another kind read into entries, numbered from 1, with a report of what
// could not be read or placed.
struct ImportedBook {
  AddressBook book;
  addressbook::ImportReport report;
  std::vector<std::size_t> lines;  // per entry: the line of the source its record begins on
  bool stopped = false;
};
// `goOn` is told now and then the bytes read so far; the import stops (`stopped`) as soon as it
// returns false.
ImportedBook importIntoBook(std::string_view utf8, addressbook::BookKind kind,
                            const std::function<bool(std::size_t done)>& goOn = {});

// A book's addressees as the list box holds them, each entry with its place in the book.
struct BookList {
  std::vector<ListEntry> entries;  // heading, sender, addressees
  addressbook::ImportReport report;
};

// The addressees at `indices` of the book (all of them when empty) as a five-field list: a
// heading, the sender (the first sender entry of the book) and one line an addressee, each
// with the place of its entry. An addressee without an address is left out, so the numbers and
// places differ. The list stands for the book's cards, which print each entry's own fields, so
// its report notes only what is left out of it or wrong on any card (ListNotes::Cards); a book
// written as a five-field list asks for ListNotes::FiveFields, the notes of each thing the five
// fields cannot hold.
BookList fiveFieldList(const AddressBook& book, const std::vector<std::size_t>& indices = {},
                       addressbook::ListNotes notes = addressbook::ListNotes::Cards);

// A five-field list (entries as the list box numbers them: heading, sender, addressees) as a
// book, for saving it as one: the sender becomes a 差出人 entry, the name is split at its first
// full-width space into family and given name, each addressee and joint name gets 様, the second
// name becomes the first joint name, the
// prefecture is taken off the first address line and the rest stands as the street, the second
// address line as the building. Printed, each entry gives its line again. A line with too many
// fields is kept whole in the memo of an entry of its own, its number in `unsplit`.
AddressBook bookFromList(const std::vector<ListEntry>& entries, std::vector<std::size_t>& unsplit);

}  // namespace pomeki::address
