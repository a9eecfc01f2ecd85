#include "text/unicode.h"

#include <gtest/gtest.h>

using pomeki::text::fromUtf8;
using pomeki::text::toUtf8;

TEST(Unicode, RoundTripsEveryPlane) {
  const std::u32string text = U"a年賀ー１𠮷";
  EXPECT_EQ(fromUtf8(toUtf8(text)), text);
  EXPECT_EQ(fromUtf8(toUtf8(text)).size(), 6U);
}

TEST(Unicode, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(fromUtf8("a\xFF"
                     "b"),
            U"a\uFFFDb");
  EXPECT_EQ(fromUtf8("\xE5\xB9"), U"\uFFFD");      // cut short
  EXPECT_EQ(fromUtf8("\xC0\xAF"), U"\uFFFD");      // overlong
  EXPECT_EQ(fromUtf8("\xED\xA0\x80"), U"\uFFFD");  // surrogate
}

// A file name in a message: the bytes it is, never another file's name.
TEST(Unicode, EscapedDecodingShowsTheBytesThatAreNotUtf8) {
  using pomeki::text::fromUtf8Escaped;
  EXPECT_EQ(fromUtf8Escaped("年賀.pdf"), U"年賀.pdf");
  EXPECT_EQ(fromUtf8Escaped("\xEF\xBF\xBD"), U"\uFFFD");  // a name that is U+FFFD itself
  EXPECT_EQ(fromUtf8Escaped("\xFF"), U"\\xFF");
  EXPECT_EQ(fromUtf8Escaped("\x83n\x83M.pdf"), U"\\x83n\\x83M.pdf");  // CP932
  EXPECT_EQ(fromUtf8Escaped("a\xE5\xB9"), U"a\\xE5\\xB9");            // cut short
  EXPECT_EQ(fromUtf8Escaped("\xC0\xAF𠮷"), U"\\xC0\\xAF𠮷");          // overlong
  // A character without a visible form, too: a line break in a name never breaks the message.
  EXPECT_EQ(fromUtf8Escaped("年\n賀\x01.pdf"), U"年\\x0A賀\\x01.pdf");
}

// A file's text in a message: every character that would vanish, cut the message or break its
// line shows as its code, and the rest as it is.
TEST(Unicode, ShownEscapedWritesInvisibleCharactersAsTheirCodes) {
  using pomeki::text::shownEscaped;
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"山田　太郎 (様)", U"山田　太郎 (様)"},
      {std::u32string(U"山\0田", 3), U"山\\x00田"},
      {U"a\tb\r\nc\x1F", U"a\\x09b\\x0D\\x0Ac\\x1F"},
      {U"\x7F\x80\u0085\u009F\u00A0", U"\\x7F\\u0080\\u0085\\u009F\u00A0"},
      {U"\uFFFD𠮷", U"\uFFFD𠮷"},
      {std::u32string{U'a', char32_t{0xD800}, char32_t{0x110000}}, U"a\\uD800\\u00110000"},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(shownEscaped(text), shown) << pomeki::text::toUtf8(shown);
  }
}
