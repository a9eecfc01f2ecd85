#pragma once

#include <string_view>

#include "layout/drawing_surface.h"
#include "layout/pieces.h"

namespace pomeki::layout {

// Sets s vertically, one character per step of 0.5 * ff millimetres, the first one step below
// (mirix, miriy). Positions in millimetres; bai is device units per millimetre.
void tategaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              std::u32string_view fs, bool bold);

// Sets s vertically as tategaki does, with the characters `advance` millimetres apart instead of
// one step: the first one `advance` below (mirix, miriy).
void tategakiSpaced(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
                    double advance, std::u32string_view fs, bool bold);

// Sets s horizontally, one character per step of haba * 0.5 * ff millimetres, the first one
// step right of (mirix, miriy).
void yokogaki(DrawingSurface& ob, Pieces s, double bai, double mirix, double miriy, double ff,
              double haba, std::u32string_view fs, bool bold);

}  // namespace pomeki::layout
