/*
 * Decodes and encodes UTF-8 and writes text in a form that can be shown. appendFromUtf8 decodes
 * leniently, turning each malformed run into U+FFFD, while utf8SequenceLength and isValidUtf8
 * check strictly by the same rules. fromUtf8Escaped uses the strict check to cut bytes into
 * characters and hex-escapes the rest. appendShown escapes invisible characters, and appendUtf8
 * encodes one code point, replacing values that are not scalars.
 */
#include "text/unicode.h"

namespace pomeki::text {

namespace {

constexpr char32_t kReplacement = kReplacementCharacter;

// Continuation bytes have the form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Appends `prefix` and the value in `digits` upper-case hexadecimal digits.
void appendCode(std::u32string_view prefix, char32_t value, int digits, std::u32string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += prefix;
  // For example, 0x85 with four digits uses shifts 12, 8, 4 and 0 and gives "0085".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(static_cast<char32_t>(kHex[(value >> shift) & 0xF]));
  }
}

}  // namespace

std::u32string fromUtf8(std::string_view utf8) {
  std::u32string out;
  // Every character takes at least one byte, so the byte count bounds the result.
  out.reserve(utf8.size());
  appendFromUtf8(utf8, out);
  return out;
}

bool appendFromUtf8(std::string_view utf8, std::u32string& out) {
  bool malformed = false;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      malformed = true;
      ++i;
      continue;
    }
    int taken = 1;
    // Stops at the first byte that is not a continuation, so the next lead byte is not swallowed:
    // E3 81 41 gives U+FFFD and then "A".
    while (taken < length && i + taken < utf8.size() &&
           isContinuation(static_cast<unsigned char>(utf8[i + taken]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + taken]) & 0x3F);
      ++taken;
    }
    // An overlong form is caught by the minimum: C0 AF builds 0x2F, which is below 0x80.
    if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      malformed = true;
    } else {
      out.push_back(cp);
    }
    i += taken;
  }
  return malformed;
}

std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((*p & 0xE0) == 0xC0) {
    length = 2, cp = *p & 0x1F, minimum = 0x80;
  } else if ((*p & 0xF0) == 0xE0) {
    length = 3, cp = *p & 0x0F, minimum = 0x800;
  } else if ((*p & 0xF8) == 0xF0) {
    length = 4, cp = *p & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // The length is checked before any byte is read, so a truncated sequence at the end never reads
  // past it.
  if (static_cast<std::size_t>(end - p) < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!isContinuation(p[k])) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  // These are the same limits as in appendFromUtf8, so both agree on which sequences are well
  // formed.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const std::size_t length = utf8SequenceLength(p, end);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

std::u32string fromUtf8Escaped(std::string_view bytes) {
  std::u32string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A character is the shortest well-formed sequence at i: no shorter start of one is.
    std::size_t length = 1;
    // The candidate grows until it validates: at E3 81 82, lengths 1 and 2 fail and 3 succeeds. It
    // never grows past the last byte.
    while (length < 4 && i + length < bytes.size() && !isValidUtf8(bytes.substr(i, length))) {
      ++length;
    }
    // The loop can also stop at four bytes, or at the end of the input, without a valid sequence,
    // so validity is checked again.
    if (i + length <= bytes.size() && isValidUtf8(bytes.substr(i, length))) {
      std::u32string character;
      appendFromUtf8(bytes.substr(i, length), character);
      // The bytes are one well-formed sequence, so they decode to exactly one character.
      appendShown(character.front(), out);
      i += length;
      continue;
    }
    // Only this byte is consumed, so the bytes after it can still start a character.
    appendCode(U"\\x", static_cast<unsigned char>(bytes[i]), 2, out);
    ++i;
  }
  return out;
}

void appendShown(char32_t c, std::u32string& out) {
  if (!isInvisible(c)) {
    out.push_back(c);
  } else if (c < 0x80) {
    // C0 controls and DEL show as the byte the file holds.
    appendCode(U"\\x", c, 2, out);
  } else {
    appendCode(U"\\u", c, c > 0xFFFF ? 8 : 4, out);
  }
}

std::u32string shownEscaped(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) appendShown(c, out);
  return out;
}

void appendUtf8(char32_t cp, std::string& out) {
  // Replacing the value first makes sure that the branches below only ever encode a Unicode
  // scalar.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  // Each code point takes at least one byte.
  out.reserve(text.size());
  for (char32_t cp : text) appendUtf8(cp, out);
  return out;
}

}  // namespace pomeki::text
