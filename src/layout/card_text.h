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

}  // namespace pomeki::layout::detail
