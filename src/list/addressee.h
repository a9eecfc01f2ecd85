#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "book/book_entry.h"

namespace pomeki::address {

// Where an addressee stands. Addressee numbers count from 1, and the list box shows each
// entry with its number; entry 0 is the heading, entry 1 the sender, and addressee n is entry
// n + 1. In a five-field file entry k is line k + 1 (lines count from 1), so addressee n stands
// on line n + 2; a converted address book has no such lines.
inline constexpr std::size_t kSenderEntry = 1;
inline constexpr std::size_t kFirstAddresseeEntry = 2;

constexpr std::size_t entryOfAddressee(std::size_t number) { return number + 1; }
// The number an entry is shown with: the addressee's number, 0 for the sender, -1 for the heading.
constexpr long long numberOfEntry(std::size_t entry) { return static_cast<long long>(entry) - 1; }
constexpr std::size_t lineOfEntry(std::size_t entry) { return entry + 1; }
constexpr std::size_t entryOfLine(std::size_t line) { return line - 1; }

// The number of addressees in a list of `entryCount` entries.
inline std::size_t addresseeCount(std::size_t entryCount) {
  return entryCount > kFirstAddresseeEntry ? entryCount - kFirstAddresseeEntry : 0;
}

// The entry that "next" selects after `selected` (-1 for none): the following one, or the
// first addressee after the last entry.
inline long long nextEntryIndex(long long selected, std::size_t entryCount) {
  constexpr auto kFirst = static_cast<long long>(kFirstAddresseeEntry);
  return selected > static_cast<long long>(entryCount) - 2 ? kFirst : selected + 1;
}

// The place of a list entry that stands for no entry of an address book: the heading, the
// sender line, a line of a five-field list.
inline constexpr std::size_t kNoBookEntry = std::numeric_limits<std::size_t>::max();

// One entry of an open address list, as the list box, the print plan, the previews, the checks,
// the editor and pomeki-print take it. Made once per source: a five-field list gives its lines,
// an address book (this program's or another program's, read into one) its addressees.
struct ListEntry {
  ListEntry() = default;
  // A five-field line, or a book entry's text with its place.
  ListEntry(std::u32string text, std::size_t place = kNoBookEntry)  // NOLINT: a line is an entry
      : text(std::move(text)), place(place) {}

  // The list box's text: the number, a comma and the five fields. For a five-field list the
  // file's own line, which the card is made from; for a book entry the entry's five-field form,
  // shown in the list box and never split for its card.
  std::u32string text;
  // The place in the book of the entry the card is set from; kNoBookEntry for a five-field line.
  std::size_t place = kNoBookEntry;

  bool operator==(const ListEntry&) const = default;
};

// One addressee, ready for its card: a five-field line, or a book entry and its sender's entry.
struct Addressee {
  // The entry text of a five-field list (number, comma, five fields); unused for a book entry.
  std::u32string_view line;
  const BookEntry* entry = nullptr;   // the book entry the card is set from, or nullptr
  const BookEntry* sender = nullptr;  // that entry's sender entry (Senders::of), or nullptr
};

// The addressee of a list entry: its book entry with that entry's sender, or its line for a
// five-field line, a place out of the book or no book.
inline Addressee addresseeOf(const ListEntry& listEntry, const AddressBook* book,
                             const Senders* senders) {
  if (book == nullptr || listEntry.place >= book->entries.size()) return {listEntry.text};
  const BookEntry& entry = book->entries[listEntry.place];
  return {{}, &entry, senders != nullptr ? senders->of(entry) : book->senderOf(entry)};
}

}  // namespace pomeki::address
