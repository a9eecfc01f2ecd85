#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pomeki::text {

// The value of the number at the start of a text box: an optional sign, digits and one decimal
// point, with blanks, tabs and line feeds skipped wherever they stand ("1 5" reads 15). Reading
// stops at the first other character; a text without a leading number reads 0.
double readNumber(std::u32string_view text);

// The number readNumber gives when it reads the whole text: empty when reading would stop
// before the end, when the text holds no digit, or when the number is too large or too small
// for a double (readNumber would give infinity or 0). A value checked with this is the value
// readNumber later uses.
std::optional<double> readWholeNumber(std::u32string_view text);

// The list number format "0##": at least three digits, zero-filled, a minus sign in front of a
// negative number (-1 gives -001, 42 gives 042, 1234 stays 1234).
std::u32string formatListNumber(long long number);
void appendListNumber(std::u32string& out, long long number);

}  // namespace pomeki::text
