#include "layout/henkan.h"

#include <gtest/gtest.h>

using pomeki::layout::henkan;

TEST(Henkan, ReplacesDigitsAndHyphensCharacterByCharacter) {
  EXPECT_EQ(henkan(U"0123456789", true), U"○一二三四五六七八九");
  EXPECT_EQ(henkan(U"０１２３４５６７８９", true), U"○一二三四五六七八九");
  EXPECT_EQ(henkan(U"1-10", true), U"一｜一○");
  EXPECT_EQ(henkan(U"コーポ2ー3", true), U"コ｜ポ二｜三");  // the prolonged sound mark too
}

TEST(Henkan, LeavesEveryOtherCharacter) {
  // full-width hyphen-minus, minus sign, horizontal bar, letters and kanji stay
  const std::u32string others = U"－−―ａA東京都　";
  EXPECT_EQ(henkan(others, true), others);
  EXPECT_EQ(henkan(U"", true), U"");
}

TEST(Henkan, OffReturnsTheTextUnchanged) { EXPECT_EQ(henkan(U"1-2ー３", false), U"1-2ー３"); }
