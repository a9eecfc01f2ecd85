#include "paint/font_coverage.h"

#include <QChar>

#include "layout/units.h"
#include "paint/qt_text.h"

namespace pomeki::paint {

namespace {
using layout::units::kTwipsPerPoint;
}

std::u32string charactersWithoutGlyph(const layout::RecordingSurface& card, FontCache& fonts) {
  using Kind = layout::RecordingSurface::Kind;
  std::u32string missing;
  // The operations are read as they were recorded, without copying each text with its font:
  // the font in force is looked up only at the first text printed after it changed.
  std::u32string_view name;
  int points = 0;
  bool bold = false;
  const FontCache::Entry* font = nullptr;
  for (const layout::RecordingSurface::Op& op : card.ops()) {
    switch (op.kind) {
      case Kind::FontName:
        if (card.text(op) != name) font = nullptr;
        name = card.text(op);
        break;
      case Kind::FontSize:
        if (static_cast<int>(op.a) != points) font = nullptr;
        points = static_cast<int>(op.a);
        break;
      case Kind::FontBold:
        if ((op.a != 0) != bold) font = nullptr;
        bold = op.a != 0;
        break;
      case Kind::Print:
        if (points <= 0) break;  // a size of 0 draws nothing
        if (font == nullptr) font = &fonts.get(toQString(name), points * kTwipsPerPoint, bold);
        for (const char32_t c : card.text(op)) {
          if (QChar::isSpace(c) || missing.find(c) != std::u32string::npos) continue;
          if (!font->raw.isValid() || !font->raw.supportsCharacter(c)) missing.push_back(c);
        }
        break;
      default:
        break;
    }
  }
  return missing;
}

}  // namespace pomeki::paint
