#pragma once

#include <string_view>

#include "layout/pieces.h"
#include "text/postcode_chars.h"

namespace pomeki::layout {

// A postcode the seven boxes take whole (text::isPostcode), by the name the layout's users know.
using text::isPostcode;

// The characters set in the seven boxes: a postcode of seven digits in a row whole, any other
// its characters 1 to 3 and 5 to 8, the fourth being the separator.
Pieces postcodeDigits(std::u32string_view postcode);

}  // namespace pomeki::layout
