#pragma once

#include <string_view>

namespace pomeki::text {

// The encoding an address file is read in.
enum class Encoding {
  Ascii,        // nothing but ASCII: CP932 and UTF-8 read the same
  Cp932,        // anything that is not valid UTF-8
  Utf8,         // valid UTF-8 without a byte order mark
  Utf8WithBom,  // valid UTF-8 after a byte order mark
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Valid UTF-8, with or without a byte order mark, is UTF-8; anything else is CP932.
Encoding detectEncoding(std::string_view bytes);

// The bytes after the byte order mark, if the encoding has one.
std::string_view withoutBom(std::string_view bytes, Encoding encoding);

}  // namespace pomeki::text
