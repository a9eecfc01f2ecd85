#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pomeki::text {

// What a byte sequence that has no character in its encoding is read as.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// True when the text holds such a character: its bytes could not be read.
inline bool holdsUnreadable(std::u32string_view text) {
  return text.find(kReplacementCharacter) != std::u32string_view::npos;
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD so that nothing is dropped silently.
std::u32string fromUtf8(std::string_view utf8);

// The same, appended to `out`; says whether there was a malformed sequence.
bool appendFromUtf8(std::string_view utf8, std::u32string& out);

// Decodes UTF-8 with each byte that is not part of a well-formed sequence written as "\xHH", and
// each character without a visible form as shownEscaped writes it: for a file name, which must
// show as the bytes it is and never as another file's name (U+FFFD is a name too).
std::u32string fromUtf8Escaped(std::string_view bytes);

// Whether a character has no visible form of its own: a C0 control (tab and line breaks too),
// DEL, a C1 control, or a value that is no character (a surrogate, past U+10FFFF).
constexpr bool isInvisible(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF;
}

// The text of a file as a message shows it: each invisible character written as its code, "\x00"
// to "\x1F" and "\x7F" for C0 controls and DEL (the byte the file has), "\u0085" or "\uD800"
// for the rest. Nothing in the text can then end the message, break its line or vanish.
std::u32string shownEscaped(std::u32string_view text);
// The same for one character, appended to `out`.
void appendShown(char32_t c, std::u32string& out);

// The length of the well-formed multi-byte UTF-8 sequence that starts at p (before end), or 0.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Encodes to UTF-8; a value that is not a Unicode scalar becomes U+FFFD.
std::string toUtf8(std::u32string_view text);
// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
void appendUtf8(char32_t cp, std::string& out);

}  // namespace pomeki::text
