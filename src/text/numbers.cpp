#include "text/numbers.h"

#include <charconv>
#include <cmath>

namespace pomeki::text {

namespace {

// The number's characters at the start of a text, without the blanks, and how many of the
// text's characters they take (the blanks among and after them included).
struct Gathered {
  std::string number;
  std::size_t used = 0;
  bool digits = false;
};

Gathered gather(std::u32string_view text) {
  Gathered g;
  bool point = false;
  for (; g.used < text.size(); ++g.used) {
    const char32_t c = text[g.used];
    if (c == U' ' || c == U'\t' || c == U'\n') continue;
    if (g.number.empty() && (c == U'+' || c == U'-')) {
      g.number.push_back(static_cast<char>(c));
    } else if (c >= U'0' && c <= U'9') {
      g.number.push_back(static_cast<char>(c));
      g.digits = true;
    } else if (c == U'.' && !point) {
      point = true;
      g.number.push_back('.');
    } else {
      break;
    }
  }
  return g;
}

// Converts the gathered characters independently of the locale.
std::from_chars_result convert(const std::string& number, double& value) {
  const char* first = number.data();
  if (!number.empty() && number.front() == '+') ++first;  // from_chars takes no plus sign
  return std::from_chars(first, number.data() + number.size(), value);
}

}  // namespace

double readNumber(std::u32string_view text) {
  const std::string number = gather(text).number;
  double value = 0;
  const std::errc error = convert(number, value).ec;
  if (error == std::errc::result_out_of_range) {
    // Too large, or too small: a nonzero digit before the point tells which.
    const std::string_view whole = std::string_view(number).substr(0, number.find('.'));
    if (whole.find_first_of("123456789") == std::string_view::npos) return 0.0;
    return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return error == std::errc() ? value : 0.0;
}

std::optional<double> readWholeNumber(std::u32string_view text) {
  const Gathered g = gather(text);
  if (g.used != text.size() || !g.digits) return std::nullopt;
  double value = 0;
  if (convert(g.number, value).ec != std::errc()) return std::nullopt;
  return value;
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
