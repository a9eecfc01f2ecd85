/*
 * Checks tategaki and yokogaki as recorded by a RecordingSurface. Each call first records the font
 * as bold, name, size and vertical flag, then a CurrentX, CurrentY and Print for each character.
 * Positions are given in millimetres and recorded times the scale argument. The font size is size
 * times scale / 40, floored. A vertical run steps down by half the size from the reference y, a
 * horizontal run steps right by haba times half the size, and characters whose cell cannot land on
 * a sheet are left out.
 */
#include "layout/character_runs.h"

#include <gtest/gtest.h>

#include "layout/recording_surface.h"

using namespace pomeki::layout;
using Kind = RecordingSurface::Kind;

namespace {

// Reduces the recording to its operation kinds, so a whole sequence can be compared in one check.
std::vector<Kind> kinds(const RecordingSurface& surface) {
  std::vector<Kind> out;
  for (const auto& op : surface.ops()) out.push_back(op.kind());
  return out;
}

TEST(CharacterRuns, FontIsSetBoldNameSizeDirectionThenEachCharacterPositionedAndPrinted) {
  RecordingSurface surface;

  tategaki(surface, U"山田", 56, 85, 20, 12, U"明朝", true);

  EXPECT_EQ(kinds(surface),
            (std::vector<Kind>{Kind::FontBold, Kind::FontName, Kind::FontSize, Kind::FontVertical,
                               Kind::CurrentX, Kind::CurrentY, Kind::Print, Kind::CurrentX,
                               Kind::CurrentY, Kind::Print}));
  // Ops 0 to 3 set the font; with two characters the Prints fall at 6 and 9, each after its own
  // CurrentX and CurrentY.
  const auto& ops = surface.ops();
  EXPECT_TRUE(ops[0].as<recorded::FontBold>().bold);
  EXPECT_EQ(surface.text(ops[1]), U"明朝");
  // 12 points at scale 56 give 12 * 56 / 40 = 16.8, floored to 16.
  EXPECT_EQ(ops[2].as<recorded::FontSize>().points, 16);
  EXPECT_TRUE(ops[3].as<recorded::FontVertical>().vertical);
  EXPECT_EQ(surface.text(ops[6]), U"山");
  EXPECT_EQ(surface.text(ops[9]), U"田");
}

TEST(CharacterRuns, ColumnsAreVerticalAndLinesHorizontalForEveryCharacter) {
  RecordingSurface surface;

  tategaki(surface, U"ルーシー", 56, 55, 25, 16, U"明朝", false);
  yokogaki(surface, U"0600042", 40, 38, 12, 10, 1.45, U"ゴシック", false);
  tategaki(surface, U"「様」", 56, 45, 25, 16, U"明朝", false);

  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 14U);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_EQ(glyphs[i].vertical, i < 4 || i >= 11) << i;
  }
}

TEST(CharacterRuns, EmptyTextStillSetsTheFont) {
  RecordingSurface vertical;
  RecordingSurface horizontal;

  tategaki(vertical, U"", 40, 0, 0, 12, U"明朝", false);
  yokogaki(horizontal, U"", 40, 0, 0, 12, 1.2, U"明朝", false);

  const std::vector<Kind> fontOnly{Kind::FontBold, Kind::FontName, Kind::FontSize,
                                   Kind::FontVertical};
  EXPECT_EQ(kinds(vertical), fontOnly);
  EXPECT_EQ(kinds(horizontal), fontOnly);
  EXPECT_TRUE(vertical.ops()[3].as<recorded::FontVertical>().vertical);
  EXPECT_FALSE(horizontal.ops()[3].as<recorded::FontVertical>().vertical);
}

TEST(CharacterRuns, VerticalRunStepsDownFromOneStepBelowTheReference) {
  RecordingSurface surface;

  tategaki(surface, U"一二", 56, 85, 20, 12, U"明朝", false);

  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 2U);
  EXPECT_EQ(glyphs[0].fontSize, 16);
  // x stays at the reference 85 mm, while y starts one step of 12 / 2 = 6 mm below 20, at 26, and
  // then moves to 32.
  EXPECT_DOUBLE_EQ(glyphs[0].x, 85 * 56);
  EXPECT_DOUBLE_EQ(glyphs[0].y, 26 * 56);
  EXPECT_DOUBLE_EQ(glyphs[1].x, 85 * 56);
  EXPECT_DOUBLE_EQ(glyphs[1].y, 32 * 56);
}

TEST(CharacterRuns, HorizontalRunStepsRightByHabaTimesHalfTheFigure) {
  RecordingSurface surface;

  yokogaki(surface, U"1234567", 40, 38, 12, 10, 1.45, U"ゴシック", false);

  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 7U);
  EXPECT_EQ(glyphs[0].fontSize, 10);
  // With haba 1.45 and size 10 the step is 1.45 * 10 / 2 = 7.25 mm, so the first character sits at
  // 38 + 7.25 = 45.25 and the seventh at 38 + 7 * 7.25 = 88.75.
  EXPECT_NEAR(glyphs[0].x, 45.25 * 40, 1e-9);
  EXPECT_NEAR(glyphs[6].x, 88.75 * 40, 1e-9);
  EXPECT_DOUBLE_EQ(glyphs[6].y, 12 * 40);
  EXPECT_EQ(glyphs[6].text, U"7");
}

TEST(CharacterRuns, OnlyTheFontSizeIsFloored) {
  RecordingSurface surface;

  tategaki(surface, U"　あ", 56, 10.3, 20, 10.5, U"明朝", false);

  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 2U);
  EXPECT_EQ(glyphs[0].fontSize, 14);  // floor(14.7)
  EXPECT_EQ(glyphs[0].text, U"　");   // a blank takes its step like any character
  EXPECT_NEAR(glyphs[0].x, 10.3 * 56, 1e-9);
  // The step is 10.5 / 2 = 5.25 mm and is not floored: 20 + 5.25 = 25.25, then 30.5.
  EXPECT_NEAR(glyphs[0].y, 25.25 * 56, 1e-9);
  EXPECT_NEAR(glyphs[1].y, 30.5 * 56, 1e-9);
}

TEST(CharacterRuns, APieceWiseTextIsSetAsOneRun) {
  RecordingSurface surface;

  tategaki(surface, Pieces(U"ab", U"", U"c").tail(2), 40, 0, 0, 10, U"明朝", false);

  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 2U);
  EXPECT_EQ(glyphs[0].text, U"b");
  EXPECT_EQ(glyphs[1].text, U"c");
  // The empty piece adds no step, so c is the second character at 2 * 5 = 10 mm.
  EXPECT_DOUBLE_EQ(glyphs[1].y, 10 * 40);
}

TEST(CharacterRuns, ASizeBelowOnePointSetsZeroAndPlacesNothing) {
  RecordingSurface surface;

  tategaki(surface, U"あい", 40, 0, 0, 0.5, U"明朝", false);

  EXPECT_EQ(kinds(surface), (std::vector<Kind>{Kind::FontBold, Kind::FontName, Kind::FontSize,
                                               Kind::FontVertical}));
  // 0.5 * 40 / 40 floors to 0, and no character gets a position or a Print.
  EXPECT_EQ(surface.ops()[2].as<recorded::FontSize>().points, 0);
}

TEST(CharacterRuns, CharactersThatCannotLandOnAnySheetAreNotPlaced) {
  // Ten million characters: only those whose cell starts within 600 mm are placed.
  const std::u32string longLine(10'000'000, U'区');
  RecordingSurface vertical;
  RecordingSurface horizontal;
  RecordingSurface farAbove;
  RecordingSurface farRight;

  tategaki(vertical, longLine, 56, 85, 20, 6, U"明朝", false);
  yokogaki(horizontal, longLine, 56, 38, 12, 10, 1.45, U"明朝", false);
  tategaki(farAbove, U"一二三", 56, 85, -1e9, 12, U"明朝", false);
  // A reference a billion millimetres above, or to the right, puts every cell off any sheet.
  tategaki(farRight, U"一二三", 56, 1e9, 20, 12, U"明朝", false);

  const auto column = vertical.glyphs();
  ASSERT_EQ(column.size(), 193U);  // 20 + 3 * 193 = 599 mm
  // Size 6 steps 3 mm, so a 194th cell would start at 602 mm, past 600.
  EXPECT_DOUBLE_EQ(column.back().y, 599 * 56.0);
  // One more step would start at 603.5 mm.
  EXPECT_EQ(horizontal.glyphs().size(), 77U);  // 38 + 7.25 * 77 = 596.25 mm
  EXPECT_TRUE(farAbove.glyphs().empty());
  EXPECT_TRUE(farRight.glyphs().empty());
}

}  // namespace
