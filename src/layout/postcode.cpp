/*
 * Picks the postcode characters for the seven boxes as views into the caller's string, which must
 * outlive the returned Pieces.
 */
#include "layout/postcode.h"

#include <algorithm>

namespace pomeki::layout {

namespace {

bool isSevenDigits(std::u32string_view postcode) {
  return postcode.size() == 7 && std::all_of(postcode.begin(), postcode.end(), text::isAnyDigit);
}

}  // namespace

Pieces postcodeDigits(std::u32string_view postcode) {
  if (isSevenDigits(postcode)) return Pieces(postcode);
  const std::u32string_view head = postcode.substr(0, 3);
  // Starting at most at size() keeps substr from throwing on short codes; "12" gives "12" and
  // nothing more.
  const std::u32string_view rest = postcode.substr(postcode.size() < 4 ? postcode.size() : 4, 4);
  return Pieces(head, rest);
}

}  // namespace pomeki::layout
