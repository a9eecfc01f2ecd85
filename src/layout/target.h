#pragma once

namespace pomeki::layout {

// Where a card face is drawn: bai device units per millimetre, and the offsets dx and dy in
// millimetres added to every position of the card's text.
struct Target {
  double bai = 40;
  double dx = 0;
  double dy = 0;
};

}  // namespace pomeki::layout
