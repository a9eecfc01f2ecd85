#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace pomeki::text {

// Converts code page 932 (Shift_JIS as Windows writes it) to Unicode through iconv. One
// decoder serves a whole file: the conversion is opened once, not per line.
class Cp932Decoder final {
 public:
  Cp932Decoder();
  ~Cp932Decoder();
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // Appends the decoded bytes to out. A byte sequence that is not valid CP932 becomes U+FFFD
  // (one per offending byte) so that it stays visible; the result says whether that happened.
  bool decodeAppend(std::string_view bytes, std::u32string& out);

 private:
  iconv_t cd_;
};

// Decodes a whole text; invalid bytes become U+FFFD.
std::u32string decodeCp932(std::string_view bytes);

// Encodes to CP932, or nothing when a character has no CP932 form.
std::optional<std::string> encodeCp932(std::u32string_view text);

}  // namespace pomeki::text
