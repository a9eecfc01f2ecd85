#pragma once

#include <string>
#include <string_view>

namespace pomeki::layout {

// Turns every ASCII or full-width digit into the kanji numeral of the same value and every "-"
// or "ー" into "｜", character by character, when convertOn is true; otherwise returns sr as it is.
std::u32string henkan(std::u32string_view sr, bool convertOn);

// The same conversion, in place.
void henkanInPlace(std::u32string& sr, bool convertOn);

}  // namespace pomeki::layout
