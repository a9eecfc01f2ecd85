/*
 * Tests that the card-face routines put every glyph and line where the figure table puts it, for
 * the addressee (atena), the sender (sasidasi and sasidasiBook) and the red boxes (yubinwaku).
 * Each test draws onto a RecordingSurface and reads back its glyphs, lines and circles, whose
 * coordinates are millimetres times Target::bai, shifted first by Target::dx and dy. A bai of 56
 * counts as the printer and any other as the preview, which sets the expected point size. Helpers
 * pick a column out of the glyphs by its exact x, so expected positions are computed the same way
 * the drawing code places them.
 */
#include "layout/card_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "layout/recording_surface.h"

using namespace pomeki::layout;
using pomeki::address::AddressEntry;
using Glyph = RecordingSurface::Glyph;

namespace {

// One run of the card as the figures give it, in millimetres.
struct Column {
  // Label passed to SCOPED_TRACE so a failure names the run.
  const char* what;
  std::u32string text;
  // x and top are millimetres before the Target's offset is added.
  double x;
  double top;
  // Millimetres between consecutive characters: along x when horizontal, downward otherwise.
  double step;
  bool horizontal;
  // Expected point size when bai is exactly 56; previewSize is used for any other bai.
  int printerSize;
  int previewSize;
  // Runs default to kMincho; only the postcode rows of the figure table set kPGothic.
  std::u32string_view font = kMincho;
};

}  // namespace

namespace pomeki::layout {

// Lets gtest print a Target parameter in failure output; it sits in pomeki::layout so
// argument-dependent lookup finds it.
void PrintTo(const Target& t, std::ostream* os) {
  *os << "bai " << t.bai << " dx " << t.dx << " dy " << t.dy;
}

}  // namespace pomeki::layout

namespace {

// Checks the glyphs of consecutive runs against the columns, in order, and that nothing else
// was printed.
void expectColumns(const std::vector<Glyph>& glyphs, const std::vector<Column>& columns,
                   const Target& t) {
  // One index runs across all columns, so the columns must be listed in the order the code draws
  // them.
  std::size_t g = 0;
  for (const Column& c : columns) {
    SCOPED_TRACE(c.what);
    for (std::size_t i = 0; i < c.text.size(); ++i, ++g) {
      ASSERT_LT(g, glyphs.size());
      const Glyph& glyph = glyphs[g];
      // Example: address2 has x 75, top 26 and step 6. Its third character (i 2) at Target{56, -4,
      // -4} is expected at y (26 + 12 - 4) × 56 = 1904 and x (75 - 4) × 56 = 3976.
      const double along = c.step * static_cast<double>(i);
      const double xMm = c.x + (c.horizontal ? along : 0) + t.dx;
      const double yMm = c.top + (c.horizontal ? 0 : along) + t.dy;
      EXPECT_EQ(glyph.text, c.text.substr(i, 1)) << "character " << i;
      EXPECT_NEAR(glyph.x, xMm * t.bai, 1e-6) << "character " << i;
      EXPECT_NEAR(glyph.y, yMm * t.bai, 1e-6) << "character " << i;
      // The size is chosen on an exact bai of 56, matching the printer targets of the
      // instantiation below.
      EXPECT_EQ(glyph.fontSize, t.bai == 56 ? c.printerSize : c.previewSize);
      EXPECT_EQ(glyph.fontName, c.font);
    }
  }
  // Catches glyphs drawn beyond the listed columns.
  EXPECT_EQ(g, glyphs.size()) << "more was printed than the columns hold";
}

// Fields in the order name, second name, postcode, address1, address2, as the figure table below
// reads them.
const AddressEntry kAddressee{U"山田太郎", U"花子", U"123-4567", U"東京都千代田区", U"一ノ一"};
// The empty second name still yields a column of six blanks in the sender table.
const AddressEntry kSender{U"佐藤一", U"", U"987-6543", U"大阪市北区", U"梅田三丁目"};

class CardFigures : public ::testing::TestWithParam<Target> {};

TEST_P(CardFigures, AddresseeMatchesTheFigureTable) {
  const Target t = GetParam();
  RecordingSurface surface;

  // In the expected columns, address2 is preceded by blanks, and 花子 is padded so that it ends on
  // the same row as 太郎.
  atena(surface, kAddressee, FontChoice{}, t);

  expectColumns(surface.glyphs(),
                {
                    {"address1", U"東京都千代田区", 85, 26, 6, false, 16, 12},
                    {"address2", U"　　　　　一ノ一", 75, 26, 6, false, 16, 12},
                    {"name", U"山田太郎　様", 55, 34.5, 9.5, false, 26, 19},
                    {"second name", U"　　花子　様", 45, 34.5, 9.5, false, 26, 19},
                    {"postcode", U"1234567", 45.25, 12, 7.25, true, 14, 10, kPGothic},
                },
                t);
}

TEST_P(CardFigures, SenderMatchesTheFigureTable) {
  const Target t = GetParam();
  RecordingSurface surface;

  sasidasi(surface, kSender, FontChoice{}, true, t);

  expectColumns(
      surface.glyphs(),
      {
          {"address1", U"大阪市北区", 33, 54.5, 4.5, false, 12, 9},
          {"address2", U"　梅田三丁目", 28, 54.5, 4.5, false, 12, 9},
          {"name", U"　　　佐藤一", 18, 72, 7, false, 19, 14},
          {"second name (drawn although empty)", U"　　　　　　", 10, 72, 7, false, 19, 14},
          {"postcode", U"9876543", 6.7, 125, 4.2, true, 9, 7, kPGothic},
      },
      t);
}

// One preview target without offset and two printer targets with offsets; the test names become
// preview0, printer1 and printer2.
INSTANTIATE_TEST_SUITE_P(PreviewAndPrinter, CardFigures,
                         ::testing::Values(Target{40, 0, 0}, Target{56, -4, -4},
                                           Target{56, -2, -3}),
                         [](const auto& info) {
                           return std::string(info.param.bai == 40 ? "preview" : "printer") +
                                  std::to_string(info.index);
                         });

// The character counts of the two address lines, the chosen point size, and the size addressSize
// must return.
struct SizeCase {
  std::size_t length1;
  std::size_t length2;
  double chosen;
  double expected;
};

// The length thresholds decide the size on their own. 19 characters give 11 even when 8 was
// chosen, while 18 and 15 characters leave the chosen 12 as it is.
TEST(AddressSize, LaterRulesOverrideEarlierOnes) {
  const SizeCase cases[] = {
      {18, 15, 12, 12},   {19, 0, 12, 11}, {0, 16, 12, 11}, {20, 17, 12, 11}, {21, 0, 12, 10},
      {0, 18, 12, 10},    {0, 20, 12, 9},  {23, 0, 12, 9},  {25, 0, 12, 8},   {0, 22, 12, 8},
      {27, 0, 12, 7},     {0, 24, 12, 7},  {28, 0, 12, 6},  {0, 26, 12, 6},   {40, 0, 12, 6},
      {19, 0, 8, 11},  // absolute: a smaller chosen size is raised
      {0, 0, 10.5, 10.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(addressSize(c.chosen, c.length1, c.length2), c.expected)
        << "L1 " << c.length1 << " L2 " << c.length2 << " S " << c.chosen;
  }
}

// Returns the glyphs drawn at this x, in drawing order. The tolerance only absorbs floating-point
// error, so x must be given in surface units (mm × bai).
std::vector<Glyph> columnAt(const std::vector<Glyph>& glyphs, double x) {
  std::vector<Glyph> out;
  for (const auto& g : glyphs) {
    if (std::abs(g.x - x) < 1e-6) out.push_back(g);
  }
  return out;
}

// A 19-character first address line falls under the 11-point rule of AddressSize.
TEST(Atena, ReducedAddressLinesLeaveTheNamesAndTheNextLayoutAlone) {
  RecordingSurface surface;
  AddressEntry entry = kAddressee;
  entry.address1 = std::u32string(19, U'区');  // rule 1: 11 points
  const FontChoice font;

  atena(surface, entry, font, Target{40, 0, 0});
  sasidasi(surface, kSender, font, true, Target{40, 0, 0});

  const auto glyphs = surface.glyphs();
  EXPECT_EQ(columnAt(glyphs, 85 * 40).front().fontSize, 11);
  // The step is half the point size in millimetres, and the first row sits one step below 20 mm.
  // At 11 points that puts the rows at 25.5 and 31 mm; at 12 they are 26 and 32.
  EXPECT_NEAR(columnAt(glyphs, 85 * 40)[1].y, (20 + 11) * 40, 1e-6);  // step follows the size
  // The name column keeps its preview size of 19, so the reduction touches only the address lines.
  EXPECT_EQ(columnAt(glyphs, 55 * 40).front().fontSize, 19);
  EXPECT_EQ(columnAt(glyphs, 33 * 40).front().fontSize, 9);

  // The next card with short lines is set at the chosen size again.
  RecordingSurface next;
  // A fresh surface and the same FontChoice must give 12 again, so no reduced size carries over to
  // the next card.
  atena(next, kAddressee, font, Target{40, 0, 0});
  EXPECT_EQ(columnAt(next.glyphs(), 85 * 40).front().fontSize, 12);
  EXPECT_NEAR(columnAt(next.glyphs(), 85 * 40)[1].y, (20 + 12) * 40, 1e-6);
}

TEST(Atena, AlignmentAndEmptyFields) {
  struct Case {
    const char* what;
    AddressEntry entry;
    std::u32string address2Column;
    std::u32string nameColumn;
    // An empty string here means the test expects no glyph at that x at all.
    std::u32string secondNameColumn;  // empty: no column at all
    std::u32string postcode;
  };
  // The cases show address2 keeping only its last characters. With address1 港区 (two characters),
  // 一二三四 keeps its last three; with address1 empty, 梅田 keeps only 田.
  const Case cases[] = {
      {"empty address1 leaves one row for address2",
       {U"山", U"", U"123-4567", U"", U"梅田"},
       U"田",
       U"山　様",
       U"",
       U"1234567"},
      {"a longer address2 loses its first characters",
       {U"山", U"", U"", U"港区", U"一二三四"},
       U"二三四",
       U"山　様",
       U"",
       U""},
      {"more than nineteen longer: twenty blanks and all",
       {U"", U"", U"", std::u32string(21, U'区'), U"梅"},
       std::u32string(20, U'　') + U"梅",
       U"　様",
       U"",
       U""},
      {"empty name1 still draws the honorific",
       {U"", U"花子", U"", U"", U""},
       U"　",
       U"　様",
       U"　様",
       U""},
      {"a longer second name loses its first characters",
       {U"山", U"長谷川", U"", U"", U""},
       U"　",
       U"山　様",
       U"川　様",
       U""},
      {"seven digits in a row fill the seven boxes",
       {U"山", U"", U"9008570", U"", U""},
       U"　",
       U"山　様",
       U"",
       U"9008570"},
      {"seven full-width digits too",
       {U"山", U"", U"９００８５７０", U"", U""},
       U"　",
       U"山　様",
       U"",
       U"９００８５７０"},
      {"the separator of any hyphen is skipped",
       {U"山", U"", U"900－8570", U"", U""},
       U"　",
       U"山　様",
       U"",
       U"9008570"},
      {"eight digits in a row lose the fourth, as the separator's place",
       {U"山", U"", U"90085701", U"", U""},
       U"　",
       U"山　様",
       U"",
       U"9005701"},
      {"a short postcode draws what it has",
       {U"山", U"", U"12", U"", U""},
       U"　",
       U"山　様",
       U"",
       U"12"},
  };
  // Each case draws on its own surface at preview scale, so the column x values are millimetres ×
  // 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingSurface surface;

    atena(surface, c.entry, FontChoice{}, Target{40, 0, 0});

    const auto glyphs = surface.glyphs();
    auto text = [](const std::vector<Glyph>& column) {
      std::u32string s;
      for (const auto& g : column) s += g.text;
      return s;
    };
    // At bai 40 the columns are x 75 for address2, 55 for the name and 45 for the second name, as
    // in the figure table.
    EXPECT_EQ(text(columnAt(glyphs, 75 * 40)), c.address2Column);
    EXPECT_EQ(text(columnAt(glyphs, 55 * 40)), c.nameColumn);
    EXPECT_EQ(text(columnAt(glyphs, 45 * 40)), c.secondNameColumn);
    std::u32string postcode;
    for (const auto& g : glyphs) {
      // The postcode is gathered by font, because in the figure table only the postcode run uses
      // kPGothic.
      if (g.fontName == kPGothic) postcode += g.text;
    }
    EXPECT_EQ(postcode, c.postcode);
  }
}

TEST(Atena, FractionalChosenSizeAndBoldReachEveryRun) {
  RecordingSurface surface;
  // A chosen size of 10.5 with bold set, drawn at printer scale.
  const FontChoice font{U"IPA明朝", 10.5F, true};

  atena(surface, kAddressee, font, Target{56, 0, 0});

  const auto glyphs = surface.glyphs();
  const auto address1 = columnAt(glyphs, 85 * 56);
  // At the printer, floor(10.5 × 56 / 40) = floor(14.7) = 14 points.
  EXPECT_EQ(address1[0].fontSize, 14);
  // The step is 5.25 mm, half of the fractional chosen size 10.5 rather than of the rounded 14.
  EXPECT_NEAR(address1[1].y - address1[0].y, 5.25 * 56, 1e-6);
  EXPECT_EQ(address1[0].fontName, U"IPA明朝");
  const auto name = columnAt(glyphs, 55 * 56);
  EXPECT_EQ(name[0].fontSize, 23);  // ff 17
  EXPECT_NEAR(name[1].y - name[0].y, 8.5 * 56, 1e-6);
  // Bold must reach every glyph, the postcode's kPGothic run included.
  for (const auto& g : glyphs) EXPECT_TRUE(g.bold) << "every run, the postcode included";
}

TEST(Sasidasi, NothingAtAllWhenTheSenderIsOff) {
  RecordingSurface surface;

  // With the sender flag false nothing is recorded, not even the boxes.
  sasidasi(surface, kSender, FontChoice{}, false, Target{56, 0, 0});

  EXPECT_TRUE(surface.ops().empty());
}

TEST(Sasidasi, NamesAreSixRowsEndingOnTheSameRow) {
  RecordingSurface surface;
  // The sender's name has eight characters but only six rows.
  const AddressEntry sender{U"一二三四五六七八", U"花子", U"", U"", U""};

  sasidasi(surface, sender, FontChoice{U"ＭＳ 明朝", 10.0F, false}, true, Target{40, 0, 0});

  const auto glyphs = surface.glyphs();
  const auto name = columnAt(glyphs, 18 * 40);
  const auto second = columnAt(glyphs, 10 * 40);
  ASSERT_EQ(name.size(), 6U);
  ASSERT_EQ(second.size(), 6U);
  // The first of six rows shows 三, so the name keeps its last six characters.
  EXPECT_EQ(name[0].text, U"三");
  // 花子 takes the last two rows, ending on the same row as the name.
  EXPECT_EQ(second[4].text, U"花");
  EXPECT_EQ(second[5].text, U"子");
  EXPECT_EQ(name[0].fontSize, 11);                         // floor(1.18 * 10)
  EXPECT_EQ(columnAt(glyphs, 28 * 40).at(0).fontSize, 8);  // floor(0.82 * 10)
}

TEST(Sasidasi, AddressStaysAboveTheSendersPostcodeBoxes) {
  struct Case {
    const char* what;
    std::u32string address1;
    std::u32string address2;
    float size;
    bool kept;  // at the size and places it always had
  };
  // Sixteen characters; substr takes the shorter lines from it.
  const std::u32string sixteen = U"東京都千代田区千代田一丁目一番一";
  const Case cases[] = {
      {"fifteen characters fit", sixteen.substr(0, 15), U"", 12.0F, true},
      {"fourteen and a second line fit", sixteen.substr(0, 14), U"梅田ビル", 12.0F, true},
      {"sixteen characters", sixteen, U"", 12.0F, false},
      {"fifteen and a second line", sixteen.substr(0, 15), U"梅田ビル", 12.0F, false},
      {"twenty characters", sixteen + U"号室二階", U"", 12.0F, false},
      {"twenty and a second line", sixteen + U"号室二階", U"ハイツ", 12.0F, false},
      {"thirty characters", std::u32string(30, U'区'), U"", 12.0F, false},
      {"a large size with ten", sixteen.substr(0, 10), U"", 20.0F, false},
      {"a small size with seventeen", sixteen + U"号", U"", 10.0F, true},
  };
  // Each case runs at preview scale and at a printer target with offset, since the limits are in
  // millimetres.
  for (const Target& t : {Target{40, 0, 0}, Target{56, -4, -4}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (t.bai == 40 ? " (preview)" : " (printer)"));
      RecordingSurface surface;
      const FontChoice font{U"ＭＳ 明朝", c.size, false};

      sasidasi(surface, {U"佐藤", U"", U"987-6543", c.address1, c.address2}, font, true, t);

      const auto glyphs = surface.glyphs();
      // The two sender address columns are at 33 and 28 mm plus dx, as in the figure table.
      const auto first = columnAt(glyphs, (33 + t.dx) * t.bai);
      const auto second = columnAt(glyphs, (28 + t.dx) * t.bai);
      std::u32string firstText;
      std::u32string secondText;
      for (const auto& g : first) firstText += g.text;
      for (const auto& g : second) {
        // Full-width blanks that align the second line are left out of the text compared.
        if (g.text != U"　") secondText += g.text;
      }
      EXPECT_EQ(firstText, c.address1) << "every character is drawn";
      EXPECT_EQ(secondText, c.address2);
      // The expected step at the chosen size is half of floor(0.82 × size) mm. At 12 that is
      // floor(9.84) = 9, giving 4.5 mm, the table's step.
      const double chosenStep = 0.5 * std::floor(0.82 * c.size) * t.bai;
      for (const auto* column : {&first, &second}) {
        if (column->empty() || (column == &second && c.address2.empty())) continue;
        const Glyph& top = column->front();
        // The blanks that align the second line leave no ink.
        const Glyph& last = *std::find_if(column->rbegin(), column->rend(),
                                          [](const Glyph& g) { return g.text != U"　"; });
        // A one-glyph column has no second glyph to measure the step from, so the chosen step
        // stands in.
        const double step = column->size() > 1 ? (*column)[1].y - top.y : chosenStep;
        // Where the columns always started, and a cell of the font's size inside each step.
        EXPECT_NEAR(top.y, (50 + t.dy) * t.bai + step, 1e-6);
        // The test treats fontSize × 20 as the glyph's em in surface units, so each character's
        // cell must fit inside its step.
        EXPECT_LE(top.fontSize * 20, step + 1e-6);
        // 124 mm is the top of the sender postcode boxes that yubinwaku draws.
        EXPECT_LE(last.y + step, (124 + t.dy) * t.bai + 1e-6) << "reaches into the boxes";
        if (c.kept) {
          EXPECT_NEAR(step, chosenStep, 1e-6);
          // Kept columns use the preview size scaled to this target: floor(bai × floor(0.82 ×
          // size) / 40), which is 9 at 40 and 12 at 56 for size 12.
          EXPECT_EQ(top.fontSize,
                    static_cast<int>(std::floor(t.bai * std::floor(0.82 * c.size) / 40)));
        } else {
          // Columns that would reach the boxes are drawn with a smaller step instead of losing
          // characters.
          EXPECT_LT(step, chosenStep);
        }
      }
    }
  }
}

// A book's sender at 〒184-0013 東京都小金井市前原町三丁目, with the names given.
pomeki::address::BookSender bookSender(std::vector<pomeki::address::CardName> names) {
  pomeki::address::BookSender sender;
  sender.present = true;
  // nameCount is advanced after each name, so names fill from slot 0 in the order given.
  for (const auto& name : names) sender.names[sender.nameCount++] = name;
  sender.postcode = U"184-0013";
  sender.address = U"東京都小金井市前原町三丁目";
  sender.building = U"梅田ビル";
  return sender;
}

// The vertical glyphs left of the sender's address columns as columns, right to left, each
// read top to bottom.
std::vector<std::vector<Glyph>> senderNameColumns(const std::vector<Glyph>& glyphs,
                                                  const Target& t) {
  // Only vertical glyphs left of the 28 mm address column are taken as name glyphs.
  std::vector<std::vector<Glyph>> columns;
  for (const Glyph& g : glyphs) {
    if (!g.vertical || g.x >= (28 + t.dx) * t.bai - 1e-6) continue;
    // Glyphs are grouped by x, so each column is identified by its first glyph's x.
    auto column = std::find_if(columns.begin(), columns.end(),
                               [&](const auto& c) { return std::abs(c[0].x - g.x) < 1e-6; });
    if (column == columns.end()) {
      columns.push_back({g});
    } else {
      column->push_back(g);
    }
  }
  // Columns are ordered right to left, as the card reads.
  std::sort(columns.begin(), columns.end(),
            [](const auto& a, const auto& b) { return a[0].x > b[0].x; });
  for (auto& c : columns) {
    // Each column is ordered top to bottom by y, whatever the drawing order was.
    std::sort(c.begin(), c.end(), [](const Glyph& a, const Glyph& b) { return a.y < b.y; });
  }
  return columns;
}

std::u32string textOf(const std::vector<Glyph>& column) {
  std::u32string out;
  for (const Glyph& g : column) out += g.text;
  return out;
}

// Every name glyph's cell inside the room of the five fields' name columns at 12 points (six
// rows of 7 mm below 65 mm, from 3 mm to the first column's right edge at 25 mm), and no two
// columns side by side touching.
void expectInsideTheNameRoom(const std::vector<std::vector<Glyph>>& columns, const Target& t) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    for (const Glyph& g : columns[i]) {
      // The cell's em in surface units is fontSize × 20.
      const double em = g.fontSize * 20.0;
      EXPECT_GE(g.x, (3 + t.dx) * t.bai - 1e-6);
      EXPECT_LE(g.x + em, (25 + t.dx) * t.bai + 1e-6);
      EXPECT_GE(g.y, (72 + t.dy) * t.bai - 1e-6);
      // 114 mm is 72 mm plus six rows of 7 mm, the bottom of the last row.
      EXPECT_LE(g.y + em, (114 + t.dy) * t.bai + 1e-6) << "below the block's last row";
    }
    if (i > 0) {
      // The left neighbour's right edge (x + em) must stay short of the column to its right.
      EXPECT_LT(columns[i][0].x + columns[i][0].fontSize * 20.0, columns[i - 1][0].x);
    }
  }
}

TEST(SasidasiBook, TheWholeNamesAreSetBesideEachOther) {
  using pomeki::address::CardName;
  struct Case {
    const char* what;
    std::vector<CardName> names;
    std::vector<std::u32string> columns;  // right to left
    std::u32string company = {};
    bool organisation = false;
  };
  const Case cases[] = {
      {"a joint name with no family name",
       {{U"長谷川", U"美智子", {}}, {{}, U"健", {}}},
       {U"長谷川美智子", U"健"}},
      {"a joint name of the same family",
       {{U"長谷川", U"美智子", {}}, {U"長谷川", U"健", {}}},
       {U"長谷川美智子", U"健"}},
      {"a joint name of another family",
       {{U"長谷川", U"美智子", {}}, {U"佐々木", U"健", {}}},
       {U"長谷川美智子", U"佐々木健"}},
      {"a name in one piece", {{U"長谷川美智子", {}, {}}}, {U"長谷川美智子"}},
      {"a company beside the name",
       {{U"長谷川", U"美智子", {}}},
       {U"三和商事", U"長谷川美智子"},
       U"三和商事"},
      {"the organisation as the name", {}, {U"三和商事"}, U"三和商事", true},
  };
  const FontChoice font;
  for (const Target& t : {Target{40, 0, 0}, Target{56, -4, -4}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (t.bai == 40 ? " (preview)" : " (printer)"));
      // The book sender gets the case's names; the company and fromOrganisation fields are set
      // only for the last two cases.
      pomeki::address::BookSender sender = bookSender(c.names);
      sender.company = c.company;
      sender.fromOrganisation = c.organisation;
      RecordingSurface book;

      sasidasiBook(book, sender, font, true, t);

      const auto columns = senderNameColumns(book.glyphs(), t);
      std::vector<std::u32string> texts;
      for (const auto& column : columns) texts.push_back(textOf(column));
      EXPECT_EQ(texts, c.columns);
      expectInsideTheNameRoom(columns, t);
      // The given names start on one row: the first of each after its family name.
      const std::size_t last = columns.size() - 1;
      // In the main column, the first given-name character comes right after the family name, at
      // index family.size().
      const std::size_t mainFamily = c.names.empty() ? 0 : c.names[0].family.size();
      if (c.names.size() == 2) {
        // In the joint column, the given name is the tail, so its first character is at size −
        // given.size(). A shared family is not written there.
        const std::size_t jointFamily = columns[last].size() - c.names[1].given.size();
        EXPECT_NEAR(columns[last][jointFamily].y, columns[last - 1][mainFamily].y, 1e-6);
      }
      // The address and the postcode as the five fields' sender sets them.
      RecordingSurface fields;
      // The same postcode and address drawn by sasidasi with empty names give the reference for
      // everything except the name columns.
      sasidasi(fields, {U"", U"", sender.postcode, sender.address, sender.building}, font, true, t);
      // Strips vertical glyphs left of 28 mm, the name columns, so that only address and postcode
      // glyphs are compared.
      auto notNames = [&](std::vector<Glyph> glyphs) {
        std::erase_if(
            glyphs, [&](const Glyph& g) { return g.vertical && g.x < (28 + t.dx) * t.bai - 1e-6; });
        return glyphs;
      };
      const auto expected = notNames(fields.glyphs());
      const auto got = notNames(book.glyphs());
      ASSERT_EQ(got.size(), expected.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-6);
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-6);
        EXPECT_EQ(got[i].fontSize, expected[i].fontSize);
      }
    }
  }
}

TEST(SasidasiBook, LongNamesShrinkRatherThanLoseCharacters) {
  using pomeki::address::CardName;
  struct Case {
    const char* what;
    std::vector<CardName> names;
    bool shrinks;
  };
  const Case cases[] = {
      {"short names at the five fields' size", {{U"佐藤", U"一", {}}, {{}, U"花子", {}}}, false},
      {"a family and a given name longer than six rows",
       {{U"長谷川", U"美智子", {}}, {{}, U"健", {}}},
       true},
      {"long names and four joint names",
       {{U"勅使河原", U"真理子衣", {}},
        {U"佐々木", U"健太郎之介", {}},
        {{}, U"さくら", {}},
        {U"小鳥遊", U"翼", {}},
        {U"勅使河原", U"一", {}}},
       true},
  };
  for (const Target& t : {Target{40, 0, 0}, Target{56, -4, -4}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (t.bai == 40 ? " (preview)" : " (printer)"));
      RecordingSurface surface;

      sasidasiBook(surface, bookSender(c.names), FontChoice{}, true, t);

      const auto columns = senderNameColumns(surface.glyphs(), t);
      ASSERT_EQ(columns.size(), c.names.size());
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto& name = c.names[i];
        // A joint name with no family name, or with the main name's family, is drawn as its given
        // name alone.
        const bool shared = i > 0 && (name.family.empty() || name.family == c.names[0].family);
        EXPECT_EQ(textOf(columns[i]), (shared ? U"" : name.family) + name.given);
      }
      expectInsideTheNameRoom(columns, t);
      // The five-field name size scaled to the target: 14 at bai 40 and floor(56 × 14 / 40) = 19
      // at 56.
      const int fiveFieldSize = static_cast<int>(std::floor(t.bai * 14 / 40));  // floor(1.18 * 12)
      if (c.shrinks) {
        EXPECT_LT(columns[0][0].fontSize, fiveFieldSize);
      } else {
        EXPECT_EQ(columns[0][0].fontSize, fiveFieldSize);
      }
    }
  }
}

TEST(SasidasiBook, NothingAtAllWhenTheSenderIsOff) {
  RecordingSurface surface;

  // The sender flag is false, so nothing at all is recorded.
  sasidasiBook(surface, bookSender({{U"長谷川", U"美智子", {}}}), FontChoice{}, false,
               Target{56, 0, 0});

  EXPECT_TRUE(surface.ops().empty());
}

TEST(Yubinwaku, BoxesCornerRectangleAndCircleInRed) {
  RecordingSurface surface;

  // Drawn at 40 surface units per millimetre.
  yubinwaku(surface, 40);

  const auto& ops = surface.ops();
  // 14 boxes of four lines, four lines for the corner rectangle and one circle make 61 operations.
  ASSERT_EQ(ops.size(), 14U * 4U + 4U + 1U);
  using Kind = RecordingSurface::Kind;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    // All 60 lines come before the circle.
    EXPECT_EQ(ops[i].kind(), i < 60 ? Kind::Line : Kind::Circle) << i;
  }
  const auto lines = surface.lines();
  const auto circles = surface.circles();
  ASSERT_EQ(lines.size(), 60U);
  ASSERT_EQ(circles.size(), 1U);
  auto line = [](double x1, double y1, double x2, double y2) {
    // Expected points are given in millimetres and scaled by 40, the factor passed to yubinwaku.
    return std::array<double, 4>{x1 * 40, y1 * 40, x2 * 40, y2 * 40};
  };
  auto at = [&](std::size_t i) {
    return std::array<double, 4>{lines[i].from.x, lines[i].from.y, lines[i].to.x, lines[i].to.y};
  };
  // The rightmost addressee box: right side down, top right to left, left side down, bottom
  // right to left.
  EXPECT_EQ(at(0), line(92, 11, 92, 19));
  EXPECT_EQ(at(1), line(92, 11, 86, 11));
  EXPECT_EQ(at(2), line(86, 11, 86, 19));
  EXPECT_EQ(at(3), line(92, 19, 86, 19));
  // The leftmost addressee box.
  EXPECT_EQ(at(24), line(50, 11, 50, 19));
  // Box seven's lines start at index 24, seven boxes after the first.
  EXPECT_EQ(at(26), line(44, 11, 44, 19));
  // The rightmost and the two leftmost sender boxes: neighbours share a side.
  EXPECT_EQ(at(28), line(35, 124, 35, 130));
  EXPECT_EQ(at(30), line(31, 124, 31, 130));
  EXPECT_EQ(at(48), line(15, 124, 15, 130));
  EXPECT_EQ(at(50), line(11, 124, 11, 130));
  // Neighbouring sender boxes both draw the side they share, so the same line at x 11 appears at
  // indexes 50 and 52.
  EXPECT_EQ(at(52), line(11, 124, 11, 130));
  EXPECT_EQ(at(54), line(7, 124, 7, 130));
  // The corner rectangle.
  EXPECT_EQ(at(56), line(28, 6, 28, 31));
  EXPECT_EQ(at(57), line(28, 6, 8, 6));
  EXPECT_EQ(at(58), line(28, 31, 8, 31));
  EXPECT_EQ(at(59), line(8, 6, 8, 31));
  const CircleRecord& circle = circles[0];
  // Centre at (18, 45) mm with a radius of 10 mm, at 40 units per millimetre.
  EXPECT_EQ((std::array<double, 3>{circle.centre.x, circle.centre.y, circle.radius}),
            (std::array<double, 3>{18 * 40, 45 * 40, 10 * 40}));

  auto expectInsideThePanel = [](double left, double top, double right, double bottom, Rgb colour) {
    EXPECT_EQ(colour, kRed);
    // 4000 × 5880 is 100 × 147 mm at 40 units per millimetre.
    EXPECT_TRUE(left >= 0 && top >= 0 && right <= 4000 && bottom <= 5880) << "inside the panel";
  };
  for (const LineRecord& l : lines) {
    expectInsideThePanel(std::min(l.from.x, l.to.x), std::min(l.from.y, l.to.y),
                         std::max(l.from.x, l.to.x), std::max(l.from.y, l.to.y), l.colour);
  }
  expectInsideThePanel(circle.centre.x - circle.radius, circle.centre.y - circle.radius,
                       circle.centre.x + circle.radius, circle.centre.y + circle.radius,
                       circle.colour);
}

TEST(Yubinwaku, DrawingTwiceAddsTheSameLinesAndErasesNothing) {
  RecordingSurface surface;
  // A glyph recorded first shows that drawing the boxes leaves earlier operations in place.
  surface.Print(U"x");

  yubinwaku(surface, 40);
  yubinwaku(surface, 40);

  const auto& ops = surface.ops();
  // One glyph plus two full sets of 61 box operations.
  ASSERT_EQ(ops.size(), 1U + 2U * 61U);
  EXPECT_EQ(surface.text(ops[0]), U"x");
  // The second call's operations repeat the first call's one for one.
  for (std::size_t i = 1; i <= 61; ++i) EXPECT_EQ(ops[i], ops[i + 61]) << i;
}

}  // namespace
