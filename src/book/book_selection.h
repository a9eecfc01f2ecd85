#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/book_entry.h"

namespace pomeki::address {

// Which addressees of a book a print takes; every criterion given must hold.
struct Selection {
  // The card year: the New Year the cards greet.
  std::optional<int> year;
  // Only those on the list of `year` (onYearsList). `unsent` is pomeki-print's --unsent and
  // `yearsList` the editor's 今年の送付先: the same choice by one rule.
  bool unsent = false;
  bool yearsList = false;
  std::optional<std::string> group;
  // Entry numbers, as ranges from and to (both included).
  std::vector<std::pair<long long, long long>> ids;

  bool any() const { return year || unsent || yearsList || group || !ids.empty(); }
};

// Whether an addressee gets a card in the card year `year`: it has no 送 and no 喪中 mark that
// year, and its card of the year before did not come back undelivered (戻), so that a card is
// not sent again to an address it could not reach before the address is looked at. A mark is
// read by isMarked: a cell of only blanks, 「　」 too, holds none. Both the editor's 今年の送付先
// and pomeki-print's --unsent choose by this.
bool onYearsList(const AddressBook& book, const BookEntry& entry, int year);

// The places in book.entries of the addressees (not senders) the selection takes, in order.
std::vector<std::size_t> selectAddressees(const AddressBook& book, const Selection& selection);

// Reads entry numbers written as "3,7-9": numbers and ranges between commas. Nothing when the
// text is not of that form or a range ends before it starts.
std::optional<std::vector<std::pair<long long, long long>>> parseIdRanges(std::string_view text);

}  // namespace pomeki::address
