#pragma once

#include <string>

#include "layout/glyph_check.h"
#include "layout/glyph_ink.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::paint {

// The characters of a recorded card that the font each is printed in has no glyph for, as the
// painter surface resolves that font; each once, in the order they first appear. Blanks leave
// no ink and are not asked about.
std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts);

// The box, in the recording's twips, that the glyphs of a recorded card cover as the painter
// surface draws them with the fonts it resolves: each glyph's own outline box, at its place. A
// character the font lacks counts with its whole cell, as wide as the font's size for each.
layout::InkBox inkOfGlyphs(const layout::RecordingSurface& card, FontCache& fonts);

// The print plan's checks of a card's characters, against the fonts as they print: the
// characters they lack and where their glyphs leave ink.
class FontGlyphCheck final : public layout::GlyphCheck, public layout::GlyphInk {
 public:
  std::u32string missingCharacters(const layout::RecordingSurface& card) override {
    return charactersWithoutGlyph(card, fonts_);
  }
  layout::InkBox inkBox(const layout::RecordingSurface& card) override {
    return inkOfGlyphs(card, fonts_);
  }

 private:
  FontCache fonts_;
};

}  // namespace pomeki::paint
