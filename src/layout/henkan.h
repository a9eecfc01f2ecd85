#pragma once

#include <string>
#include <string_view>

namespace pomeki::layout {

// True for the characters that stand for a hyphen in an address as people type it: "-", the
// prolonged sound mark "ー" and its half-width "ｰ", the full-width hyphen-minus "－" (how a
// hyphen is typed on Windows), the minus sign and the Unicode hyphens and dashes.
bool isHyphen(char32_t c);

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
