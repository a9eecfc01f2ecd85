/*
 * Rewrites the two date forms that postal tables store as a Japanese date. It tries the ISO form
 * first, then day, English month abbreviation and year. Each field goes through number or month,
 * and the result goes through plausible before japanese writes it out.
 */
#include "postcode/data_date.h"

#include <array>
#include <charconv>

namespace pomeki::postcode {

namespace {

// The number `text` is written as in decimal digits alone, or -1.
int number(std::string_view text) {
  // from_chars accepts a leading '-' and stops early on a partial parse, so both cases are refused
  // here: "12a" and "-3" each give -1.
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      text.front() == '-' || text.front() == '+') {
    return -1;
  }
  return value;
}

// 1–12 for an English month's three-letter name, else 0.
int month(std::string_view name) {
  constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (name == kMonths[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string japanese(int year, int month, int day) {
  return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

// Checks each field's range on its own, so any day from 1 to 31 passes with any month.
bool plausible(int year, int month, int day) {
  return year >= 1000 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

std::string japaneseDate(std::string_view stored) {
  // 2026-11-30
  if (stored.size() == 10 && stored[4] == '-' && stored[7] == '-') {
    const int y = number(stored.substr(0, 4));
    const int m = number(stored.substr(5, 2));
    const int d = number(stored.substr(8, 2));
    if (plausible(y, m, d)) return japanese(y, m, d);
  }
  // 04 May 2022, or 4 May 2022
  const std::size_t first = stored.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : stored.find(' ', first + 1);
  // For "04 May 2022", the first space is at 2 and the second at 6, so the day is "04" and the
  // month is "May" (5); the string is 11 bytes long, so the year is "2022".
  if (second != std::string_view::npos && (first == 1 || first == 2) && second == first + 4) {
    const int d = number(stored.substr(0, first));
    const int m = month(stored.substr(first + 1, 3));
    // The year must be exactly the four bytes after the second space; anything else gives -1 and
    // the date fails plausible.
    const int y = stored.size() == second + 5 ? number(stored.substr(second + 1)) : -1;
    if (plausible(y, m, d)) return japanese(y, m, d);
  }
  // Text in neither form, or with a field out of range, is returned unchanged.
  return std::string(stored);
}

}  // namespace pomeki::postcode
