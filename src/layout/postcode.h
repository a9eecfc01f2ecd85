#pragma once

#include <string_view>

#include "layout/pieces.h"

namespace pomeki::layout {

// True for a postcode the seven boxes take whole: three digits, a hyphen (isHyphen) and four
// digits, or seven digits in a row. Digits are ASCII or full-width.
bool isPostcode(std::u32string_view postcode);

// The characters set in the seven boxes: a postcode of seven digits in a row whole, any other
// its characters 1 to 3 and 5 to 8, the fourth being the separator.
Pieces postcodeDigits(std::u32string_view postcode);

}  // namespace pomeki::layout
