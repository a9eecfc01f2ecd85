#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "card/sheet_fit.h"
#include "layout/drawing_surface.h"

namespace pomeki::card {

// The calibration card: one page, printed at the present adjustments like a card, whose marks
// show where the printer puts a card on the sheet. Its positions are paper millimetres from the
// sheet's top-left corner as a PDF file at adjustments 0 and 0 holds them (the preview's place).
//
// The scale along the top edge reads the down offset where the sheet's top edge falls, the one
// along the right edge the right offset where the right edge falls. A reading is how far the
// printer put everything from its place: +1.5 on the top scale is 1.5 mm too far down, -0.5 on
// the right scale half a millimetre too far left. So the top scale's mark labelled r lies r mm
// above the top edge, the right scale's r mm in from the right edge.

// The top scale's marks run down the sheet at this distance from the left edge, the right
// scale's across it at this distance from the top edge.
inline constexpr double kTopScaleXMm = 22;
inline constexpr double kRightScaleYMm = 60;
// The readings the scales carry, every half millimetre: ten millimetres on the sheet and six
// beyond its edge when the printer puts the card where it belongs.
inline constexpr double kScaleSpanMm = 16;
inline constexpr double kTopScaleLowest = -10;
inline constexpr double kRightScaleLowest = -6;

// A crosshair's centre, in paper millimetres from the left and top edges.
struct Crosshair {
  double x = 0;
  double y = 0;
};
inline constexpr std::array<Crosshair, 5> kCrosshairs{
    {{20, 40}, {80, 40}, {50, 85}, {20, 128}, {80, 128}}};

// The addressee's postcode boxes as the postal service publishes them: 5.7 × 8 mm, their tops
// 12 mm below the top edge, the last one's right side 8 mm from the right edge, 1.3 mm apart
// within the first three, 1.9 mm between the third and the fourth, 1.1 mm within the last four.
// The sides are where the inside of a printed frame's lines lies.
std::array<MmBox, 7> publishedPostcodeBoxes();

// Where the card's marks go on a surface: bai device units per paper millimetre, and the paper
// millimetres added to every position.
struct CalibrationPlacement {
  double bai = 0;
  double dx = 0;
  double dy = 0;
};

// On paper, at the adjustments as typed in the right and down boxes: moved by them as far as a
// card is, from where a PDF file puts it.
CalibrationPlacement calibrationOnPaper(std::u32string_view right, std::u32string_view down);

// On the preview, where the printer of that area would put it (as previewTarget puts a card).
CalibrationPlacement calibrationOnPreview(std::u32string_view right, std::u32string_view down,
                                          const PrintArea& area);

// Draws the card: the two scales, the crosshairs with their distances from the left and top
// edges, the published postcode boxes and a few lines on how to read it, naming the adjustments
// it was printed at.
void drawCalibrationCard(layout::DrawingSurface& ob, const CalibrationPlacement& at,
                         std::u32string_view right, std::u32string_view down);

// The adjustments, as typed in the right and down boxes, that cancel what the scales read on a
// card printed at `right` and `down`: paper millimetres too far right and too far down (a scale
// reading), turned into adjustment millimetres and taken off, rounded to a tenth.
struct Adjustments {
  double right = 0;
  double down = 0;
};
Adjustments adjustmentsFromReading(double right, double down, double readRight, double readDown);

// A scale's reading as the user types it: "+1.5", "−0.5" (a minus sign, a hyphen or a
// full-width sign), "1", full-width digits too; empty when it is not one number.
std::optional<double> readScale(std::u32string_view typed);

// Draws the calibration card on the preview where that printer would put it at the adjustments,
// over the card's outline and the printable area, drawn faintly.
void drawCalibrationPreview(layout::DrawingSurface& preview, std::u32string_view right,
                            std::u32string_view down, const PrintArea& area);

// An adjustment as the right and down boxes show it: "1.2", "-0.5", "0".
std::u32string adjustmentText(double mm);

}  // namespace pomeki::card
