/*
 * Reads the range boxes as numbers, refuses a reversed range or one outside the list's addressees,
 * and turns an accepted range into whole addressee numbers.
 */
#include "card/range_check.h"

#include <cmath>

#include "formats/address_file.h"
#include "text/numbers.h"

namespace pomeki::card {

std::pair<std::size_t, std::size_t> PrintRange::numbers() const {
  const auto first = static_cast<std::size_t>(std::llround(start + 1) - 1);
  // Example: start 2.5 and end 5.2 give first = llround(3.5) - 1 = 3 and last = 3 + floor(2.7) =
  // 5.
  const auto last = first + static_cast<std::size_t>(std::floor(end - start));
  return {first, last};
}

PrintRange readRange(std::u32string_view start, std::u32string_view end) {
  return {text::readNumber(start), text::readNumber(end)};
}

RangeRefusal checkRange(double start, double end, std::size_t entryCount) {
  if (end < start) return RangeRefusal::Both;
  if (start < 1) return RangeRefusal::Start;
  if (end > static_cast<double>(address::addresseeCount(entryCount))) return RangeRefusal::End;
  return RangeRefusal::None;
}

}  // namespace pomeki::card
