#include "text/encoding.h"

#include <algorithm>

#include "text/unicode.h"

namespace pomeki::text {

Encoding detectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Bom)) {
    return isValidUtf8(bytes.substr(kUtf8Bom.size())) ? Encoding::Utf8WithBom : Encoding::Cp932;
  }
  // A CP932 file usually fails within its first line, so the scan is short for them.
  const auto ascii = std::find_if(bytes.begin(), bytes.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (ascii == bytes.end()) return Encoding::Ascii;
  return isValidUtf8(bytes.substr(static_cast<std::size_t>(ascii - bytes.begin())))
             ? Encoding::Utf8
             : Encoding::Cp932;
}

std::string_view withoutBom(std::string_view bytes, Encoding encoding) {
  return encoding == Encoding::Utf8WithBom ? bytes.substr(kUtf8Bom.size()) : bytes;
}

}  // namespace pomeki::text
