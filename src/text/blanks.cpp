#include "text/blanks.h"

namespace pomeki::text {

namespace {

constexpr std::string_view kIdeographicSpace = "　";

// The length of the blank the UTF-8 text starts with, or 0.
std::size_t blankAtFront(std::string_view utf8) {
  if (utf8.empty()) return 0;
  if (utf8.front() == ' ' || utf8.front() == '\t') return 1;
  return utf8.starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// The length of the blank the UTF-8 text ends with, or 0.
std::size_t blankAtBack(std::string_view utf8) {
  if (utf8.empty()) return 0;
  if (utf8.back() == ' ' || utf8.back() == '\t') return 1;
  return utf8.ends_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

}  // namespace

bool isBlank(std::u32string_view text) { return trimmed(text).empty(); }

bool isBlank(std::string_view utf8) { return trimmed(utf8).empty(); }

std::u32string_view trimmed(std::u32string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trimmed(std::string_view utf8) {
  while (const std::size_t n = blankAtFront(utf8)) utf8.remove_prefix(n);
  while (const std::size_t n = blankAtBack(utf8)) utf8.remove_suffix(n);
  return utf8;
}

}  // namespace pomeki::text
