#include "text/postcode_chars.h"

#include <algorithm>

namespace pomeki::text {

bool isHyphen(char32_t c) {
  switch (c) {
    case U'-':
    case U'ー':
    case U'ｰ':       // U+FF70, half-width prolonged sound mark
    case U'－':      // U+FF0D, full-width hyphen-minus
    case U'\u2010':  // hyphen
    case U'\u2011':  // non-breaking hyphen
    case U'\u2012':  // figure dash
    case U'\u2013':  // en dash
    case U'\u2014':  // em dash
    case U'\u2015':  // horizontal bar
    case U'\u2212':  // minus sign
      return true;
    default:
      return false;
  }
}

bool isPostcode(std::u32string_view postcode) {
  auto allDigits = [](std::u32string_view text) {
    return std::all_of(text.begin(), text.end(), isAnyDigit);
  };
  if (postcode.size() == 7 && allDigits(postcode)) return true;
  return postcode.size() == 8 && allDigits(postcode.substr(0, 3)) && isHyphen(postcode[3]) &&
         allDigits(postcode.substr(4));
}

}  // namespace pomeki::text
