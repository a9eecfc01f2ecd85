#include "card/calibration_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "card/card_pipeline.h"
#include "fake_window.h"
#include "layout/recording_surface.h"
#include "layout/units.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/unicode.h"

using namespace pomeki;
namespace units = layout::units;

namespace {

constexpr double kTolMm = 0.1;
// Paper millimetres per millimetre of adjustment: the printer's 56 twips per layout millimetre.
constexpr double kPaperPerAdjustment = 56 / (1440 / 25.4);

// The card as recorded at adjustments right and down, its positions turned back into paper
// millimetres on the sheet of a PDF file (drawing origin 4 mm in).
struct Recorded {
  layout::RecordingSurface surface;
  card::CalibrationPlacement at;

  Recorded(std::u32string_view right, std::u32string_view down)
      : at(card::calibrationOnPaper(right, down)) {
    card::drawCalibrationCard(surface, at, right, down);
  }
  double x(double twips) const { return twips / at.bai + 4; }
  double y(double twips) const { return twips / at.bai + 4; }
};

double readLabel(const std::u32string& label) {
  std::string s = text::toUtf8(label);
  return std::stod(s);
}

// The published boxes, as the postal service gives them: from the right, the last box's right
// side 8 mm in, then boxes of 5.7 mm with gaps of 1.1, 1.1, 1.1, 1.9, 1.3, 1.3 mm.
std::vector<card::MmBox> published() {
  const double gapsFromRight[] = {1.1, 1.1, 1.1, 1.9, 1.3, 1.3};
  std::vector<card::MmBox> boxes;
  double right = 92;
  for (int i = 0; i < 7; ++i) {
    boxes.insert(boxes.begin(), {right - 5.7, 12, right, 20});
    if (i < 6) right -= 5.7 + gapsFromRight[i];
  }
  return boxes;
}

}  // namespace

// Every labelled mark of the top scale lies as far above the top edge as its label says, and its
// label is beside it; the marks run every half millimetre.
TEST(CalibrationCard, TopScaleMarksLieWhereTheirLabelsSay) {
  const Recorded card(U"0", U"0");
  std::vector<double> marks;
  for (const layout::LineRecord& line : card.surface.lines()) {
    if (line.from.y != line.to.y) continue;
    const double x = card.x(line.from.x);
    if (std::abs(x - card::kTopScaleXMm) < kTolMm ||
        std::abs(x - (card::kTopScaleXMm - 4)) < kTolMm)
      marks.push_back(card.y(line.from.y));
  }
  std::sort(marks.begin(), marks.end());
  ASSERT_EQ(marks.size(), 33U);
  for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i], -6 + 0.5 * i, 1e-6);

  int labels = 0;
  for (const layout::RecordingSurface::Glyph& g : card.surface.glyphs()) {
    const double x = card.x(g.x);
    const double top = card.y(g.y);
    if (x < card::kTopScaleXMm || x > card::kTopScaleXMm + 12 || top > 12) continue;
    const double r = readLabel(g.text);
    const double em = g.fontSize * units::kPaperMmPerPoint * card.at.bai / units::kTwipsPerPaperMm;
    // The label's middle is level with the mark of its reading, r above the top edge.
    EXPECT_NEAR(top + em / 2, -r, kTolMm) << text::toUtf8(g.text);
    EXPECT_TRUE(
        std::any_of(marks.begin(), marks.end(), [r](double m) { return std::abs(m + r) < 1e-6; }));
    ++labels;
  }
  EXPECT_EQ(labels, 17);
}

// The right scale's labels, one character under another, stand under the mark as far in from
// the right edge as they say.
TEST(CalibrationCard, RightScaleMarksLieWhereTheirLabelsSay) {
  const Recorded card(U"0", U"0");
  std::vector<double> marks;
  for (const layout::LineRecord& line : card.surface.lines()) {
    if (line.from.x != line.to.x) continue;
    const double top = card.y(std::min(line.from.y, line.to.y));
    if (std::abs(top - card::kRightScaleYMm) < kTolMm ||
        std::abs(top - (card::kRightScaleYMm - 4)) < kTolMm)
      marks.push_back(card.x(line.from.x));
  }
  std::sort(marks.begin(), marks.end());
  ASSERT_EQ(marks.size(), 33U);
  for (std::size_t i = 0; i < marks.size(); ++i) EXPECT_NEAR(marks[i], 90 + 0.5 * i, 1e-6);

  std::map<long, std::pair<double, std::u32string>> columns;  // by x in hundredths of a mm
  for (const layout::RecordingSurface::Glyph& g : card.surface.glyphs()) {
    const double x = card.x(g.x);
    const double top = card.y(g.y);
    if (x < 85 || top < card::kRightScaleYMm || top > card::kRightScaleYMm + 20) continue;
    auto& column = columns[std::lround(x * 100)];
    column.first = x;
    column.second += g.text;  // drawn top to bottom
  }
  ASSERT_EQ(columns.size(), 17U);
  for (const auto& [key, column] : columns) {
    const double r = readLabel(column.second);
    const double em = 5 * units::kPaperMmPerPoint;
    EXPECT_NEAR(column.first + em / 4, 100 - r, kTolMm) << text::toUtf8(column.second);
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                            [r](double m) { return std::abs(m - (100 - r)) < 1e-6; }));
  }
}

// Each crosshair's lines cross at the distances from the left and top edges written beside it,
// and the red box outlines are the published postcode boxes.
TEST(CalibrationCard, CrosshairsAndBoxesLieWhereStated) {
  const Recorded card(U"0", U"0");
  const auto lines = card.surface.lines();
  int crosshairs = 0;
  const auto glyphs = card.surface.glyphs();
  for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
    const std::string first = text::toUtf8(glyphs[i].text);
    const std::string second = text::toUtf8(glyphs[i + 1].text);
    if (!first.starts_with("左から ") || !second.starts_with("上から ")) continue;
    const double x = std::stod(first.substr(std::string("左から ").size()));
    const double y = std::stod(second.substr(std::string("上から ").size()));
    bool across = false;
    bool down = false;
    for (const layout::LineRecord& line : lines) {
      const double x1 = card.x(line.from.x), x2 = card.x(line.to.x);
      const double y1 = card.y(line.from.y), y2 = card.y(line.to.y);
      across |= std::abs(y1 - y) < kTolMm && std::abs(y2 - y) < kTolMm &&
                std::abs((x1 + x2) / 2 - x) < kTolMm;
      down |= std::abs(x1 - x) < kTolMm && std::abs(x2 - x) < kTolMm &&
              std::abs((y1 + y2) / 2 - y) < kTolMm;
    }
    EXPECT_TRUE(across && down) << first << " " << second;
    ++crosshairs;
  }
  EXPECT_EQ(crosshairs, 5);

  std::vector<card::MmBox> red;
  for (std::size_t i = 0; i + 3 < lines.size(); ++i) {
    if (!(lines[i].colour == layout::kRed)) continue;
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (std::size_t j = i; j < i + 4; ++j) {
      for (const layout::Point& p : {lines[j].from, lines[j].to}) {
        left = std::min(left, card.x(p.x));
        right = std::max(right, card.x(p.x));
        top = std::min(top, card.y(p.y));
        bottom = std::max(bottom, card.y(p.y));
      }
    }
    red.push_back({left, top, right, bottom});
    i += 3;
  }
  const std::vector<card::MmBox> expected = published();
  ASSERT_EQ(red.size(), expected.size());
  for (std::size_t i = 0; i < red.size(); ++i) {
    EXPECT_NEAR(red[i].left, expected[i].left, kTolMm) << i;
    EXPECT_NEAR(red[i].right, expected[i].right, kTolMm) << i;
    EXPECT_NEAR(red[i].top, expected[i].top, kTolMm) << i;
    EXPECT_NEAR(red[i].bottom, expected[i].bottom, kTolMm) << i;
  }
}

// At other adjustments the whole card moves as a card does, and the preview puts it where
// previewTarget puts a card for that printer.
TEST(CalibrationCard, MovesWithTheAdjustmentsAsACardDoes) {
  const Recorded still(U"0", U"0");
  const Recorded moved(U"1.5", U"-2");
  const auto a = still.surface.lines();
  const auto b = moved.surface.lines();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(moved.x(b[i].from.x) - still.x(a[i].from.x), 1.5 * kPaperPerAdjustment, 1e-9);
    EXPECT_NEAR(moved.y(b[i].from.y) - still.y(a[i].from.y), -2 * kPaperPerAdjustment, 1e-9);
  }
  const card::PrintArea area = card::printerArea(100, 148, 3, 5, 3, 5);
  const card::CalibrationPlacement preview = card::calibrationOnPreview(U"1", U"2", area);
  const layout::Target target = card::previewTarget(U"1", U"2", area);
  EXPECT_EQ(preview.bai, target.bai);
  EXPECT_EQ(preview.dx, target.dx);
  EXPECT_EQ(preview.dy, target.dy);
}

// What the scales read, taken off the adjustments the card was printed at: a card printed
// after it lands where the misfeed would have put it at no misfeed, to the rounding of a tenth.
TEST(CalibrationCard, ReadingsBecomeAdjustments) {
  struct Case {
    double right, down, readRight, readDown, newRight, newDown;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},
      {0, 0, -1, 1, 1, -1},  // the left 3 mm, top 5 mm queue: 1 mm left and 1 mm low
      {1.5, -0.5, 1.5, -0.5, 0, 0},
      {2, 3, 0.5, -2.5, 1.5, 5.5},
      {0, 0, 10, 0, -10.1, 0},  // an adjustment millimetre prints 1.2 % short
  };
  for (const Case& c : cases) {
    const card::Adjustments got =
        card::adjustmentsFromReading(c.right, c.down, c.readRight, c.readDown);
    EXPECT_DOUBLE_EQ(got.right, c.newRight) << c.readRight;
    EXPECT_DOUBLE_EQ(got.down, c.newDown) << c.readDown;
    // The card moves back by what was read, within the rounding.
    EXPECT_NEAR((got.right - c.right) * kPaperPerAdjustment, -c.readRight, 0.06);
    EXPECT_NEAR((got.down - c.down) * kPaperPerAdjustment, -c.readDown, 0.06);
  }
}

TEST(CalibrationCard, AdjustmentTextsAsTheBoxesShowThem) {
  const std::pair<double, std::u32string> cases[] = {{0, U"0"},  {1.5, U"1.5"}, {-0.5, U"-0.5"},
                                                     {2, U"2"},  {-0.04, U"0"}, {10.12, U"10.1"},
                                                     {NAN, U"0"}};
  for (const auto& [mm, text] : cases) EXPECT_EQ(card::adjustmentText(mm), text) << mm;
}

TEST(CalibrationCard, ScaleReadingsAsTyped) {
  const std::pair<std::u32string, std::optional<double>> cases[] = {
      {U"+1.5", 1.5},       {U"\u22120.5", -0.5}, {U"-2", -2},         {U"\uFF0B\uFF11", 1},
      {U"\uFF0D1.5", -1.5}, {U" 0 ", 0},          {U"", std::nullopt}, {U"1mm", std::nullopt},
  };
  for (const auto& [typed, value] : cases)
    EXPECT_EQ(card::readScale(typed), value) << text::toUtf8(typed);
}

// The window's commands: the card goes to the chosen printer as one page at the boxes'
// adjustments; a reading sets the boxes, shows the save button and moves the preview.
TEST(CalibrationCard, WindowPrintsTheCardAndTakesAReading) {
  fixtures::FakeWindow window;
  window.setText(card::TextBox::Right, U"1");
  window.setText(card::TextBox::Down, U"-1");
  window.currentCard.refused = false;
  card::printCalibration(window);
  layout::RecordingSurface expected;
  card::drawCalibrationCard(expected, card::calibrationOnPaper(U"1", U"-1"), U"1", U"-1");
  const auto printed = window.printerSurface.lines();
  EXPECT_EQ(printed, expected.lines());
  ASSERT_FALSE(window.printerSurface.ops().empty());
  EXPECT_EQ(window.printerSurface.ops().back().kind(), layout::RecordingSurface::Kind::EndDoc);
  EXPECT_NE(window.label.find(U"位置合わせの結果を入力"), std::u32string::npos);

  const card::Adjustments after = card::enterReading(window, -1, 1);
  EXPECT_EQ(window.text(card::TextBox::Right), U"2");
  EXPECT_EQ(window.text(card::TextBox::Down), U"-2");
  EXPECT_DOUBLE_EQ(after.right, 2);
  EXPECT_TRUE(window.saveVisible);
  EXPECT_TRUE(window.previewSurface.drawsAnything());
  // Told as done: the label shows it in its text colour, not as a failure.
  EXPECT_EQ(window.label, U"右へ 2、下へ -2 mm にしました");
  EXPECT_TRUE(card::messages::confirms(window.label));
}

// A printer that cannot take the job prints nothing and says why.
TEST(CalibrationCard, WindowSaysWhyThePrinterCannotTakeTheCard) {
  fixtures::FakeWindow window;
  window.problem = U"プリンタがありません";
  card::printCalibration(window);
  EXPECT_FALSE(window.printerSurface.drawsAnything());
  EXPECT_EQ(window.label, U"プリンタがありません");
}
