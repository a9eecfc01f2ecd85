#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "list/addressee.h"
#include "text/unicode.h"

namespace pomeki::address {

// How a failed expectation shows a list entry: its text, and its book place when it has one.
inline void PrintTo(const ListEntry& entry, std::ostream* out) {
  *out << text::toUtf8(entry.text);
  if (entry.place != kNoBookEntry) *out << " (book entry " << entry.place << ")";
}

}  // namespace pomeki::address

namespace pomeki::fixtures {

// The texts of list entries, as the list box shows them.
inline std::vector<std::u32string> textsOf(const std::vector<address::ListEntry>& entries) {
  std::vector<std::u32string> texts;
  texts.reserve(entries.size());
  for (const address::ListEntry& entry : entries) texts.push_back(entry.text);
  return texts;
}

// The places of the addressees (from the first addressee on) of a list made from a book.
inline std::vector<std::size_t> placesOf(const std::vector<address::ListEntry>& entries) {
  std::vector<std::size_t> places;
  for (std::size_t k = address::kFirstAddresseeEntry; k < entries.size(); ++k) {
    places.push_back(entries[k].place);
  }
  return places;
}

// Five-field lines as list entries.
inline std::vector<address::ListEntry> entriesOf(const std::vector<std::u32string>& texts) {
  return {texts.begin(), texts.end()};
}

}  // namespace pomeki::fixtures
