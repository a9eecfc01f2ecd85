#include "card/sheet_fit.h"

#include <algorithm>

#include "card/card_pipeline.h"
#include "layout/recording_surface.h"
#include "layout/units.h"

namespace pomeki::card {

namespace {

// Measured at the printer's scale, whose font sizes are those that print.
constexpr double kMeasureBai = layout::units::kPrinterTwipsPerLayoutMm;
// A character cell is one em square: the font size in points.
constexpr double kMmPerPoint = layout::units::kPaperMmPerPoint;

bool isBlank(std::u32string_view text) {
  return text.find_first_not_of(U" \u3000") == std::u32string_view::npos;
}

}  // namespace

CardExtent paperExtent(const address::CurrentCard& card, const layout::FontChoice& font,
                       bool senderOn) {
  layout::RecordingSurface surface;
  drawCard(surface, card, font, senderOn, layout::Target{kMeasureBai, 0, 0}, Sheet::Paper);
  CardExtent extent;
  for (const auto& glyph : surface.glyphs()) {
    if (glyph.fontSize <= 0 || isBlank(glyph.text)) continue;
    const double left = glyph.x / kMeasureBai;
    const double top = glyph.y / kMeasureBai;
    const double em = glyph.fontSize * kMmPerPoint;
    if (extent.empty) {
      extent = {false, left, top, left + em, top + em};
      continue;
    }
    extent.left = std::min(extent.left, left);
    extent.top = std::min(extent.top, top);
    extent.right = std::max(extent.right, left + em);
    extent.bottom = std::max(extent.bottom, top + em);
  }
  return extent;
}

bool landsOnPostcard(const CardExtent& extent, const layout::Target& target) {
  if (extent.empty) return true;
  // Written so that an offset that is not a number lands nowhere.
  return extent.right + target.dx > 0 && extent.left + target.dx < kPostcardWidthMm &&
         extent.bottom + target.dy > 0 && extent.top + target.dy < kPostcardHeightMm;
}

OffsetRange offsetsOnPostcard(const CardExtent& extent) {
  return {-extent.right, kPostcardWidthMm - extent.left, -extent.bottom,
          kPostcardHeightMm - extent.top};
}

}  // namespace pomeki::card
