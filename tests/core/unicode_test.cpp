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
