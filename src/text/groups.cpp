/*
 * Splits a group cell at whichever separator comes first, trims each part, and drops the empty
 * ones.
 */
#include "text/groups.h"

#include <array>

#include "text/blanks.h"

namespace pomeki::text {

std::vector<std::string_view> groupNames(std::string_view utf8) {
  static constexpr std::array<std::string_view, 3> kSeparators = {";", "；", "、"};
  std::vector<std::string_view> names;
  for (;;) {
    std::size_t end = std::string_view::npos;
    std::size_t length = 0;
    // The earliest separator wins, so "a、b;c" is cut at "、" first and then at ";".
    for (const std::string_view separator : kSeparators) {
      const std::size_t at = utf8.find(separator);
      if (at < end) {
        end = at;
        length = separator.size();
      }
    }
    // With no separator left, end is npos and the whole rest is taken; a trailing separator leaves
    // an empty part that is dropped.
    if (const std::string_view name = trimmed(utf8.substr(0, end)); !name.empty()) {
      names.push_back(name);
    }
    if (end == std::string_view::npos) return names;
    utf8.remove_prefix(end + length);
  }
}

}  // namespace pomeki::text
