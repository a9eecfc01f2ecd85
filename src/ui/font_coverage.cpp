#include "ui/font_coverage.h"

#include <QChar>

#include "ui/qt_text.h"

namespace pomeki::ui {

namespace {
constexpr int kTwipsPerPoint = 20;
}

std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts) {
  std::u32string missing;
  // Characters in a row share their font: it is looked up again only when it changes.
  const layout::RecordingSurface::Glyph* previous = nullptr;
  const FontCache::Entry* font = nullptr;
  for (const layout::RecordingSurface::Glyph& glyph : card.glyphs()) {
    if (glyph.fontSize <= 0) continue;  // a size of 0 draws nothing
    if (previous == nullptr || glyph.fontSize != previous->fontSize ||
        glyph.bold != previous->bold || glyph.fontName != previous->fontName) {
      font = &fonts.get(toQString(glyph.fontName), glyph.fontSize * kTwipsPerPoint, glyph.bold);
      previous = &glyph;
    }
    for (const char32_t c : glyph.text) {
      if (QChar::isSpace(c) || missing.find(c) != std::u32string::npos) continue;
      if (!font->raw.isValid() || !font->raw.supportsCharacter(c)) missing.push_back(c);
    }
  }
  return missing;
}

}  // namespace pomeki::ui
