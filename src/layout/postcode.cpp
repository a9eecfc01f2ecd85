#include "layout/postcode.h"

#include <algorithm>

#include "layout/henkan.h"

namespace pomeki::layout {

namespace {

bool isDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

bool allDigits(std::u32string_view text) { return std::all_of(text.begin(), text.end(), isDigit); }

bool isSevenDigits(std::u32string_view postcode) {
  return postcode.size() == 7 && allDigits(postcode);
}

}  // namespace

bool isPostcode(std::u32string_view postcode) {
  if (isSevenDigits(postcode)) return true;
  return postcode.size() == 8 && allDigits(postcode.substr(0, 3)) && isHyphen(postcode[3]) &&
         allDigits(postcode.substr(4));
}

Pieces postcodeDigits(std::u32string_view postcode) {
  if (isSevenDigits(postcode)) return Pieces(postcode);
  const std::u32string_view head = postcode.substr(0, 3);
  const std::u32string_view rest = postcode.substr(postcode.size() < 4 ? postcode.size() : 4, 4);
  return Pieces(head, rest);
}

}  // namespace pomeki::layout
