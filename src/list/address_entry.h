#pragma once

#include <string>
#include <string_view>

#include "book/book_addressee.h"

namespace pomeki::address {

// The five texts of one person, as they stand in one line of the address file.
struct AddressEntry {
  std::u32string name1;     // main name
  std::u32string name2;     // second (joint) name, may be empty
  std::u32string postcode;  // three digits, a separator, four digits
  std::u32string address1;  // first address line
  std::u32string address2;  // second address line: everything after the last comma

  bool operator==(const AddressEntry&) const = default;
};

// The card the layouts draw and the print jobs print. Only a refresh writes it.
struct CurrentCard {
  AddressEntry addressee;
  AddressEntry sender;
  // For an addressee of an open address book, the entry's own texts, which the card sets in
  // place of the five fields; `present` is false for every other card.
  BookAddressee book;
  // For a card from a sender entry of an open address book, the entry's own texts, which the
  // sender block sets in place of the sender's five fields; `present` is false for every other
  // card.
  BookSender bookSender;
  // The address as the user typed it, before any conversion: the five fields' address lines, or
  // the entry's prefecture, city and street, then its building. The postcode is checked
  // against it.
  std::u32string typedAddress;
  // The last refresh refused its line, so the card is not the one the list box shows.
  bool refused = false;
};

enum class SplitOutcome { Ok, TooManyFields };

// Splits an entry text ("number,name1,name2,postcode,address1,address2") at ASCII commas.
// Nothing is trimmed or unquoted. Six or more commas give TooManyFields and leave `out`
// untouched; otherwise all five fields of `out` are overwritten (reusing their storage).
SplitOutcome splitEntry(std::u32string_view text, AddressEntry& out);

}  // namespace pomeki::address
