#include "layout/card_face.h"

namespace pomeki::layout {

namespace {

// One box as four lines: right side down, top edge right to left, left side down, bottom edge
// right to left. Millimetres.
void box(DrawingSurface& ob, double bai, double left, double right, double top, double bottom) {
  ob.Line(right * bai, top * bai, right * bai, bottom * bai, kRed);
  ob.Line(right * bai, top * bai, left * bai, top * bai, kRed);
  ob.Line(left * bai, top * bai, left * bai, bottom * bai, kRed);
  ob.Line(right * bai, bottom * bai, left * bai, bottom * bai, kRed);
}

}  // namespace

void yubinwaku(DrawingSurface& ob, double bai) {
  for (int i = 0; i <= 6; ++i) {
    box(ob, bai, 100 - (7 * i + 14), 100 - (7 * i + 8), 11, 19);
  }
  for (int i = 0; i <= 6; ++i) {
    box(ob, bai, 100 - (4 * i + 69), 100 - (4 * i + 65), 124, 130);
  }
  ob.Line(28 * bai, 6 * bai, 28 * bai, 31 * bai, kRed);
  ob.Line(28 * bai, 6 * bai, 8 * bai, 6 * bai, kRed);
  ob.Line(28 * bai, 31 * bai, 8 * bai, 31 * bai, kRed);
  ob.Line(8 * bai, 6 * bai, 8 * bai, 31 * bai, kRed);
  ob.Circle(18 * bai, 45 * bai, 10 * bai, kRed);
}

}  // namespace pomeki::layout
