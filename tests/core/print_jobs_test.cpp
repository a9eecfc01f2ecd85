/*
 * Runs the window's print commands against a FakeWindow whose printer and preview are recording
 * surfaces, so each test reads back the drawn glyphs, the page breaks and the job ends. Printing
 * one card uses the card last loaded by card::kosin. Printing a range reads the first and last
 * addressee numbers from text boxes 3 and 4. Boxes 1 and 2 hold the right and down adjustments in
 * millimetres. Outcomes are written to window.label, and questions about cards partly off the
 * postcard go to window.questions, where window.answer answers them. Two helpers build a
 * five-addressee list and read back the names printed on each page.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "fake_window.h"
#include "postcode/table_builder.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using Kind = layout::RecordingSurface::Kind;

namespace {

// A heading, a sender and five addressees.
FakeWindow withFiveAddressees() {
  FakeWindow window;
  // Index 0 is the heading and index 1 the sender, so addressee n sits at index n + 1. Later tests
  // rely on this when they overwrite entries[3] for addressee 2.
  window.entries = fixtures::entriesOf({U"-001,h", U"000,差出人,,987-6543,大阪,北区"});
  const std::u32string names[] = {U"一郎", U"二郎", U"三郎", U"四郎", U"五郎"};
  for (int i = 0; i < 5; ++i) {
    // Adding i to U'1' gives the number's last digit; for example, i = 0 builds
    // "001,一郎,,123-4567,東京,港区".
    window.entries.push_back(U"00" + std::u32string(1, U'1' + i) + U"," + names[i] +
                             U",,123-4567,東京,港区");
  }
  // Box 4 is the range's last addressee, so a range reaches all five.
  window.texts[4] = U"5";
  return window;
}

// Counts recorded operations of one kind; the tests use it for pages (NewPage), jobs (EndDoc) and
// drawn strings (Print).
std::size_t count(const layout::RecordingSurface& surface, Kind kind) {
  std::size_t n = 0;
  for (const auto& op : surface.ops()) n += op.kind() == kind ? 1 : 0;
  return n;
}

// The names printed on each page, in order.
std::vector<std::u32string> pageNames(const layout::RecordingSurface& surface) {
  // Starts with one entry so that text drawn before the first NewPage has a page to go to; each
  // NewPage opens the next entry.
  std::vector<std::u32string> pages(1);
  double nameX = 0;
  for (const auto& op : surface.ops()) {
    if (op.kind() == Kind::NewPage) pages.emplace_back();
    // Print operations are matched against the most recent CurrentX, so the last x position set is
    // kept.
    if (op.kind() == Kind::CurrentX) nameX = op.as<layout::recorded::CurrentX>().twips;
    // Only strings at x = (55 − 4) × 56 = 2856 twips are taken as the addressee's name column.
    // Full-width blanks and 様 are left out so that only the name's characters remain.
    if (op.kind() == Kind::Print && nameX == (55 - 4) * 56 && surface.text(op) != U"　" &&
        surface.text(op) != U"様") {
      pages.back() += surface.text(op);
    }
  }
  // A NewPage after the last card leaves an empty entry, which is dropped here so the list has one
  // entry per card.
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

// Boxes 1 and 2 shift the card 2 mm right and 1 mm down. The card printed is the one loaded by the
// last refresh, not the entry selected afterwards.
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
  // x = (85 + 2 − 4) × 56 = 83 × 56 = 4648 twips: the layout position plus the right adjustment,
  // less 4.
  EXPECT_DOUBLE_EQ(glyphs.front().x, (85 + 2 - 4) * 56.0);
  // y = (26 + 1 − 4) × 56 = 23 × 56 = 1288 twips.
  EXPECT_DOUBLE_EQ(glyphs.front().y, (26 + 1 - 4) * 56.0);
  EXPECT_EQ(glyphs.back().fontName, layout::kPGothic);  // the sender's postcode last
  // y = (125 + 1 − 4) × 56 = 6832 twips.
  EXPECT_NEAR(glyphs.back().y, (125 + 1 - 4) * 56.0, 1e-6);
  EXPECT_EQ(window.printerSurface.ops().back().kind(), Kind::EndDoc);
  // A single card draws no NewPage; the job only ends.
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 0U);
  // Printing did not load the selected entry 3 into the card.
  EXPECT_EQ(window.currentCard.addressee.name1, U"一郎");
}

// With no list loaded, the empty card still prints: only full-width blanks come before 様, and one
// job is ended.
TEST(PrintCurrentCard, BeforeAnyFileItPrintsTheEmptyCard) {
  FakeWindow window;

  card::printCurrentCard(window);

  std::u32string printed;
  for (const auto& g : window.printerSurface.glyphs()) printed += g.text;
  EXPECT_EQ(printed.find_first_not_of(U"　"), printed.find(U"様"));
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
}

// The range covers addressees 2 to 4.
TEST(PrintRange, OnePagePerAddresseeAndTheLastOneShown) {
  FakeWindow window = withFiveAddressees();
  window.texts[3] = U"2";
  window.texts[4] = U"4";

  card::printRange(window);

  EXPECT_EQ(pageNames(window.printerSurface),
            (std::vector<std::u32string>{U"二郎", U"三郎", U"四郎"}));
  // One NewPage is drawn per card, and the job is ended once, as its last operation.
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 3U);
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
  EXPECT_EQ(window.printerSurface.ops().back().kind(), Kind::EndDoc);
  // After the job the window selects entry 5, which is addressee 4 (number + 1), and the card
  // shows that addressee.
  EXPECT_EQ(window.selected, 5);
  EXPECT_EQ(window.currentCard.addressee.name1, U"四郎");
  EXPECT_NE(window.previewSurface.glyphs().size(), 0U) << "the preview follows the job";
}

// Each case gives the two boxes' texts and what they hold afterwards. An empty text means the box
// was cleared because it names part of the fault.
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

    // The range is refused before anything is drawn on the printer or the preview.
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

// The same list is printed twice, once without adjustment and once with right 2 and down 1.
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
  // Glyph by glyph, right 2 moves x by 2 × 56 = 112 twips and down 1 moves y by 56 twips.
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(b[i].x - a[i].x, 2 * 56.0, 1e-6);
    EXPECT_NEAR(b[i].y - a[i].y, 1 * 56.0, 1e-6);
  }
}

TEST(PrintRange, SenderOffPrintsOnlyTheAddressee) {
  FakeWindow window = withFiveAddressees();
  window.setOption(card::Option::SenderOff, true);

  card::printRange(window);

  // With the sender off, no glyph lies left of (38 − 4) × 56 = 1904 twips, and all five cards
  // still get pages.
  for (const auto& g : window.printerSurface.glyphs()) EXPECT_GE(g.x, (38 - 4) * 56.0);
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 5U);
}

TEST(PrintRange, ARefusedLineGetsNoPageAndIsNamedAfterTheJob) {
  FakeWindow window = withFiveAddressees();
  // Six commas give the line too many fields, so addressees 2 and 4 are refused.
  window.entries[3].text = U"002,a,b,c,d,e,f";  // addressee 2
  window.entries[5].text = U"004,a,b,c,d,e,f";  // addressee 4

  card::printRange(window);

  EXPECT_EQ(pageNames(window.printerSurface),
            (std::vector<std::u32string>{U"一郎", U"三郎", U"五郎"}));
  // Only addressees 1, 3 and 5 get pages.
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 3U);
  // The label counts the cards sent, then names the refused addressees by number.
  EXPECT_EQ(window.label,
            U"3枚を TestPrinter に送りました\n項目数が多すぎて印刷しなかった宛名: 2, 4");
}

TEST(PrintCurrentCard, SaysWhatWasSentAndKeepsTheEarlierMessage) {
  FakeWindow window = withFiveAddressees();
  window.selectEntry(2);
  card::kosin(window);
  // A message already in the label, such as one left by loading the list.
  window.label = U"3 行目に読めない文字（�）があります";

  card::printCurrentCard(window);
  // The news of the job is added on a new line below the earlier message.
  EXPECT_EQ(window.label, U"3 行目に読めない文字（�）があります\n1枚を TestPrinter に送りました");

  // The same card again: the line about the earlier job gives way to the new one.
  card::printCurrentCard(window);
  // The second job's line takes the place of the first job's line rather than adding a second one.
  EXPECT_EQ(window.label, U"3 行目に読めない文字（�）があります\n1枚を TestPrinter に送りました");

  // The next refresh clears it, as every message.
  card::kosin(window);
  EXPECT_EQ(window.label, U"");
}

TEST(Printing, APostcodeOfAnotherShapeIsSaidAfterTheJobAndTheCardPrints) {
  FakeWindow window = withFiveAddressees();
  // A five-digit postcode and an empty one are warned about; seven digits without a hyphen are
  // not.
  window.entries[2].text = U"001,一郎,,90085,東京,港区";
  window.entries[3].text = U"002,二郎,,,東京,港区";
  window.entries[4].text = U"003,三郎,,9008570,東京,港区";  // seven in a row are fine

  card::printRange(window);

  // Every card still prints; the warnings come only after the job.
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 5U);
  EXPECT_EQ(window.label,
            U"5枚を TestPrinter に送りました\n"
            U"郵便番号が「123-4567」の形でないまま印刷した宛名: 1, 2");

  // One card: said once however often it is printed, after the earlier message.
  window.selectEntry(2);
  card::kosin(window);
  window.label = U"3 行目に読めない文字（�）があります";
  card::printCurrentCard(window);
  card::printCurrentCard(window);
  // The card's postcode warning follows the job line once, although the card printed twice.
  EXPECT_EQ(window.label,
            U"3 行目に読めない文字（�）があります\n1枚を TestPrinter に送りました\n"
            U"郵便番号が「123-4567」の形ではありません（印刷しました。確かめてください）");
}

TEST(Printing, APostcodeTheAddressDoesNotHaveIsSaidAfterTheJobAndTheCardPrints) {
  postcode::TableBuilder builder;
  // A one-area table whose only code, 1060032, is for 港区 六本木.
  builder.add({1060032, 13, "港区", "六本木", ""});
  std::string error;
  const auto table = postcode::Table::fromBytes(builder.bytes(), error);
  ASSERT_TRUE(table) << error;
  FakeWindow window = withFiveAddressees();
  // The window borrows the table, which lives in this test's scope.
  window.postcodeTable = table.get();
  window.entries[2].text = U"001,一郎,,123-4567,東京都港区六本木6-10-1,";

  window.selectEntry(2);
  card::kosin(window);
  card::printCurrentCard(window);
  card::printCurrentCard(window);

  // Printed both times, and said once.
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 2U);
  // The address leads the check to 106-0032, which is named alongside the missing 123-4567.
  EXPECT_EQ(window.label,
            U"1枚を TestPrinter に送りました\n"
            U"郵便番号 123-4567 はありません。住所からは 106-0032");
}

// News of a job takes the place of the line it answers, wherever that line is; other news, or
// news whose line is gone, comes on a line of its own.
TEST(JobNews, ReplacesItsLineOrIsAdded) {
  const struct {
    std::u32string message, replaced, news, expected;
  } cases[] = {
      {U"a\n確かめています\nb", U"確かめています", U"印刷待ち", U"a\n印刷待ち\nb"},
      {U"確かめています", U"確かめています", U"印刷待ち", U"印刷待ち"},
      {U"a\nb", U"確かめています", U"印刷待ち", U"a\nb\n印刷待ち"},
      {U"a", U"", U"中止", U"a\n中止"},
      {U"", U"確かめています", U"印刷待ち", U"印刷待ち"},
      {U"確かめています。まだ", U"確かめています", U"印刷待ち", U"確かめています。まだ\n印刷待ち"},
  };
  // Only a whole line equal to the replaced text is replaced. A line that merely starts with it,
  // as in the last case, stays, and the news is appended. An empty replaced text always appends,
  // and an empty message yields the news alone.
  for (const auto& c : cases) {
    EXPECT_EQ(card::messages::replacedLine(c.message, c.replaced, c.news), c.expected)
        << text::toUtf8(c.message);
  }
}

TEST(PrintRange, ARefusedSenderLinePrintsNothing) {
  FakeWindow window = withFiveAddressees();
  // The sender line with six commas is refused.
  window.entries[1].text = U"000,a,b,c,d,e,f";

  card::printRange(window);

  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 0U);
  EXPECT_EQ(count(window.printerSurface, Kind::Print), 0U);
  // The job is still started and ended although nothing is drawn, and the label names the sender.
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
  EXPECT_NE(window.label.find(U"差出人"), std::u32string::npos);
}

TEST(Printing, APrinterProblemIsShownAndNothingIsDrawn) {
  FakeWindow window = withFiveAddressees();
  // The fake printer reports this problem instead of printing.
  window.problem = U"プリンタがありません";

  card::printRange(window);
  EXPECT_EQ(window.label, U"プリンタがありません");
  // The label is cleared so that the next check shows printCurrentCard writing the problem itself.
  window.label.clear();
  card::printCurrentCard(window);

  EXPECT_EQ(window.label, U"プリンタがありません");
  EXPECT_TRUE(window.printerSurface.ops().empty());
  // The range boxes are left as they were.
  EXPECT_EQ(window.texts[3], U"1");
  EXPECT_EQ(window.texts[4], U"5");
}

}  // namespace

// Adjustments, as typed in the 右へ and 下へ boxes, and how much of the card's ink they leave on
// the postcard.
enum class Lands { Wholly, Partly, Nowhere };

// The name is used as the instance's test name; right and down are the texts typed into boxes 1
// and 2, and lands is the expected outcome.
struct Adjustment {
  const char* name;
  std::u32string right;
  std::u32string down;
  Lands lands;
};

// gtest calls this to print a parameter; only the name is shown.
void PrintTo(const Adjustment& a, std::ostream* os) { *os << a.name; }

class OffSheet : public ::testing::TestWithParam<Adjustment> {};

const Adjustment kAdjustments[] = {
    {"RightSevenHundred", U"700", U"0", Lands::Nowhere},
    {"DownThousand", U"0", U"1000", Lands::Nowhere},
    {"BothFar", U"700", U"1000", Lands::Nowhere},
    {"LeftFar", U"-200", U"0", Lands::Nowhere},
    {"UpFar", U"0", U"-300", Lands::Nowhere},
    {"Design", U"0", U"0", Lands::Wholly},
    {"RightThirty", U"30", U"0", Lands::Partly},  // the address columns past the right edge
    {"RightNinety", U"90", U"0", Lands::Partly},
    {"UpHundredTwenty", U"0", U"-120", Lands::Partly},
};

// The name generator gives each instance the adjustment's name.
INSTANTIATE_TEST_SUITE_P(Adjustments, OffSheet, ::testing::ValuesIn(kAdjustments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(OffSheet, OneCardPartlyOffIsSentOnlyWhenTheUserSaysYes) {
  // Every adjustment is tried with the answer no and then yes.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    FakeWindow window = withFiveAddressees();
    window.selectEntry(2);
    card::kosin(window);
    window.texts[1] = GetParam().right;
    window.texts[2] = GetParam().down;
    window.answer = yes;

    card::printCurrentCard(window);

    switch (GetParam().lands) {
      case Lands::Wholly:
        // A card that lands whole asks nothing and prints.
        EXPECT_TRUE(window.questions.empty());
        EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
        EXPECT_EQ(window.label, U"1枚を TestPrinter に送りました");
        break;
      case Lands::Partly:
        // Exactly one question is asked, naming the millimetre ranges within which the whole card
        // would land.
        ASSERT_EQ(window.questions.size(), 1U);
        EXPECT_NE(window.questions[0].find(U" mm の間なら載ります"), std::u32string::npos)
            << "names the range where all of it lands";
        if (yes) {
          EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U);
          EXPECT_EQ(window.label, U"1枚を TestPrinter に送りました");
        } else {
          EXPECT_TRUE(window.printerSurface.ops().empty()) << "no job at all";
          // Answering no sends no job, and the label starts with the reason followed by the ranges
          // after "右へ ".
          EXPECT_EQ(window.label.find(U"はがきからはみ出すため印刷しません\n右へ "), 0U)
              << text::toUtf8(window.label);
        }
        break;
      case Lands::Nowhere:
        EXPECT_TRUE(window.questions.empty()) << "a blank postcard is never worth asking about";
        EXPECT_TRUE(window.printerSurface.ops().empty()) << "no job at all";
        EXPECT_EQ(window.label.find(U"はがきの外に出るため印刷しません\n右へ "), 0U)
            << text::toUtf8(window.label);
        break;
    }
  }
}

TEST_P(OffSheet, ARangeAsksOnceAndSkipsTheCardsThatWouldNotLandWhole) {
  // The range uses the same adjustments for all five cards, so all of them share one outcome.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    FakeWindow window = withFiveAddressees();
    window.texts[1] = GetParam().right;
    window.texts[2] = GetParam().down;
    window.answer = yes;

    card::printRange(window);

    const bool printed =
        GetParam().lands == Lands::Wholly || (GetParam().lands == Lands::Partly && yes);
    // At most one question is asked for the whole range, never one per card.
    EXPECT_EQ(window.questions.size(), GetParam().lands == Lands::Partly ? 1U : 0U);
    if (printed) {
      EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 5U);
      EXPECT_EQ(window.label, U"5枚を TestPrinter に送りました");
      continue;
    }
    // When no card prints, nothing is drawn and the label names every addressee, 1 to 5, followed
    // by the ranges.
    EXPECT_EQ(count(window.printerSurface, Kind::Print), 0U) << "no page, so no job";
    const std::u32string why =
        GetParam().lands == Lands::Partly
            ? U"はがきからはみ出すため印刷しなかった宛名: 1, 2, 3, 4, 5\n右へ "
            : U"はがきの外に出るため印刷しなかった宛名: 1, 2, 3, 4, 5\n右へ ";
    EXPECT_EQ(window.label.find(why), 0U) << text::toUtf8(window.label);
  }
}

// Ink within the card but past the printable area of a printer whose area ends 3, 4, 3 and 5 mm
// from the left, top, right and bottom edges: printed, with a warning per card. At 下へ 17 the
// sender's postcode digits (9-point cells from 125 + 13 layout millimetres) end at
// 4 + 138 × 56 / 56.69 + 3.18 = 143.49 mm, half a millimetre past the area's bottom at 143.
TEST(OutsidePrintable, EachCardIsWarnedOfByHowFarItsInkReachesPast) {
  FakeWindow window = withFiveAddressees();
  window.area = card::printerArea(100, 148, 3, 4, 3, 5);
  // Box 4 set to 2 limits the range to addressees 1 and 2.
  window.texts[2] = U"17";
  window.texts[4] = U"2";

  card::printRange(window);

  // Ink past the printable area is not asked about; the card prints and a warning line is added
  // per card.
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(count(window.printerSurface, Kind::NewPage), 2U);
  EXPECT_EQ(window.label,
            U"1: 印刷できる範囲から下へ 0.5 mm はみ出します\n"
            U"2: 印刷できる範囲から下へ 0.5 mm はみ出します\n"
            U"（プリンタによっては欠けて印刷されます）\n"
            U"2枚を TestPrinter に送りました");

  // On a PDF file's sheet, which takes ink everywhere, the same card says nothing.
  FakeWindow file = withFiveAddressees();
  file.texts[2] = U"17";
  file.selectEntry(2);
  card::kosin(file);
  card::printCurrentCard(file);
  EXPECT_EQ(file.label, U"1枚を TestPrinter に送りました");
}

// Right 700 puts the card nowhere on the postcard, so the label names the ranges that would fit.
TEST(OffSheetRange, TheNamedRangeIsExactlyWhereAllOfTheCardStillPrints) {
  FakeWindow window = withFiveAddressees();
  window.selectEntry(2);
  card::kosin(window);
  window.texts[1] = U"700";
  card::printCurrentCard(window);
  // "右へ a〜b、下へ c〜d mm ..."
  const std::string label = text::toUtf8(window.label);
  long long a = 0, b = 0, c = 0, d = 0;
  // The label is read as UTF-8 from "右へ " on, and all four bounds must be parsed.
  ASSERT_EQ(std::sscanf(label.substr(label.find("右へ ")).c_str(),
                        "右へ %lld〜%lld、下へ %lld〜%lld", &a, &b, &c, &d),
            4)
      << label;

  // Each end of each range still prints whole; one millimetre beyond it asks, and the answer no
  // prints nothing.
  const std::pair<std::size_t, long long> edges[] = {{1, a}, {1, b}, {2, c}, {2, d}};
  for (const auto& [box, edge] : edges) {
    // Each edge is tried as is, then one millimetre outward: below the lower ends a and c, above
    // the upper ends b and d.
    for (const long long beyond : {0LL, edge == a || edge == c ? -1LL : 1LL}) {
      FakeWindow probe = withFiveAddressees();
      probe.selectEntry(2);
      card::kosin(probe);
      // Only the box under test changes; the other keeps the fixture's value.
      probe.texts[box] = text::fromUtf8(std::to_string(edge + beyond));
      card::printCurrentCard(probe);
      // At the edge the card prints whole, so a job is sent; one step past it nothing is sent.
      EXPECT_EQ(probe.printerSurface.ops().empty(), beyond != 0)
          << "box " << box << " at " << edge + beyond;
    }
  }
}

TEST(PrintCurrentCard, AfterARefusedRefreshNothingIsPrinted) {
  FakeWindow window = withFiveAddressees();
  window.selectEntry(2);
  card::kosin(window);
  window.setCurrentText(U"009,a,b,c,d,e,f");
  // A line with six commas refreshes to a refused card.
  ASSERT_EQ(card::kosin(window), card::CardOutcome::AddresseeRefused);

  card::printCurrentCard(window);

  EXPECT_TRUE(window.printerSurface.ops().empty()) << "not 一郎 again";
  // The earlier card for 一郎 is not printed in its place.
  EXPECT_EQ(window.label, card::kRefusedCardNotPrinted);

  // A good line, once refreshed, prints again.
  window.setCurrentText(U"009,九郎,,123-4567,東京,港区");
  card::kosin(window);
  card::printCurrentCard(window);
  EXPECT_EQ(count(window.printerSurface, Kind::EndDoc), 1U) << "a good line prints again";
}

TEST(PrintCurrentCard, AfterARefusedSenderNothingIsPrinted) {
  FakeWindow window = withFiveAddressees();
  // The sender line is refused when the card is loaded.
  window.entries[1].text = U"000,a,b,c,d,e,f";
  window.selectEntry(2);
  ASSERT_EQ(card::kosin(window), card::CardOutcome::SenderRefused);

  card::printCurrentCard(window);

  EXPECT_TRUE(window.printerSurface.ops().empty());
  EXPECT_EQ(window.label, card::kRefusedCardNotPrinted);
}
