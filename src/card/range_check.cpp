#include "card/range_check.h"

namespace pomeki::card {

RangeRefusal checkRange(double start, double end, std::size_t entryCount) {
  if (end < start) return RangeRefusal::Both;
  if (start < 1) return RangeRefusal::Start;
  if (end > static_cast<double>(entryCount) - 2) return RangeRefusal::End;
  return RangeRefusal::None;
}

}  // namespace pomeki::card
