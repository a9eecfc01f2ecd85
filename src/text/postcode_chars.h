#pragma once

#include <string_view>

namespace pomeki::text {

// True for the characters that stand for a hyphen in an address as people type it: "-", the
// prolonged sound mark "ー" and its half-width "ｰ", the full-width hyphen-minus "－" (how a
// hyphen is typed on Windows), the minus sign and the Unicode hyphens and dashes.
bool isHyphen(char32_t c);

// True for an ASCII or a full-width digit.
constexpr bool isAnyDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９');
}

// True for a postcode the seven boxes of a card take whole: three digits, a hyphen (isHyphen) and
// four digits, or seven digits in a row. Digits are ASCII or full-width.
bool isPostcode(std::u32string_view postcode);

}  // namespace pomeki::text
