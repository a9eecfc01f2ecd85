#pragma once

#include <string>
#include <string_view>

#include "text/postcode_chars.h"

namespace pomeki::layout {

// The hyphens of an address (text::isHyphen), by the name the layout's users know.
using text::isHyphen;

// How the conversion writes the digit zero: "○" (a circle, as it always has) or the kanji
// zero "〇" (U+3007), a setting of the user's.
enum class Zero : bool { Circle, Kanji };

// Turns every ASCII or full-width digit into the kanji numeral of the same value and every
// hyphen (isHyphen) into "｜", character by character, when convertOn is true; otherwise
// returns sr as it is.
std::u32string henkan(std::u32string_view sr, bool convertOn, Zero zero = Zero::Circle);

// The same conversion, in place.
void henkanInPlace(std::u32string& sr, bool convertOn, Zero zero = Zero::Circle);

}  // namespace pomeki::layout
