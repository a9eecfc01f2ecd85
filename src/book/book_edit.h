#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"

namespace pomeki::address {

// One change to a book, as the editing window's undo steps make them. Applying a change returns
// the change that undoes it, so that a book brought back through every undo is the book it was,
// byte for byte once saved.
struct BookEdit {
  enum class Kind : std::uint8_t {
    SetField,  // field `field` of the entry at `place` becomes `text`
    SetMark,   // the mark of `year` and `mark` of the entry at `place` becomes `text`
    Insert,    // `entry` goes in at `place`
    Remove,    // the entry at `place` goes
    DropYear,  // the last year column goes (it was added by a SetMark being undone)
  };
  Kind kind = Kind::SetField;
  std::size_t place = 0;
  Field field = Field::Family;
  int year = 0;
  Mark mark = Mark::Sent;
  std::string text;
  BookEntry entry;
};

// Makes the change and returns its undoing. The place must be one of the book's entries (for
// an insertion, at most one past the last). Changing Field::Id changes the entry's number too.
BookEdit applyEdit(AddressBook& book, const BookEdit& edit);

// The changes the editing window makes, ready to apply.
BookEdit setFieldEdit(std::size_t place, Field field, std::string text);
// An empty text clears the mark.
BookEdit setMarkEdit(std::size_t place, int year, Mark mark, std::string text);
BookEdit insertEdit(std::size_t place, BookEntry entry);
BookEdit removeEdit(std::size_t place);

// The next free entry number: one more than the largest.
long long nextId(const AddressBook& book);
// A new addressee with the next free number and nothing else.
BookEntry newAddressee(const AddressBook& book);
// A copy of the entry at `place` with the next free number and none of its year marks: the
// start of another person at the same address.
BookEntry duplicateEntry(const AddressBook& book, std::size_t place);

}  // namespace pomeki::address
