#pragma once

#include <string>

#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::paint {

// The characters of a recorded card that the font each is printed in has no glyph for, as the
// painter surface resolves that font; each once, in the order they first appear. Blanks leave
// no ink and are not asked about.
std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts);

}  // namespace pomeki::paint
