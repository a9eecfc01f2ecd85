#include "layout/character_runs.h"

#include <cmath>

namespace pomeki::layout {

namespace {

// floor(bai * ff / 40) points; a figure outside the range of int (never met with a real font
// size) is held at its bound instead of overflowing.
int runFontSize(double bai, double ff) {
  const double points = std::floor(bai * ff / 40.0);
  if (!(points > 0.0)) return 0;
  if (points > 32767.0) return 32767;
  return static_cast<int>(points);
}

// Sets the font of the run; false when its size is 0 points and so nothing of it can show.
bool setRunFont(DrawingSurface& ob, double bai, double ff, std::u32string_view fs, bool bold,
                bool vertical) {
  const int size = runFontSize(bai, ff);
  ob.FontBold(bold);
  ob.FontName(fs);
  ob.FontSize(size);
  ob.FontVertical(vertical);
  return size > 0;
}

// Millimetres from the page origin within which a character can land on a sheet: a little
// before it, and beyond the length of an A3 sheet. A character whose cell starts outside
// cannot show on any page, so a line of any length costs no more than a page of characters.
constexpr double kBeforePageMm = -100;
constexpr double kPastPageMm = 600;

bool onAPage(double mm) { return mm >= kBeforePageMm && mm <= kPastPageMm; }

// Places the characters of a run one step apart along one direction. `across` is the fixed
// coordinate of the run, `along(i)` the moving one of character i (from 1), in millimetres.
template <typename Place>
void placeRun(Pieces s, double across, double start, double step, Place place) {
  if (!onAPage(across)) return;
  double i = 0;
  s.forEachChar([&](std::u32string_view ch) {
    ++i;
    const double along = start + step * i;
    if (along > kPastPageMm || along != along) return false;  // so is every later one
    if (along >= kBeforePageMm) place(along, ch);
    return true;
  });
}

}  // namespace

void tategaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              std::u32string_view fs, bool bold) {
  tategakiSpaced(ob, s, bai, mirix, miriy, ff, 0.5 * ff, fs, bold);
}

void tategakiSpaced(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
                    double advance, std::u32string_view fs, bool bold) {
  if (!setRunFont(ob, bai, ff, fs, bold, true)) return;
  placeRun(s, mirix, miriy, advance, [&](double y, std::u32string_view ch) {
    ob.CurrentX(mirix * bai);
    ob.CurrentY(y * bai);
    ob.Print(ch);
  });
}

void yokogaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              double haba, std::u32string_view fs, bool bold) {
  if (!setRunFont(ob, bai, ff, fs, bold, false)) return;
  placeRun(s, miriy, mirix, haba * 0.5 * ff, [&](double x, std::u32string_view ch) {
    ob.CurrentX(x * bai);
    ob.CurrentY(miriy * bai);
    ob.Print(ch);
  });
}

}  // namespace pomeki::layout
