#pragma once

#include <cstddef>

namespace pomeki::card {

// Which bounds of a print range are refused: the end before the start (both), the start below
// the first addressee, or the end past the last one. Checked in that order; the first that
// holds is the answer.
enum class RangeRefusal { None, Both, Start, End };

// Checks a range of addressee numbers (1 is the file's third line) against a list of
// `entryCount` entries, as the range print does before it prints anything.
RangeRefusal checkRange(double start, double end, std::size_t entryCount);

}  // namespace pomeki::card
