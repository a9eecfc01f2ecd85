#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace pomeki::card {

// A print range as typed in the range boxes: addressee numbers, 1 for the file's third line.
struct PrintRange {
  double start = 0;
  double end = 0;

  // The first and last addressee of a range that checkRange accepted. A fractional start is
  // rounded half up, and the range covers the whole addressees from it that do not pass `end`.
  std::pair<std::size_t, std::size_t> numbers() const;
};

// The range in the two boxes, each read by the text-box rule.
PrintRange readRange(std::u32string_view start, std::u32string_view end);

// Which bounds of a print range are refused: the end before the start (both), the start below
// the first addressee, or the end past the last one. Checked in that order; the first that
// holds is the answer.
enum class RangeRefusal { None, Both, Start, End };

// Checks a range of addressee numbers (1 is the file's third line) against a list of
// `entryCount` entries, as the range print does before it prints anything.
RangeRefusal checkRange(double start, double end, std::size_t entryCount);

}  // namespace pomeki::card
