#pragma once

#include <string>

#include "layout/recording_surface.h"

namespace pomeki::layout {

// Tells which characters of a recorded card the fonts it names have no glyph for, each once in
// the order they first appear. Only the painting layer knows the fonts; the print plan asks.
class GlyphCheck {
 public:
  virtual ~GlyphCheck() = default;
  virtual std::u32string missingCharacters(const RecordingSurface& card) = 0;
};

}  // namespace pomeki::layout
