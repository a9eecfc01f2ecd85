/*
 * Decides whether a file's bytes are UTF-16, ASCII, UTF-8 or CP932, and converts between UTF-16
 * and UTF-8. decideEncoding looks for a UTF-16 byte order mark first, then strips a UTF-8 mark,
 * then calls bytes without a high byte ASCII. Otherwise it hands the bytes from the first high
 * byte on to weighUtf8, whose counts isUtf8 judges against the two bounds below. withoutBom drops
 * the mark the decided encoding implies, and the two converters build on appendUtf8 and fromUtf8
 * from unicode.h.
 */
#include "text/encoding.h"

#include <algorithm>

#include "text/unicode.h"

namespace pomeki::text {

namespace {

// Invalid bytes against well-formed sequences and the share of lines they may lie in: CP932
// text read as UTF-8 has some three invalid bytes to each sequence that happens to be well
// formed, so the bounds leave a wide margin on both sides.
constexpr std::size_t kValidPerInvalid = 8;
constexpr std::size_t kLinesPerInvalidLine = 4;

}  // namespace

bool Utf8Evidence::isUtf8() const {
  // Without an invalid byte, one well-formed sequence is enough; evidence that is all zero gives
  // false.
  if (invalidBytes == 0) return validSequences > 0;
  // For example, 3 invalid bytes need at least 24 well-formed sequences, and 2 invalid lines need
  // at least 8 non-ASCII lines; a single invalid line passes the line test whatever the count.
  return validSequences >= kValidPerInvalid * invalidBytes &&
         (invalidLines == 1 || invalidLines * kLinesPerInvalidLine <= nonAsciiLines);
}

Utf8Evidence weighUtf8(std::string_view bytes) {
  Utf8Evidence evidence;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  bool lineNonAscii = false;
  bool lineInvalid = false;
  // Credits the current line to the counts and clears its flags, so that the LF of a CR LF pair
  // ends an empty line that adds nothing.
  auto endLine = [&] {
    evidence.nonAsciiLines += lineNonAscii ? 1 : 0;
    evidence.invalidLines += lineInvalid ? 1 : 0;
    lineNonAscii = lineInvalid = false;
  };
  while (p < end) {
    if (*p < 0x80) {
      if (*p == '\n' || *p == '\r') endLine();
      ++p;
      continue;
    }
    lineNonAscii = true;
    // Gives 0 for a stray continuation byte too; only that byte is counted and skipped, so a
    // cut-off three-byte sequence can count as several invalid bytes.
    const std::size_t length = utf8SequenceLength(p, end);
    if (length == 0) {
      ++evidence.invalidBytes;
      lineInvalid = true;
      ++p;
    } else {
      ++evidence.validSequences;
      p += length;
    }
  }
  // Counts the last line, which need not end in a line break.
  endLine();
  return evidence;
}

Encoding detectEncoding(std::string_view bytes) { return decideEncoding(bytes).encoding; }

EncodingDecision decideEncoding(std::string_view bytes) {
  EncodingDecision decision;
  // FF FE is tested first; a UTF-16 file leaves the evidence all zero.
  if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    decision.encoding = bytes.starts_with(kUtf16LeBom) ? Encoding::Utf16Le : Encoding::Utf16Be;
    return decision;
  }
  const bool bom = bytes.starts_with(kUtf8Bom);
  // The mark's own bytes are 0x80 and above, so they must not reach the search or the evidence.
  if (bom) bytes.remove_prefix(kUtf8Bom.size());
  const auto firstHigh = std::find_if(bytes.begin(), bytes.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (firstHigh == bytes.end()) {
    decision.encoding = bom ? Encoding::Utf8WithBom : Encoding::Ascii;
    return decision;
  }
  // The lines before the first non-ASCII byte add nothing to the evidence.
  decision.evidence = weighUtf8(bytes.substr(static_cast<std::size_t>(firstHigh - bytes.begin())));
  if (!decision.evidence.isUtf8()) {
    decision.encoding = Encoding::Cp932;
  } else {
    decision.encoding = bom ? Encoding::Utf8WithBom : Encoding::Utf8;
  }
  return decision;
}

std::string_view withoutBom(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8WithBom:
      return bytes.substr(kUtf8Bom.size());
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
      // Both UTF-16 marks are two bytes long, so one size serves both.
      return bytes.substr(kUtf16LeBom.size());
    default:
      return bytes;
  }
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  // Each two-byte unit gives at most three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 2);
  auto unit = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return bigEndian ? (char32_t{first} << 8 | second) : (char32_t{second} << 8 | first);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A pair needs four bytes from i; for example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // U+1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), out);
        // With the loop's own step, this moves past both units of the pair.
        i += 2;
        continue;
      }
    }
    // This is a high surrogate with no low one after it, or a low surrogate on its own.
    if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back('\xFF');
    } else {
      appendUtf8(u, out);
    }
  }
  // An odd byte is left over when the loop stops one byte short of the end.
  if (i < bytes.size()) out.push_back('\xFF');
  return out;
}

std::string utf8ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto unit = [&](char32_t u) {
    const auto high = static_cast<char>(u >> 8);
    const auto low = static_cast<char>(u & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  };
  for (const char32_t c : fromUtf8(utf8)) {
    if (c < 0x10000) {
      unit(c);
    } else {
      // U+1F600 is split back into D83D and DE00, the inverse of the pairing in utf16ToUtf8.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace pomeki::text
