#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "book/book_entry.h"

namespace pomeki::address {

// One name of an addressee as the card sets it. An empty family name is the first name's.
struct CardName {
  std::u32string family;
  std::u32string given;
  std::u32string honorific;  // as the entry gives it; empty for none

  bool operator==(const CardName&) const = default;
};

// The texts of a book entry that the card of the entry sets, read from the entry's own fields
// (without surrounding blanks) rather than from its five-field line.
struct BookAddressee {
  bool present = false;  // false: the card is a five-field card
  std::array<CardName, 1 + kJointNames> names;
  std::size_t nameCount = 0;  // the first name and the joint names that are not blank
  std::u32string company;
  std::u32string department;
  std::u32string title;
  bool toOrganisation = false;
  std::u32string postcode;
  std::u32string address;  // prefecture, city and street, one after the other
  std::u32string building;

  bool operator==(const BookAddressee&) const = default;
};

// The texts of a sender entry that the sender block of a card sets, read as BookAddressee reads
// an addressee's: the names without honorifics (a joint name's empty family name is the first
// name's), the organisation, the postcode and the address.
struct BookSender {
  bool present = false;                         // false: the card's sender is a five-field line
  std::array<CardName, 1 + kJointNames> names;  // honorifics always empty
  std::size_t nameCount = 0;
  std::u32string company;
  std::u32string department;
  bool fromOrganisation = false;  // the entry's 宛て方 is 組織: the organisation sends it
  std::u32string postcode;
  std::u32string address;  // prefecture, city and street, one after the other
  std::u32string building;

  bool operator==(const BookSender&) const = default;
};

// Fills `out` from the entry, reusing its storage.
void readBookAddressee(const BookEntry& entry, BookAddressee& out);
void readBookSender(const BookEntry& entry, BookSender& out);

}  // namespace pomeki::address
