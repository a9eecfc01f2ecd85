#pragma once

#include <string>

namespace pomeki::layout {

inline constexpr std::u32string_view kMincho = U"ＭＳ 明朝";
inline constexpr std::u32string_view kPGothic = U"ＭＳ Ｐゴシック";

// Typeface, size and weight of the vertical text, as the window holds them at the moment of a
// layout call.
struct FontChoice {
  std::u32string name{kMincho};
  float size = 12.0F;  // points, single precision as the font dialog hands it over
  bool bold = false;
};

}  // namespace pomeki::layout
