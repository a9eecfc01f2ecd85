// Decoding arbitrary bytes as CP932: never a crash; invalid bytes show as U+FFFD; text decoded
// from valid bytes encodes again, and decodes back to the same text (CP932 has a few
// characters with two byte forms, so the bytes themselves may differ there).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "text/cp932.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static text::Cp932Decoder decoder;  // one conversion for the whole run, as for a file
  std::u32string decoded;
  const bool invalid = decoder.decodeAppend(bytes, decoded);
  check(decoded.size() <= bytes.size());
  if (invalid) {
    check(decoded.find(U'\uFFFD') != std::u32string::npos);
    return 0;
  }
  const std::optional<std::string> encoded = text::encodeCp932(decoded);
  check(encoded.has_value());
  check(text::decodeCp932(*encoded) == decoded);
  if (*encoded != bytes) check(encoded->size() == bytes.size());
  return 0;
}
