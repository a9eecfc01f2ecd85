#pragma once

#include <array>
#include <cstddef>

namespace pomeki::card {

// The option buttons: two exclusive pairs, the sender block on or off and the numeral
// conversion on or off.
enum class Option { SenderOn, SenderOff, ConvertOn, ConvertOff };

// The text boxes: the typeface, the right and down print adjustments, the range start and end.
enum class TextBox { Typeface, Right, Down, RangeStart, RangeEnd };

// The other button of an option's pair.
constexpr Option partner(Option option) {
  switch (option) {
    case Option::SenderOn:
      return Option::SenderOff;
    case Option::SenderOff:
      return Option::SenderOn;
    case Option::ConvertOn:
      return Option::ConvertOff;
    case Option::ConvertOff:
      return Option::ConvertOn;
  }
  return option;
}

// The states of the four option buttons, in the order of Option.
using OptionStates = std::array<bool, 4>;

// The option buttons in the order of the settings file's lines 4 to 7.
inline constexpr Option kOptionsInFileOrder[] = {Option::SenderOn, Option::SenderOff,
                                                 Option::ConvertOn, Option::ConvertOff};

// The buttons after one is selected or cleared: selecting an option button clears its partner;
// clearing one leaves its partner as it is.
constexpr OptionStates withOption(OptionStates states, Option option, bool selected) {
  states[static_cast<std::size_t>(option)] = selected;
  if (selected) states[static_cast<std::size_t>(partner(option))] = false;
  return states;
}

}  // namespace pomeki::card
