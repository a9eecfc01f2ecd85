/*
 * Builds a print job's name from the fixed title, the file name after the last '/', and the
 * addressee numbers.
 */
#include "card/job_title.h"

#include "text/unicode.h"

namespace pomeki::card {

std::u32string jobTitle(std::string_view path, std::size_t first, std::size_t last) {
  std::u32string title = U"年賀状宛名";
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!name.empty()) title += U" " + text::fromUtf8(name);
  if (first == 0) return title;
  title += U" " + text::fromUtf8(std::to_string(first));
  // When the ends match, or the end is 0, only the start is shown: 12 and 12 give "12".
  if (last != first && last != 0) title += U"–" + text::fromUtf8(std::to_string(last));
  return title;
}

}  // namespace pomeki::card
