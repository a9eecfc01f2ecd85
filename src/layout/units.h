#pragma once

namespace pomeki::layout::units {

// The units the program measures in, and how they relate.
//
// Twips: the drawing surfaces' unit, 1/1440 inch. The preview panel and the printer page are
// both addressed in twips from their top-left corner.
inline constexpr double kTwipsPerInch = 1440;
// Points: font sizes, 1/72 inch. A character cell is one em square, as tall as its size.
inline constexpr int kTwipsPerPoint = 20;
inline constexpr double kPointsPerInch = 72;
// Pixels of the design's screen (96 per inch): the window's controls are placed in twips.
inline constexpr double kTwipsPerPixel = 15;
// Paper millimetres: lengths on the printed card, as a ruler measures them.
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kTwipsPerPaperMm = kTwipsPerInch / kMmPerInch;
inline constexpr double kPointsPerPaperMm = kPointsPerInch / kMmPerInch;
inline constexpr double kPaperMmPerPoint = kMmPerInch / kPointsPerInch;

// Layout millimetres: the card's positions as the layouts compute them. A layout draws them at
// a scale of its target's choosing, in twips per layout millimetre; the two the program uses
// are the preview's and the printer's. The printer's 56 is the design's round figure for
// 56.69 twips per paper millimetre, so a layout millimetre prints about 1.2 % short of a paper
// millimetre; every card and every saved adjustment depends on it.
inline constexpr double kPreviewTwipsPerLayoutMm = 40;
inline constexpr double kPrinterTwipsPerLayoutMm = 56;

// The printing origin: at adjustments 0 and 0 the card is drawn this many layout millimetres
// up and left of the printable area's corner (an allowance for a printer's unprintable margin).
// The right and down boxes hold the adjustment; the card moves by the adjustment less this.
inline constexpr double kOriginAllowanceMm = 4;

}  // namespace pomeki::layout::units
