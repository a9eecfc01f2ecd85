#pragma once

#include "address/address_entry.h"
#include "layout/font_choice.h"
#include "layout/target.h"

namespace pomeki::card {

// The postcard, in millimetres.
inline constexpr double kPostcardWidthMm = 100;
inline constexpr double kPostcardHeightMm = 148;

// The rectangle, in millimetres from the sheet's top-left corner, that the visible characters of
// a card cover on paper with no offsets. Empty when nothing visible is drawn at all.
struct CardExtent {
  bool empty = true;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

CardExtent paperExtent(const address::CurrentCard& card, const layout::FontChoice& font,
                       bool senderOn);

// True when some of the extent, moved by the target's offsets, lies on the postcard; an empty
// extent has nothing to lose and counts as on it.
bool landsOnPostcard(const CardExtent& extent, const layout::Target& target);

// The offsets, in millimetres, that keep some of the extent on the postcard: open intervals.
struct OffsetRange {
  double dxLow = 0;
  double dxHigh = 0;
  double dyLow = 0;
  double dyHigh = 0;
};

OffsetRange offsetsOnPostcard(const CardExtent& extent);

}  // namespace pomeki::card
