/*
 * Measures where a recorded card's ink falls on the sheet. inkOf gives its box in twips. fitInk
 * turns that box into paper millimetres from the area's drawing origin and moves it by the
 * target's offsets. It then rates the result against the postcard and the printable area that
 * printerArea or fileArea describe.
 */
#include "card/sheet_fit.h"

#include <algorithm>
#include <cmath>

#include "card/card_pipeline.h"
#include "layout/units.h"
#include "text/blanks.h"

namespace pomeki::card {

namespace {

constexpr double kTwipsPerMm = layout::units::kTwipsPerPaperMm;
constexpr double kTwipsPerPoint = layout::units::kTwipsPerPoint;
// Ink closer than this to an edge counts as on it: what no printer or ruler tells apart.
constexpr double kToleranceMm = 0.01;

}  // namespace

PrintArea printerArea(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                      double bottomMm) {
  // The printable box runs from the left and top margins to the sheet size minus the right and
  // bottom margins: a 100 by 148 sheet with 3 mm margins gives 3, 3 to 97, 145.
  return {leftMm, topMm, {leftMm, topMm, widthMm - rightMm, heightMm - bottomMm}};
}

PrintArea fileArea(double widthMm, double heightMm) {
  return {kFileOriginMm, kFileOriginMm, {0, 0, widthMm, heightMm}};
}

layout::InkBox inkOf(const layout::RecordingSurface& card, layout::GlyphInk* glyphs) {
  if (glyphs != nullptr) return glyphs->inkBox(card);
  layout::InkBox box;
  card.forEachGlyph([&box](const layout::RecordingSurface::GlyphView& glyph) {
    if (glyph.fontSize <= 0 || text::isBlank(glyph.text)) return;
    const double em = glyph.fontSize * kTwipsPerPoint;
    // A glyph of n characters covers n ems across and one em down from its recorded position.
    box.add(glyph.x, glyph.y, glyph.x + em * static_cast<double>(glyph.text.size()), glyph.y + em);
  });
  return box;
}

InkFit fitInk(const layout::InkBox& twips, const layout::Target& target, const PrintArea& area) {
  InkFit out;
  // Paper millimetres that one millimetre of offset moves the card.
  const double scale = target.bai / kTwipsPerMm;
  // The ink at no offsets, on the sheet.
  const MmBox at0{
      area.originLeft + twips.left / kTwipsPerMm, area.originTop + twips.top / kTwipsPerMm,
      area.originLeft + twips.right / kTwipsPerMm, area.originTop + twips.bottom / kTwipsPerMm};
  // Each bound starts as the offset that brings one ink edge onto the matching postcard edge.
  // Moving the left ink edge to 0 gives the lowest right offset, and moving the right ink edge to
  // the width gives the highest.
  out.onPostcard = {adjustmentForOffset(-at0.left / scale),
                    adjustmentForOffset((kPostcardWidthMm - at0.right) / scale),
                    adjustmentForOffset(-at0.top / scale),
                    adjustmentForOffset((kPostcardHeightMm - at0.bottom) / scale)};
  // With no ink, the fit stays Inside and only onPostcard is filled.
  if (twips.empty) return out;
  const double dx = target.dx * scale;
  const double dy = target.dy * scale;
  out.ink = {at0.left + dx, at0.top + dy, at0.right + dx, at0.bottom + dy};
  const MmBox& ink = out.ink;
  // Written so that an offset that is not a number lands nowhere.
  const bool touches = ink.right > kToleranceMm && ink.left < kPostcardWidthMm - kToleranceMm &&
                       ink.bottom > kToleranceMm && ink.top < kPostcardHeightMm - kToleranceMm;
  if (!touches) {
    out.fit = Fit::WhollyOff;
    return out;
  }
  const MmBox& p = area.printable;
  // How far the ink reaches past each printable edge, positive when outside; the loop keeps the
  // largest positive one and its edge.
  const double past[] = {p.left - ink.left, p.top - ink.top, ink.right - p.right,
                         ink.bottom - p.bottom};
  for (int edge = 0; edge < 4; ++edge) {
    if (past[edge] > out.outsidePrintableMm) {
      out.outsidePrintableMm = past[edge];
      out.outsideEdge = static_cast<Edge>(edge);
    }
  }
  const bool within = ink.left >= -kToleranceMm && ink.top >= -kToleranceMm &&
                      ink.right <= kPostcardWidthMm + kToleranceMm &&
                      ink.bottom <= kPostcardHeightMm + kToleranceMm;
  if (!within) {
    out.fit = Fit::PartlyOff;
  } else if (out.outsidePrintableMm > kToleranceMm) {
    out.fit = Fit::OutsidePrintable;
  } else {
    out.outsidePrintableMm = 0;
  }
  return out;
}

}  // namespace pomeki::card
