#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "book/book_entry.h"
#include "card/print_plan.h"

namespace pomeki::card {

// Something about an entry of a book that would spoil its card, beside the field to look at.
struct EntryProblem {
  address::Field field = address::Field::Family;
  std::u32string text;
  bool operator==(const EntryProblem&) const = default;
};

// What shows without laying out the card: a postcode the seven boxes do not take
// (text::isPostcode), no address, no name (for a card to an organisation, no company), a 区分
// other than 宛先, 差出人 or empty (a typo would make a sender an addressee), and for an
// addressee a 差出人番号 that names no sender entry of `book` (its card would be from the first
// sender instead). Cheap enough to ask of every entry of a large book.
std::vector<EntryProblem> entryProblems(const address::AddressBook& book,
                                        const address::BookEntry& entry);

// What the print plan says of the card of the entry at `place` (its five-field form with its own
// sender, decided as a print with `job` would, nothing drawn): why it would be kept back, or what
// to look at on it (a name or address too long for the card even at the smallest size, ink
// outside the postcard or the printable area). Empty when the card prints as it is.
std::u32string cardProblem(const address::AddressBook& book, std::size_t place, PrintJob job);

}  // namespace pomeki::card
