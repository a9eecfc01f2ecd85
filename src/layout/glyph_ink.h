#pragma once

#include <algorithm>

#include "layout/recording_surface.h"

namespace pomeki::layout {

// A rectangle in twips of a recording, from its top-left corner; empty when nothing leaves ink.
struct InkBox {
  bool empty = true;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  // Grows the box to cover another rectangle.
  void add(double l, double t, double r, double b) {
    if (empty) {
      *this = {false, l, t, r, b};
      return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
};

// Tells where the characters of a recorded card leave ink, as the fonts it names draw their
// glyphs. Only the painting layer knows the fonts; the print plan asks.
class GlyphInk {
 public:
  virtual ~GlyphInk() = default;
  virtual InkBox inkBox(const RecordingSurface& card) = 0;
};

}  // namespace pomeki::layout
