#pragma once

#include "layout/glyph_ink.h"
#include "layout/recording_surface.h"
#include "layout/target.h"

namespace pomeki::card {

// The postcard, in millimetres.
inline constexpr double kPostcardWidthMm = 100;
inline constexpr double kPostcardHeightMm = 148;

// Where a PDF file's pages are drawn from, in millimetres from the top and left edges: as on a
// printer whose printable area starts there, so that the printing origin's allowance brings a
// card at adjustments 0 and 0 to where the preview shows it.
inline constexpr double kFileOriginMm = 4;

// A rectangle in paper millimetres from the sheet's top-left corner, which is the postcard's.
struct MmBox {
  double left = 0;
  double top = 0;
  double right = kPostcardWidthMm;
  double bottom = kPostcardHeightMm;
};

// Where a job's drawing lands on the sheet, in paper millimetres from its top-left corner.
struct PrintArea {
  double originLeft = kFileOriginMm;  // where the drawing's origin (twips 0, 0) lies
  double originTop = kFileOriginMm;
  MmBox printable;  // where the printer can put ink
};

// A printer's: the drawing starts at the corner of the printable area its driver reports
// (margins from each edge of a sheet of that size).
PrintArea printerArea(double widthMm, double heightMm, double leftMm, double topMm, double rightMm,
                      double bottomMm);

// A PDF file's: every part of the sheet takes ink; the drawing starts at kFileOriginMm.
PrintArea fileArea(double widthMm, double heightMm);

// The adjustments, as typed in the right and down boxes (millimetres), for which all of a card's
// ink lands on the postcard: closed intervals, empty when low > high.
struct OffsetRange {
  double rightLow = 0;
  double rightHigh = 0;
  double downLow = 0;
  double downHigh = 0;
};

// How a card's ink lies on the sheet.
enum class Fit {
  Inside,            // on the postcard and within the printable area
  OutsidePrintable,  // on the postcard, but partly where the printer cannot print
  PartlyOff,         // some ink off the postcard
  WhollyOff,         // no ink on the postcard at all
};

// An edge of the sheet or of its printable area.
enum class Edge { Left, Top, Right, Bottom };

struct InkFit {
  Fit fit = Fit::Inside;
  MmBox ink;                      // where the ink lands; meaningless when the card has none
  double outsidePrintableMm = 0;  // how far the ink reaches past the printable area
  Edge outsideEdge = Edge::Left;  // the edge it reaches farthest past
  OffsetRange onPostcard;         // where all of it would land on the postcard
};

// The box that the characters of a recorded card cover: the ink the fonts draw when `glyphs` is
// given, else the character cells (one em square each), blanks left out.
layout::InkBox inkOf(const layout::RecordingSurface& card, layout::GlyphInk* glyphs);

// Where the ink of a card recorded at the target's scale with no offsets lands when the target's
// offsets move it on the sheet of a job. A card with no ink is Inside.
InkFit fitInk(const layout::InkBox& twips, const layout::Target& target, const PrintArea& area);

}  // namespace pomeki::card
