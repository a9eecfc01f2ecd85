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

void setRunFont(DrawingSurface& ob, double bai, double ff, std::u32string_view fs, bool bold) {
  ob.FontBold(bold);
  ob.FontName(fs);
  ob.FontSize(runFontSize(bai, ff));
}

}  // namespace

void tategaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              std::u32string_view fs, bool bold) {
  setRunFont(ob, bai, ff, fs, bold);
  double i = 0;
  s.forEachChar([&](std::u32string_view ch) {
    ++i;
    ob.CurrentX(mirix * bai);
    ob.CurrentY((miriy + 0.5 * ff * i) * bai);
    ob.Print(ch);
  });
}

void yokogaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              double haba, std::u32string_view fs, bool bold) {
  setRunFont(ob, bai, ff, fs, bold);
  double i = 0;
  s.forEachChar([&](std::u32string_view ch) {
    ++i;
    ob.CurrentX((mirix + haba * 0.5 * ff * i) * bai);
    ob.CurrentY(miriy * bai);
    ob.Print(ch);
  });
}

}  // namespace pomeki::layout
