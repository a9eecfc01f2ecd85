#include "text/cp932.h"

#include <bit>
#include <cerrno>
#include <stdexcept>

namespace pomeki::text {

namespace {

constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr const char* kCp932 = "CP932";

iconv_t openOrThrow(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  // Every glibc has CP932; without it no file could be read or written at all.
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv has no CP932 conversion");
  return cd;
}

}  // namespace

Cp932Decoder::Cp932Decoder() : cd_(openOrThrow(kUtf32, kCp932)) {}

Cp932Decoder::~Cp932Decoder() { iconv_close(cd_); }

bool Cp932Decoder::decodeAppend(std::string_view bytes, std::u32string& out) {
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  const std::size_t start = out.size();
  // One input byte never gives more than one character.
  out.resize(start + bytes.size());
  char* in = const_cast<char*>(bytes.data());  // iconv's signature; the input is not written
  std::size_t inLeft = bytes.size();
  char* dest = reinterpret_cast<char*>(out.data() + start);
  std::size_t destLeft = bytes.size() * sizeof(char32_t);
  bool invalid = false;
  while (inLeft > 0) {
    if (iconv(cd_, &in, &inLeft, &dest, &destLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == EILSEQ || errno == EINVAL) {
      // An invalid or cut-off sequence: show one replacement for its first byte and go on
      // with the next byte.
      *reinterpret_cast<char32_t*>(dest) = U'\uFFFD';
      dest += sizeof(char32_t);
      destLeft -= sizeof(char32_t);
      ++in;
      --inLeft;
      invalid = true;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    } else {
      throw std::runtime_error("CP932 conversion failed");  // E2BIG cannot happen: see above
    }
  }
  out.resize(start + (bytes.size() * sizeof(char32_t) - destLeft) / sizeof(char32_t));
  return invalid;
}

std::u32string decodeCp932(std::string_view bytes) {
  Cp932Decoder decoder;
  std::u32string out;
  decoder.decodeAppend(bytes, out);
  return out;
}

std::optional<std::string> encodeCp932(std::u32string_view text) {
  iconv_t cd = openOrThrow(kCp932, kUtf32);
  std::string out(text.size() * 2, '\0');  // at most two bytes a character
  char* in = reinterpret_cast<char*>(const_cast<char32_t*>(text.data()));
  std::size_t inLeft = text.size() * sizeof(char32_t);
  char* dest = out.data();
  std::size_t destLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &dest, &destLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - destLeft);
  return out;
}

}  // namespace pomeki::text
