#include "card/calibration_card.h"

#include <cmath>
#include <cstdio>

#include "card/card_pipeline.h"
#include "layout/font_choice.h"
#include "layout/units.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace units = layout::units;

namespace {

// Paper millimetres a card moves for a millimetre of adjustment (a layout millimetre on the
// printer).
constexpr double kPaperPerAdjustment = units::kPrinterTwipsPerLayoutMm / units::kTwipsPerPaperMm;

constexpr layout::Rgb kBlack{0, 0, 0};
// The lengths of the scales' marks: every half millimetre, even and odd millimetres (their
// labels at the ends, in two rows so that they do not touch), and the zero across both rows.
constexpr double kHalfMark = 1.5;
constexpr double kEvenMark = 4;
constexpr double kOddMark = 9;
constexpr double kZeroBefore = 4;
constexpr double kLabelGap = 0.3;
constexpr int kLabelPoints = 5;
constexpr int kNotePoints = 6;
constexpr int kTitlePoints = 9;
constexpr double kCrossArm = 3;
constexpr double kCrossCircle = 1.5;

double emMm(int points) { return points * units::kPaperMmPerPoint; }

std::u32string ascii(std::string_view text) { return {text.begin(), text.end()}; }

// "+3", "0", "-2": a whole millimetre of a scale.
std::u32string scaleLabel(int r) {
  return r > 0 ? U"+" + ascii(std::to_string(r)) : ascii(std::to_string(r));
}

class Pen {
 public:
  Pen(layout::DrawingSurface& ob, const CalibrationPlacement& at) : ob_(ob), at_(at) {}

  void line(double x1, double y1, double x2, double y2, layout::Rgb colour = kBlack) {
    ob_.Line(X(x1), Y(y1), X(x2), Y(y2), colour);
  }
  void circle(double x, double y, double radius) {
    ob_.Circle(X(x), Y(y), radius * at_.bai, kBlack);
  }
  void font(int points, bool bold = false) {
    ob_.FontName(layout::kPGothic);
    ob_.FontBold(bold);
    ob_.FontVertical(false);
    // Points as the surfaces count them: the printer's twips per point, whatever the scale.
    ob_.FontSize(static_cast<int>(std::lround(points * at_.bai / units::kTwipsPerPaperMm)));
  }
  // A text with the top-left of its first cell at (x, y).
  void text(double x, double y, std::u32string_view s) {
    ob_.CurrentX(X(x));
    ob_.CurrentY(Y(y));
    ob_.Print(s);
  }

 private:
  double X(double mm) const { return (mm + at_.dx) * at_.bai; }
  double Y(double mm) const { return (mm + at_.dy) * at_.bai; }

  layout::DrawingSurface& ob_;
  CalibrationPlacement at_;
};

// One mark of a scale every half millimetre, with labels at the whole millimetres in two rows.
// `place(r)` gives where the mark of reading r lies along the scale; `mark` draws a mark from
// `from` to `to` millimetres across it, `label` a label whose near end is `at` across it.
template <typename Place, typename Mark, typename Label>
void drawScale(double lowest, Place place, Mark mark, Label label) {
  const int steps = static_cast<int>(std::lround(kScaleSpanMm * 2));
  for (int i = 0; i <= steps; ++i) {
    const double r = lowest + i * 0.5;
    const bool whole = i % 2 == 0;
    const int mm = static_cast<int>(std::lround(r));
    const bool odd = whole && mm % 2 != 0;
    const bool zero = whole && mm == 0;
    const double length = !whole ? kHalfMark : odd ? kOddMark : kEvenMark;
    const double end = zero ? kOddMark : length;
    mark(place(r), zero ? -kZeroBefore : 0, end);
    if (whole) label(place(r), end + kLabelGap, scaleLabel(mm));
  }
}

// The top scale's mark of reading r lies r above the top edge, the right scale's r in from the
// right edge.
void drawScales(Pen& pen) {
  pen.font(kLabelPoints);
  const double em = emMm(kLabelPoints);
  drawScale(
      kTopScaleLowest, [](double r) { return -r; },
      [&](double y, double from, double to) {
        pen.line(kTopScaleXMm + from, y, kTopScaleXMm + to, y);
      },
      [&](double y, double at, const std::u32string& label) {
        pen.text(kTopScaleXMm + at, y - em / 2, label);
      });
  drawScale(
      kRightScaleLowest, [](double r) { return kPostcardWidthMm - r; },
      [&](double x, double from, double to) {
        pen.line(x, kRightScaleYMm + from, x, kRightScaleYMm + to);
      },
      [&](double x, double at, const std::u32string& label) {
        // One character under the other, centred on the mark (half-width characters are about
        // half an em wide).
        double row = kRightScaleYMm + at;
        for (const char32_t c : label) {
          pen.text(x - em / 4, row, std::u32string(1, c));
          row += em * 0.8;
        }
      });
}

void drawCrosshairs(Pen& pen) {
  pen.font(kLabelPoints);
  const double em = emMm(kLabelPoints);
  for (const Crosshair& c : kCrosshairs) {
    pen.line(c.x - kCrossArm, c.y, c.x + kCrossArm, c.y);
    pen.line(c.x, c.y - kCrossArm, c.x, c.y + kCrossArm);
    pen.circle(c.x, c.y, kCrossCircle);
    const double left = c.x + kCrossCircle + 0.5;
    pen.text(left, c.y + 0.5, U"左から " + adjustmentText(c.x) + U" mm");
    pen.text(left, c.y + 0.5 + em, U"上から " + adjustmentText(c.y) + U" mm");
  }
}

void drawBoxes(Pen& pen) {
  for (const MmBox& b : publishedPostcodeBoxes()) {
    pen.line(b.left, b.top, b.right, b.top, layout::kRed);
    pen.line(b.right, b.top, b.right, b.bottom, layout::kRed);
    pen.line(b.right, b.bottom, b.left, b.bottom, layout::kRed);
    pen.line(b.left, b.bottom, b.left, b.top, layout::kRed);
  }
}

void drawNotes(Pen& pen, std::u32string_view right, std::u32string_view down) {
  constexpr double kLeft = 8;
  double y = 94;
  pen.font(kTitlePoints, true);
  pen.text(kLeft, y, U"位置合わせ用カード");
  y += emMm(kTitlePoints) + 1.5;
  pen.font(kNotePoints);
  const std::u32string lines[] = {
      U"上の目盛りで、はがきの上の端にある数を読みます",
      U"右の目盛りで、はがきの右の端にある数を読みます",
      U"＋は下・右に、−は上・左にずれています",
      U"読んだ二つの数を「位置合わせの結果を入力」に入れます",
      U"このカードの調整：右へ " + adjustmentText(text::readNumber(right)) + U" mm　下へ " +
          adjustmentText(text::readNumber(down)) + U" mm",
  };
  for (const std::u32string& line : lines) {
    pen.text(kLeft, y, line);
    y += emMm(kNotePoints) + 1;
  }
}

}  // namespace

std::array<MmBox, 7> publishedPostcodeBoxes() {
  constexpr double kWidth = 5.7;
  constexpr double kHeight = 8;
  constexpr double kTop = 12;
  constexpr double kFromRight = 8;
  constexpr double kGaps[] = {1.3, 1.3, 1.9, 1.1, 1.1, 1.1};
  std::array<MmBox, 7> boxes;
  double right = kPostcardWidthMm - kFromRight;
  for (int i = 6; i >= 0; --i) {
    boxes[static_cast<std::size_t>(i)] = {right - kWidth, kTop, right, kTop + kHeight};
    if (i > 0) right -= kWidth + kGaps[i - 1];
  }
  return boxes;
}

CalibrationPlacement calibrationOnPaper(std::u32string_view right, std::u32string_view down) {
  // The page's drawing starts where the printable area does; a PDF file's at kFileOriginMm.
  return {units::kTwipsPerPaperMm, -kFileOriginMm + text::readNumber(right) * kPaperPerAdjustment,
          -kFileOriginMm + text::readNumber(down) * kPaperPerAdjustment};
}

CalibrationPlacement calibrationOnPreview(std::u32string_view right, std::u32string_view down,
                                          const PrintArea& area) {
  const layout::Target target = previewTarget(right, down, area);
  return {target.bai, target.dx, target.dy};
}

void drawCalibrationCard(layout::DrawingSurface& ob, const CalibrationPlacement& at,
                         std::u32string_view right, std::u32string_view down) {
  Pen pen(ob, at);
  drawBoxes(pen);
  drawScales(pen);
  drawCrosshairs(pen);
  drawNotes(pen, right, down);
}

Adjustments adjustmentsFromReading(double right, double down, double readRight, double readDown) {
  auto tenth = [](double mm) { return std::round(mm * 10) / 10; };
  return {tenth(right - readRight / kPaperPerAdjustment),
          tenth(down - readDown / kPaperPerAdjustment)};
}

std::optional<double> readScale(std::u32string_view typed) {
  std::u32string plain;
  for (const char32_t c : typed) {
    if (c == U'\u2212' || c == U'\uFF0D' || c == U'\u2010' || c == U'\u2013') {
      plain += U'-';
    } else if (c == U'\uFF0B') {
      plain += U'+';
    } else if (c == U'\uFF0E') {
      plain += U'.';
    } else if (c >= U'\uFF10' && c <= U'\uFF19') {
      plain += static_cast<char32_t>(U'0' + (c - U'\uFF10'));
    } else if (c == U'\u3000') {
      plain += U' ';
    } else {
      plain += c;
    }
  }
  return text::readWholeNumber(plain);
}

void drawCalibrationPreview(layout::DrawingSurface& preview, std::u32string_view right,
                            std::u32string_view down, const PrintArea& area) {
  const CalibrationPlacement at = calibrationOnPreview(right, down, area);
  drawSheetEdges(preview, at.bai, area);
  drawCalibrationCard(preview, at, right, down);
}

std::u32string adjustmentText(double mm) {
  const double tenths = std::round(mm * 10);
  if (tenths == 0 || !std::isfinite(tenths)) return U"0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", tenths / 10);
  std::string out = buffer;
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  return ascii(out);
}

}  // namespace pomeki::card
