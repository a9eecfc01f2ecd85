#pragma once

#include <string_view>

namespace pomeki::text {

// The blanks people type between and around words: the space, the tab and the ideographic
// space (U+3000) of a Japanese input method. A field of nothing else holds nothing.
constexpr bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'　'; }

// True for a text that is empty or holds only blanks; the UTF-8 form reads the same characters.
bool isBlank(std::u32string_view text);
bool isBlank(std::string_view utf8);

// The text without the blanks at either end.
std::u32string_view trimmed(std::u32string_view text);
std::string_view trimmed(std::string_view utf8);

}  // namespace pomeki::text
