#pragma once

#include <string>
#include <string_view>

namespace pomeki::layout {

// True for the characters that stand for a hyphen in an address as people type it: "-", the
// prolonged sound mark "ー" and its half-width "ｰ", the full-width hyphen-minus "－" (how a
// hyphen is typed on Windows), the minus sign and the Unicode hyphens and dashes.
bool isHyphen(char32_t c);

// Turns every ASCII or full-width digit into the kanji numeral of the same value and every
// hyphen (isHyphen) into "｜", character by character, when convertOn is true; otherwise
// returns sr as it is.
std::u32string henkan(std::u32string_view sr, bool convertOn);

// The same conversion, in place.
void henkanInPlace(std::u32string& sr, bool convertOn);

}  // namespace pomeki::layout
