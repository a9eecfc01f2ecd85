/*
 * Chooses which book entries a print takes and reads the entry-number ranges a Selection holds.
 * selectAddressees walks book.entries once and keeps each non-sender entry that passes every
 * criterion that is set, using onYearsList for the year rule. parseIdRanges produces the ranges
 * that are matched against entry ids.
 */
#include "book/book_selection.h"

#include <charconv>

namespace pomeki::address {

bool onYearsList(const AddressBook& book, const BookEntry& entry, int year) {
  return !entry.isSender() && !book.hasMark(entry, year, Mark::Sent) &&
         !book.hasMark(entry, year, Mark::Mourning) &&
         !book.hasMark(entry, year - 1, Mark::Returned);
}

std::vector<std::size_t> selectAddressees(const AddressBook& book, const Selection& selection) {
  // The year-list rule needs a card year: without `year`, both unsent and yearsList are ignored.
  const bool yearsList = selection.year && (selection.unsent || selection.yearsList);
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const BookEntry& entry = book.entries[i];
    if (entry.isSender()) continue;
    if (yearsList && !onYearsList(book, entry, *selection.year)) continue;
    if (selection.group && !entry.inGroup(*selection.group)) continue;
    if (!selection.ids.empty()) {
      bool listed = false;
      // Ranges may overlap or repeat; an entry is kept when any one of them holds it, e.g. id 8
      // with (3,3),(7,9).
      for (const auto& [from, to] : selection.ids)
        listed = listed || (entry.id >= from && entry.id <= to);
      if (!listed) continue;
    }
    chosen.push_back(i);
  }
  return chosen;
}

std::optional<std::vector<std::pair<long long, long long>>> parseIdRanges(std::string_view text) {
  auto number = [](std::string_view digits) -> std::optional<long long> {
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Refuses empty text, a leading '+', spaces, trailing characters (the "-5" left in "4-5" of
    // "3-4-5"), values beyond long long, and 0.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value < 1) {
      return std::nullopt;
    }
    return value;
  };
  std::vector<std::pair<long long, long long>> ranges;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t dash = item.find('-');
    const std::optional<long long> from = number(item.substr(0, dash));
    const std::optional<long long> to =
        dash == std::string_view::npos ? from : number(item.substr(dash + 1));
    // A missing number on either side fails the whole text, so "", "3,", "3,,4" and "-5" give
    // nothing; "9-7" is refused as running backwards.
    if (!from || !to || *to < *from) return std::nullopt;
    ranges.emplace_back(*from, *to);
    if (comma == std::string_view::npos) return ranges;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace pomeki::address
