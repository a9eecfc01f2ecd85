#pragma once

#include <string_view>

#include "layout/pieces.h"

namespace pomeki::layout::detail {

inline constexpr std::u32string_view kTwentyBlanks = U"　　　　　　　　　　　　　　　　　　　　";
inline constexpr std::u32string_view kSixBlanks = U"　　　　　　";

// The second address line, aligned so that it ends one step below the first.
constexpr Pieces alignedAddress2(std::u32string_view address1, std::u32string_view address2) {
  return Pieces(kTwentyBlanks, address2).tail(address1.size() + 1);
}

// Characters 1 to 3 and 5 to 8 of a postcode: the separator is skipped.
constexpr Pieces postcodeDigits(std::u32string_view postcode) {
  const std::u32string_view head = postcode.substr(0, 3);
  const std::u32string_view rest = postcode.substr(postcode.size() < 4 ? postcode.size() : 4, 4);
  return Pieces(head, rest);
}

}  // namespace pomeki::layout::detail
