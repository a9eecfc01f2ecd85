/*
 * Tests henkan, which with the flag on turns ASCII and full-width digits into kanji numerals and
 * every hyphen-like mark, including the prolonged sound mark, into the stroke ｜. It leaves all
 * other characters alone, and with the flag off returns the text unchanged. Zero becomes ○ unless
 * Zero::Kanji asks for 〇.
 */
#include "layout/henkan.h"

#include <gtest/gtest.h>

using pomeki::layout::henkan;
using pomeki::layout::Zero;

TEST(Henkan, ReplacesDigitsAndHyphensCharacterByCharacter) {
  EXPECT_EQ(henkan(U"0123456789", true), U"○一二三四五六七八九");
  EXPECT_EQ(henkan(U"０１２３４５６７８９", true), U"○一二三四五六七八九");
  EXPECT_EQ(henkan(U"1-10", true), U"一｜一○");
  // The prolonged sound mark is converted even inside a katakana word, so the mapping is per
  // character with no look at context.
  EXPECT_EQ(henkan(U"コーポ2ー3", true), U"コ｜ポ二｜三");  // the prolonged sound mark too
}

TEST(Henkan, EveryKindOfHyphenBecomesTheStroke) {
  struct Case {
    const char* what;
    std::u32string address;
    std::u32string converted;
  };
  const Case cases[] = {
      {"full-width hyphen-minus, as typed on Windows", U"大通西１２－３", U"大通西一二｜三"},
      {"a run of them", U"名駅１－１－４", U"名駅一｜一｜四"},
      {"hyphen", U"1\u20102", U"一｜二"},
      {"non-breaking hyphen", U"1\u20112", U"一｜二"},
      {"figure dash", U"1\u20122", U"一｜二"},
      {"en dash", U"1\u20132", U"一｜二"},
      {"em dash", U"1\u20142", U"一｜二"},
      {"horizontal bar", U"1\u20152", U"一｜二"},
      {"minus sign", U"1\u22122", U"一｜二"},
      {"half-width prolonged sound mark", U"1ｰ2", U"一｜二"},
  };
  for (const Case& c : cases) {
    // The label names the failing case, because all cases share one pair of expectations.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(henkan(c.address, true), c.converted);
    EXPECT_EQ(henkan(c.address, false), c.address);
  }
}

TEST(Henkan, LeavesEveryOtherCharacter) {
  // letters, kanji, the wave dash, the stroke itself and blanks stay
  const std::u32string others = U"ａA東京都～｜　_=";
  EXPECT_EQ(henkan(others, true), others);
  // Empty input gives empty output.
  EXPECT_EQ(henkan(U"", true), U"");
}

TEST(Henkan, OffReturnsTheTextUnchanged) { EXPECT_EQ(henkan(U"1-2ー３", false), U"1-2ー３"); }

TEST(Henkan, ZeroIsTheKanjiZeroWhenTheUserChoseIt) {
  EXPECT_EQ(henkan(U"10-０", true, Zero::Kanji), U"一〇｜〇");
  EXPECT_EQ(henkan(U"10-０", true, Zero::Circle), U"一○｜○");
  // With the flag off, the zero choice has no effect.
  EXPECT_EQ(henkan(U"10", false, Zero::Kanji), U"10") << "no conversion, no change";
}
