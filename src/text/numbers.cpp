#include "text/numbers.h"

#include <charconv>
#include <cmath>

namespace pomeki::text {

double readNumber(std::u32string_view text) {
  // Gather the number's characters without the blanks, then convert them independently of the
  // locale.
  std::string number;
  bool point = false;
  for (char32_t c : text) {
    if (c == U' ' || c == U'\t' || c == U'\n') continue;
    if (number.empty() && (c == U'+' || c == U'-')) {
      number.push_back(static_cast<char>(c));
    } else if (c >= U'0' && c <= U'9') {
      number.push_back(static_cast<char>(c));
    } else if (c == U'.' && !point) {
      point = true;
      number.push_back('.');
    } else {
      break;
    }
  }
  const char* first = number.data();
  if (!number.empty() && number.front() == '+') ++first;  // from_chars takes no plus sign
  double value = 0;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large, or too small: a nonzero digit before the point tells which.
    const std::string_view whole = std::string_view(number).substr(0, number.find('.'));
    if (whole.find_first_of("123456789") == std::string_view::npos) return 0.0;
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return error == std::errc() ? value : 0.0;
}

void appendListNumber(std::u32string& out, long long number) {
  char32_t digits[24];
  std::size_t count = 0;
  unsigned long long magnitude = number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                                            : static_cast<unsigned long long>(number);
  do {
    digits[count++] = static_cast<char32_t>(U'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count < 3) digits[count++] = U'0';
  if (number < 0) out.push_back(U'-');
  while (count > 0) out.push_back(digits[--count]);
}

std::u32string formatListNumber(long long number) {
  std::u32string out;
  appendListNumber(out, number);
  return out;
}

}  // namespace pomeki::text
