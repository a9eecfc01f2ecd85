#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pomeki::text {

// The encoding an address file is read in.
enum class Encoding {
  Ascii,        // nothing but ASCII: CP932 and UTF-8 read the same
  Cp932,        // anything that is not UTF-8 by the evidence below
  Utf8,         // UTF-8 without a byte order mark
  Utf8WithBom,  // UTF-8 after a byte order mark
  Utf16Le,      // UTF-16 after its byte order mark FF FE
  Utf16Be,      // UTF-16 after its byte order mark FE FF
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// What the bytes of a file look like when read as UTF-8. Lines end at CR or LF, as in the
// address file.
struct Utf8Evidence {
  std::size_t validSequences = 0;  // well-formed multi-byte sequences
  std::size_t invalidBytes = 0;    // bytes of 0x80 and above that begin no well-formed sequence
  std::size_t nonAsciiLines = 0;   // lines with any byte of 0x80 and above
  std::size_t invalidLines = 0;    // lines with an invalid byte

  // Whether the bytes are UTF-8 text, see detectEncoding.
  bool isUtf8() const;
};

Utf8Evidence weighUtf8(std::string_view bytes);

// The encoding of a file, decided for the whole file:
//  - a UTF-16 byte order mark (FF FE or FE FF) makes it UTF-16;
//  - without a byte of 0x80 or above (after a UTF-8 byte order mark, if there is one) the file
//    is ASCII, or UTF-8 with its byte order mark;
//  - otherwise it is UTF-8 (with or without the mark) when the bytes are valid UTF-8, or when
//    the invalid bytes are a stray few in UTF-8 text: well-formed multi-byte sequences
//    outnumber the invalid bytes at least eight to one, and the invalid bytes lie in a single
//    line or in at most one in four of the lines with non-ASCII bytes. Those lines are then
//    flagged as unreadable, the rest read as UTF-8;
//  - anything else is CP932.
// The evidence separates the two well: CP932 Japanese read as UTF-8 gives far more invalid
// bytes than sequences that happen to be well formed (its lead bytes 0x81-0x9F are UTF-8
// continuation bytes), and hardly a line of it is valid UTF-8.
Encoding detectEncoding(std::string_view bytes);

// The same with the evidence it was decided on (all zero when the bytes are UTF-16 or ASCII).
struct EncodingDecision {
  Encoding encoding = Encoding::Ascii;
  Utf8Evidence evidence;
};
EncodingDecision decideEncoding(std::string_view bytes);

// The bytes after the byte order mark, if the encoding has one.
std::string_view withoutBom(std::string_view bytes, Encoding encoding);

// UTF-16 (without its byte order mark) as UTF-8. A unit that is no character (a lone
// surrogate, an odd last byte) becomes the byte 0xFF, which is invalid UTF-8, so that the line
// it is in is flagged as unreadable like any other invalid byte.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// UTF-8 as UTF-16 (without a byte order mark): the inverse of utf16ToUtf8 for text that is valid
// UTF-8. A malformed sequence becomes U+FFFD.
std::string utf8ToUtf16(std::string_view utf8, bool bigEndian);

}  // namespace pomeki::text
