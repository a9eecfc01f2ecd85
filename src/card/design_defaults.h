#pragma once

#include <array>
#include <string_view>

#include "card/controls.h"
#include "layout/font_choice.h"

namespace pomeki::card {

// The controls' values as the window first shows them, before a settings file is read; a
// batch job starts from them too. The typeface, size and weight are layout::FontChoice's own.
inline constexpr OptionStates kDesignOptions{true, false, true, false};

// The text boxes' values, in the order of TextBox: the typeface, right and down (millimetres),
// the range start and the range end (filled in when a file is opened).
inline constexpr std::array<std::u32string_view, 5> kDesignTexts{layout::kMincho, U"0", U"0", U"1",
                                                                 U""};

constexpr std::u32string_view designText(TextBox box) {
  return kDesignTexts[static_cast<std::size_t>(box)];
}

constexpr bool designOption(Option option) {
  return kDesignOptions[static_cast<std::size_t>(option)];
}

}  // namespace pomeki::card
