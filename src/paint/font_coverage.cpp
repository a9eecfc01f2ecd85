#include "paint/font_coverage.h"

#include <QChar>
#include <algorithm>

#include "layout/units.h"
#include "paint/qt_text.h"

namespace pomeki::paint {

namespace {
using layout::units::kTwipsPerPoint;
}

namespace {

// Calls `each` with every text of the card that draws something and the font it is printed in.
// The texts are read in place, without copying each with its font; the font is looked up again
// only when the one a text is printed in differs from the previous text's.
template <typename Each>
void forEachGlyphInFont(const layout::RecordingSurface& card, FontCache& fonts, Each each) {
  std::u32string_view name;
  int points = 0;
  bool bold = false;
  const FontCache::Entry* font = nullptr;
  card.forEachGlyph([&](const layout::RecordingSurface::GlyphView& glyph) {
    if (glyph.fontSize <= 0) return;  // a size of 0 draws nothing
    if (font == nullptr || glyph.fontName != name || glyph.fontSize != points ||
        glyph.bold != bold) {
      name = glyph.fontName;
      points = glyph.fontSize;
      bold = glyph.bold;
      font = &fonts.get(toQString(name), points * kTwipsPerPoint, bold);
    }
    each(glyph, font);
  });
}

}  // namespace

std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts) {
  std::u32string missing;
  forEachGlyphInFont(
      card, fonts,
      [&](const layout::RecordingSurface::GlyphView& glyph, const FontCache::Entry* font) {
        for (const char32_t c : glyph.text) {
          if (QChar::isSpace(c) || missing.find(c) != std::u32string::npos) continue;
          if (!font->raw.isValid() || !font->raw.supportsCharacter(c)) missing.push_back(c);
        }
      });
  return missing;
}

layout::InkBox inkOfGlyphs(const layout::RecordingSurface& card, FontCache& fonts) {
  layout::InkBox box;
  QList<SetGlyph> set;
  forEachGlyphInFont(
      card, fonts,
      [&](const layout::RecordingSurface::GlyphView& glyph, const FontCache::Entry* font) {
        if (std::all_of(glyph.text.begin(), glyph.text.end(),
                        [](char32_t c) { return QChar::isSpace(c); })) {
          return;  // blanks leave no ink
        }
        const int points = glyph.fontSize;
        if (!setGlyphs(*font, glyph.text, glyph.vertical, QPointF(glyph.x, glyph.y), set)) {
          const double em = points * kTwipsPerPoint;
          box.add(glyph.x, glyph.y, glyph.x + em * static_cast<double>(glyph.text.size()),
                  glyph.y + em);
          return;
        }
        for (const SetGlyph& g : set) {
          const QRectF& outline = fonts.outline(*font, g.glyph);
          if (outline.isEmpty()) continue;  // a glyph with no outline leaves no ink
          if (g.turned) {
            // Its ink turned about its own middle, which lies on the middle of the cell.
            box.add(g.origin.x() - outline.height() / 2, g.origin.y() - outline.width() / 2,
                    g.origin.x() + outline.height() / 2, g.origin.y() + outline.width() / 2);
            continue;
          }
          box.add(g.origin.x() + outline.left(), g.origin.y() + outline.top(),
                  g.origin.x() + outline.right(), g.origin.y() + outline.bottom());
        }
      });
  return box;
}

}  // namespace pomeki::paint
