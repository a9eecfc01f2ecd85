// Reading the number at the start of a text box: never a crash or NaN, blanks anywhere change
// nothing, and the list number format reads back as the number it shows.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "text/numbers.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string input =
      text::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const double value = text::readNumber(input);
  check(!std::isnan(value));

  std::u32string spaced;
  for (char32_t c : input) {
    spaced += c;
    spaced += U' ';
  }
  const double again = text::readNumber(spaced);
  check(again == value);

  if (size >= 8) {
    long long number = 0;
    std::memcpy(&number, data, sizeof number);
    number %= 1'000'000'000'000LL;
    const std::u32string shown = text::formatListNumber(number);
    check(shown.size() >= 3);
    check(text::readNumber(shown) == static_cast<double>(number));
  }
  return 0;
}
