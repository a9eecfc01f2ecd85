#include <gtest/gtest.h>

#include "card/commands.h"
#include "fake_window.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using Kind = layout::RecordingSurface::Kind;

namespace {

// A heading, a sender and five addressees.
FakeWindow withFiveAddressees() {
  FakeWindow window;
  window.entries = {U"-001,h", U"000,差出人,,987-6543,大阪,北区"};
  const std::u32string names[] = {U"一郎", U"二郎", U"三郎", U"四郎", U"五郎"};
  for (int i = 0; i < 5; ++i) {
    window.entries.push_back(U"00" + std::u32string(1, U'1' + i) + U"," + names[i] +
                             U",,123-4567,東京,港区");
  }
  window.texts[4] = U"5";
  return window;
}

std::size_t count(const layout::RecordingSurface& surface, Kind kind) {
  std::size_t n = 0;
  for (const auto& op : surface.ops()) n += op.kind == kind ? 1 : 0;
  return n;
}

// The names printed on each page, in order.
std::vector<std::u32string> pageNames(const layout::RecordingSurface& surface) {
  std::vector<std::u32string> pages(1);
  double nameX = 0;
  for (const auto& op : surface.ops()) {
    if (op.kind == Kind::NewPage) pages.emplace_back();
    if (op.kind == Kind::CurrentX) nameX = op.a;
    if (op.kind == Kind::Print && nameX == (55 - 4) * 56 && surface.text(op) != U"　" &&
        surface.text(op) != U"様") {
      pages.back() += surface.text(op);
    }
  }
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

TEST(PrintCurrentCard, AddresseeThenSenderWithTheAdjustmentsAndNoRefresh) {
  FakeWindow window = withFiveAddressees();
  window.selectEntry(2);
  card::kosin(window);
  window.selectEntry(3);  // not refreshed: the card still holds entry 2
  window.texts[1] = U"2";
  window.texts[2] = U"1";

  card::printCurrentCard(window);

  const auto glyphs = window.printerSurface.glyphs();
  ASSERT_FALSE(glyphs.empty());
  EXPECT_EQ(glyphs.front().text, U"東");  // addressee's address1 first
  EXPECT_DOUBLE_EQ(glyphs.front().x, (85 + 2 - 4) * 56.0);
  EXPECT_DOUBLE_EQ(glyphs.front().y, (26 + 1 - 4) * 56.0);
  EXPECT_EQ(glyphs.back().fontName, layout::kPGothic);  // the sender's postcode last
  EXPECT_NEAR(glyphs.back().y, (125 + 1 - 4) * 56.0, 1e-6);
  EXPECT_EQ(window.printerSurface.ops().back().kind, Kind::EndDoc);
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 0U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"一郎");
}

TEST(PrintCurrentCard, BeforeAnyFileItPrintsTheEmptyCard) {
  FakeWindow window;

  card::printCurrentCard(window);

  std::u32string printed;
  for (const auto& g : window.printerSurface.glyphs()) printed += g.text;
  EXPECT_EQ(printed.find_first_not_of(U"　"), printed.find(U"様"));
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
}

TEST(PrintRange, OnePagePerAddresseeAndTheLastOneShown) {
  FakeWindow window = withFiveAddressees();
  window.texts[3] = U"2";
  window.texts[4] = U"4";

  card::printRange(window);

  EXPECT_EQ(pageNames(window.printerSurface),
            (std::vector<std::u32string>{U"二郎", U"三郎", U"四郎"}));
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 3U);
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
  EXPECT_EQ(window.printerSurface.ops().back().kind, Kind::EndDoc);
  EXPECT_EQ(window.selected, 5);
  EXPECT_EQ(window.currentCard.addressee.name1, U"四郎");
  EXPECT_NE(window.previewSurface.glyphs().size(), 0U) << "the preview follows the job";
}

TEST(PrintRange, RefusedRangesEmptyTheBoxesTheyName) {
  struct Case {
    std::u32string start, end, startAfter, endAfter;
  };
  const Case cases[] = {
      {U"1", U"0", U"", U""},     // end before start: both
      {U"0", U"3", U"", U"3"},    // start below 1
      {U"abc", U"3", U"", U"3"},  // letters read as 0
      {U"1", U"6", U"1", U""},    // past the last addressee
      {U"-2", U"-1", U"", U"-1"},
  };
  for (const auto& c : cases) {
    FakeWindow window = withFiveAddressees();
    window.texts[3] = c.start;
    window.texts[4] = c.end;

    card::printRange(window);

    EXPECT_EQ(window.texts[3], c.startAfter);
    EXPECT_EQ(window.texts[4], c.endAfter);
    EXPECT_TRUE(window.printerSurface.ops().empty());
    EXPECT_TRUE(window.previewSurface.ops().empty());
  }
}

TEST(PrintRange, FractionalNumbersStepByOneFromTheStartAsRead) {
  FakeWindow window = withFiveAddressees();
  window.texts[3] = U"1.5";
  window.texts[4] = U"3";

  card::printRange(window);

  // i = 1.5 and 2.5: entries 3 (2.5 rounded) and 4 (3.5 rounded)
  EXPECT_EQ(pageNames(window.printerSurface), (std::vector<std::u32string>{U"二郎", U"三郎"}));
}

TEST(PrintRange, AdjustmentsShiftEveryPosition) {
  FakeWindow at0 = withFiveAddressees();
  FakeWindow shifted = withFiveAddressees();
  shifted.texts[1] = U"2";
  shifted.texts[2] = U"1";

  card::printRange(at0);
  card::printRange(shifted);

  const auto a = at0.printerSurface.glyphs();
  const auto b = shifted.printerSurface.glyphs();
  ASSERT_EQ(a.size(), b.size());
  ASSERT_FALSE(a.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(b[i].x - a[i].x, 2 * 56.0, 1e-6);
    EXPECT_NEAR(b[i].y - a[i].y, 1 * 56.0, 1e-6);
  }
}

TEST(PrintRange, SenderOffPrintsOnlyTheAddressee) {
  FakeWindow window = withFiveAddressees();
  window.setOption(card::Option::SenderOff, true);

  card::printRange(window);

  for (const auto& g : window.printerSurface.glyphs()) EXPECT_GE(g.x, (38 - 4) * 56.0);
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 5U);
}

TEST(PrintRange, ARefusedLineGetsNoPageAndIsNamedAfterTheJob) {
  FakeWindow window = withFiveAddressees();
  window.entries[3] = U"002,a,b,c,d,e,f";  // addressee 2
  window.entries[5] = U"004,a,b,c,d,e,f";  // addressee 4

  card::printRange(window);

  EXPECT_EQ(pageNames(window.printerSurface),
            (std::vector<std::u32string>{U"一郎", U"三郎", U"五郎"}));
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 3U);
  EXPECT_EQ(window.label, U"項目数が多すぎて印刷しなかった宛名: 2, 4");
}

TEST(PrintRange, ARefusedSenderLinePrintsNothing) {
  FakeWindow window = withFiveAddressees();
  window.entries[1] = U"000,a,b,c,d,e,f";

  card::printRange(window);

  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 0U);
  EXPECT_EQ(count(window.printerSurface, Kind::Print), 0U);
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
  EXPECT_NE(window.label.find(U"差出人"), std::u32string::npos);
}

TEST(Printing, APrinterProblemIsShownAndNothingIsDrawn) {
  FakeWindow window = withFiveAddressees();
  window.problem = U"プリンタがありません";

  card::printRange(window);
  EXPECT_EQ(window.label, U"プリンタがありません");
  window.label.clear();
  card::printCurrentCard(window);

  EXPECT_EQ(window.label, U"プリンタがありません");
  EXPECT_TRUE(window.printerSurface.ops().empty());
  EXPECT_EQ(window.texts[3], U"1");
  EXPECT_EQ(window.texts[4], U"5");
}

}  // namespace
