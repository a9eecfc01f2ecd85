/*
 * Checks RecordingSurface, a DrawingSurface that keeps each call as an operation. Replaying the
 * list into a second surface gives equal operations. Typed views read back the lines, the circles
 * and the printed texts, each text with the font state in force when it was printed. clear drops
 * both the operations and the strings they refer to. drawEveryKind feeds all three tests the same
 * sixteen calls.
 */
#include "layout/recording_surface.h"

#include <gtest/gtest.h>

using namespace pomeki::layout;

namespace {

// One call of every kind, with arguments that tell the end points and fields apart.
void drawEveryKind(DrawingSurface& surface) {
  surface.Cls();
  surface.FontName(U"明朝");
  surface.FontSize(12);
  surface.FontBold(true);
  surface.FontVertical(true);
  surface.CurrentX(100.5);
  surface.CurrentY(200.25);
  surface.Print(U"山");
  surface.Line(1, 2, 3, 4, kRed);
  surface.FontName(U"ゴシック");
  surface.FontBold(false);
  surface.CurrentY(300);
  surface.Print(U"田中");
  surface.Circle(5, 6, 7, Rgb{0, 0, 255});
  surface.NewPage();
  surface.EndDoc();
}

TEST(RecordingSurface, ReplayHandsOnEveryOperationWithItsArgumentsInOrder) {
  RecordingSurface original;
  drawEveryKind(original);
  RecordingSurface copy;

  original.replay(copy);

  // drawEveryKind makes sixteen calls, from Cls to EndDoc, so sixteen operations; the equality
  // below means the replay neither merges nor drops any.
  ASSERT_EQ(copy.ops().size(), 16U);
  EXPECT_EQ(copy.ops(), original.ops());
  // Index 9 is the second FontName call, and its string is read through the copy, so the copy
  // resolves the text of the operations it received.
  EXPECT_EQ(copy.text(copy.ops()[9]), U"ゴシック");
}

TEST(RecordingSurface, TypedViewsReadLinesCirclesAndTextsWithTheirFont) {
  RecordingSurface surface;
  drawEveryKind(surface);

  EXPECT_EQ(surface.lines(), (std::vector<LineRecord>{{{1, 2}, {3, 4}, kRed}}));
  EXPECT_EQ(surface.circles(), (std::vector<CircleRecord>{{{5, 6}, 7, Rgb{0, 0, 255}}}));
  const auto glyphs = surface.glyphs();
  ASSERT_EQ(glyphs.size(), 2U);
  EXPECT_EQ(glyphs[0].text, U"山");
  EXPECT_EQ(glyphs[0].fontName, U"明朝");
  EXPECT_EQ(glyphs[0].fontSize, 12);
  EXPECT_TRUE(glyphs[0].bold);
  EXPECT_TRUE(glyphs[0].vertical);
  EXPECT_EQ(glyphs[0].x, 100.5);
  EXPECT_EQ(glyphs[0].y, 200.25);
  // The second text keeps what was not set again.
  EXPECT_EQ(glyphs[1].text, U"田中");
  EXPECT_EQ(glyphs[1].fontName, U"ゴシック");
  EXPECT_EQ(glyphs[1].fontSize, 12);
  EXPECT_FALSE(glyphs[1].bold);
  EXPECT_TRUE(glyphs[1].vertical);
  EXPECT_EQ(glyphs[1].x, 100.5);
  EXPECT_EQ(glyphs[1].y, 300);

  // Index 7 is the first Print, the one of 山.
  const auto& print = surface.ops()[7];
  EXPECT_EQ(print.kind(), RecordingSurface::Kind::Print);
  EXPECT_THROW((void)print.as<LineRecord>(), std::bad_variant_access)
      << "no reading as another kind";
}

TEST(RecordingSurface, ClearForgetsTheOperationsAndTheirTexts) {
  RecordingSurface surface;
  drawEveryKind(surface);

  surface.clear();
  surface.Print(U"x");

  ASSERT_EQ(surface.ops().size(), 1U);
  // The new Print's string is found after clear, so clear also reset the text store the operations
  // point into.
  EXPECT_EQ(surface.text(surface.ops()[0]), U"x");
  EXPECT_TRUE(surface.drawsAnything());
}

}  // namespace
