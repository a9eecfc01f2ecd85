#pragma once

#include <string>
#include <string_view>

namespace pomeki::text {

// Decodes UTF-8; a malformed sequence becomes U+FFFD so that nothing is dropped silently.
std::u32string fromUtf8(std::string_view utf8);

// Encodes to UTF-8; a value that is not a Unicode scalar becomes U+FFFD.
std::string toUtf8(std::u32string_view text);

}  // namespace pomeki::text
