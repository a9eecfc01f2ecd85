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
}
