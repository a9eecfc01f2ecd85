#pragma once

#include <string>

#include "layout/glyph_check.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::paint {

// The characters of a recorded card that the font each is printed in has no glyph for, as the
// painter surface resolves that font; each once, in the order they first appear. Blanks leave
// no ink and are not asked about.
std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts);

// The print plan's check of a card's characters, against the fonts as they print.
class FontGlyphCheck final : public layout::GlyphCheck {
 public:
  std::u32string missingCharacters(const layout::RecordingSurface& card) override {
    return charactersWithoutGlyph(card, fonts_);
  }

 private:
  FontCache fonts_;
};

}  // namespace pomeki::paint
