/*
 * Checks the text helpers against tables of inputs and expected results. They cover reading
 * numbers from box text, formatting list numbers, CP932 and UTF-16 conversion, judging a file's
 * encoding from its bytes, and trimming blanks. The rest cover splitting group names, quoting CSV
 * cells, splitting paths and recognising postcodes, with edge cases such as empty text, overflow,
 * stray bytes and full-width characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "text/blanks.h"
#include "text/cp932.h"
#include "text/csv_cell.h"
#include "text/encoding.h"
#include "text/groups.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/postcode_chars.h"
#include "text/unicode.h"

using namespace pomeki::text;
namespace text = pomeki::text;

// Blanks are skipped anywhere in the number, so "1 5" reads 15 and "- 5" reads -5. Reading stops
// at the first character that cannot continue the number, and text with no ASCII digits reads 0. A
// value too small to hold reads 0, and one too large reads HUGE_VAL.
TEST(ReadNumber, ReadsTheLeadingNumberSkippingBlanks) {
  const std::pair<std::u32string, double> cases[] = {
      {U"3", 3},
      {U"1 5", 15},
      {U"-3.5", -3.5},
      {U" +2", 2},
      {U"- 5", -5},
      {U"\t\n7", 7},
      {U"12abc", 12},
      {U"1.2.3", 1.2},
      {U"1,5", 1},
      {U".5", 0.5},
      {U"abc", 0},
      {U"", 0},
      {U".", 0},
      {U"-", 0},
      {U"3-4", 3},
      {U"１", 0},  // full-width digits are not a number
      {U"0." + std::u32string(400, U'0') + U"1", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_DOUBLE_EQ(readNumber(text), expected) << pomeki::text::toUtf8(text);
  }
  EXPECT_EQ(readNumber(std::u32string(400, U'9')), HUGE_VAL);
}

// What an option check accepts must be what readNumber then uses: the whole text, or nothing.
TEST(ReadWholeNumber, OnlyATextReadNumberReadsToTheEnd) {
  // Each accepted text gives the same value through readNumber, with blanks inside or around
  // allowed as there.
  const std::pair<std::u32string, double> read[] = {
      {U"3", 3}, {U"-1.5", -1.5}, {U" +2 ", 2}, {U"1 5", 15}, {U".5", 0.5}, {U"5.", 5},
  };
  for (const auto& [text, expected] : read) {
    EXPECT_EQ(readWholeNumber(text), expected) << toUtf8(text);
    EXPECT_DOUBLE_EQ(readNumber(text), expected) << toUtf8(text);
  }
  // Refused: trailing text, an exponent, hexadecimal, inf and nan, lone signs or points, empty or
  // blank text, and numbers that overflow or underflow a double.
  const std::u32string refused[] = {
      U"1e2",
      U"12abc",
      U"1.2.3",
      U"1,5",
      U"3-4",
      U"１",
      U"",
      U" ",
      U".",
      U"-",
      U"+",
      U"inf",
      U"nan",
      U"0x10",
      std::u32string(400, U'9'),
      U"0." + std::u32string(400, U'0') + U"1",
  };
  for (const std::u32string& text : refused) {
    EXPECT_EQ(readWholeNumber(text), std::nullopt) << toUtf8(text);
  }
}

// The sign goes before the zero padding, so -1 gives -001, and wider numbers are never cut.
TEST(FormatListNumber, AtLeastThreeDigitsWithTheSignInFront) {
  const std::pair<long long, std::u32string> cases[] = {
      {-1, U"-001"}, {0, U"000"}, {7, U"007"}, {42, U"042"}, {1234, U"1234"}, {-12345, U"-12345"},
  };
  for (const auto& [number, expected] : cases) EXPECT_EQ(formatListNumber(number), expected);
}

TEST(Cp932, DecodesAndEncodesTheWindowsCodePage) {
  // あ, backslash, tilde, the wave dash as Windows maps it, a circled digit (NEC extension)
  const std::string bytes("\x82\xa0\x5c\x7e\x81\x60\x87\x40", 8);
  const std::u32string text = U"あ\\~～①";

  EXPECT_EQ(decodeCp932(bytes), text);
  EXPECT_EQ(encodeCp932(text), bytes);
}

// Each invalid byte, including one cut off at the end of the text, becomes one U+FFFD, and
// decodeAppend returns true for this text.
TEST(Cp932, InvalidBytesBecomeVisibleReplacementCharacters) {
  Cp932Decoder decoder;
  std::u32string out;

  EXPECT_TRUE(decoder.decodeAppend(std::string("a\xff"
                                               "b\x82",
                                               4),
                                   out));
  EXPECT_EQ(out, U"a\uFFFDb\uFFFD");

  // The decoder starts afresh for the next text.
  out.clear();
  // Valid bytes give false, and the cut-off byte from the previous text is not joined to them.
  EXPECT_FALSE(decoder.decodeAppend("\x82\xa0", out));
  EXPECT_EQ(out, U"あ");
}

// A single character without a CP932 form makes the whole result nullopt rather than a partial
// encoding.
TEST(Cp932, CharactersWithoutACp932FormAreRefused) {
  EXPECT_EQ(encodeCp932(U"café"), std::nullopt);
  EXPECT_EQ(encodeCp932(U"𠮷"), std::nullopt);
}

// A long UTF-8 file may hold a stray byte or be cut inside its last character and still count as
// UTF-8. A short text with the same flaw, many bad lines, or a mix of both encodings is judged
// CP932. A BOM only decides when the rest reads as UTF-8 or ASCII.
TEST(DetectEncoding, DecidesForTheWholeFileByTheEvidence) {
  // An address list in UTF-8 and in CP932, a few lines of Japanese each.
  const std::u32string list =
      U"氏名,連名,郵便番号,住所1,住所2\r\n差出　花子,,184-0013,東京都小金井市前原町3-12-7,\r\n"
      U"山田　太郎,花子,123-4567,東京都港区芝1-2-3,青山ビル5F\r\n";
  const std::string utf8 = toUtf8(list);
  const std::string cp932 = encodeCp932(list).value();
  const struct {
    const char* what;
    std::string bytes;
    Encoding encoding;
  } cases[] = {
      {"empty", "", Encoding::Ascii},
      {"ASCII only", "a,b\r\n", Encoding::Ascii},
      {"UTF-8", "\xE5\xB1\xB1\xE7\x94\xB0", Encoding::Utf8},
      {"UTF-8 with a BOM", "\xEF\xBB\xBF\xE5\xB1\xB1", Encoding::Utf8WithBom},
      {"a BOM before ASCII",
       "\xEF\xBB\xBF"
       "a",
       Encoding::Utf8WithBom},
      {"four-byte UTF-8", "\xF0\x9F\x98\x80", Encoding::Utf8},
      {"CP932 kanji", "\x8E\x52\x93\x63", Encoding::Cp932},
      {"CP932 after a BOM", "\xEF\xBB\xBF\x8E\x52", Encoding::Cp932},
      {"a cut-off sequence at the end", "a\xE5\xB1", Encoding::Cp932},
      {"an overlong slash", "\xC0\xAF", Encoding::Cp932},
      {"a surrogate", "\xED\xA0\x80", Encoding::Cp932},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Encoding::Cp932},
      {"CP932 half-width kana", "\xB1\xB2", Encoding::Cp932},
      {"a UTF-8 list", utf8, Encoding::Utf8},
      {"a CP932 list", cp932, Encoding::Cp932},
      {"a UTF-8 list with a stray byte in its last line", utf8 + "\x81,,,,\r\n", Encoding::Utf8},
      {"the same after a BOM", "\xEF\xBB\xBF" + utf8 + "\x81,,,,\r\n", Encoding::Utf8WithBom},
      {"a UTF-8 list cut inside its last character", utf8 + "\xE5\xB1", Encoding::Utf8},
      // Half-width katakana ﾂｱ (C2 B1) is also a well-formed UTF-8 sequence.
      {"a CP932 list with a line that reads as UTF-8", cp932 + "\xC2\xB1,,,,\r\n", Encoding::Cp932},
      {"stray bytes in half the lines", "\x81" + utf8 + "\x81\r\n\x81" + utf8, Encoding::Cp932},
      {"a UTF-8 and a CP932 list joined", utf8 + cp932, Encoding::Cp932},
      {"UTF-16 little-endian",
       "\xFF\xFE"
       "a\0",
       Encoding::Utf16Le},
      {"UTF-16 big-endian", "\xFE\xFF\0a", Encoding::Utf16Be},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectEncoding(c.bytes), c.encoding);
  }
}

// Lines end at CR, LF or CR LF, giving four lines: two well-formed multibyte sequences, three
// invalid bytes, three lines with non-ASCII bytes and two of them holding invalid ones.
TEST(DetectEncoding, TheEvidenceCountsSequencesBytesAndLines) {
  const Utf8Evidence evidence = weighUtf8("a\r\n\xE5\xB1\xB1\x81\n\xC3\xA9\rb\xFF\xFE");

  EXPECT_EQ(evidence.validSequences, 2U);
  EXPECT_EQ(evidence.invalidBytes, 3U);
  EXPECT_EQ(evidence.nonAsciiLines, 3U);
  EXPECT_EQ(evidence.invalidLines, 2U);
}

// The flag picks big-endian. A surrogate pair becomes one four-byte UTF-8 character, while a lone
// surrogate or an odd last byte becomes a single 0xFF byte, which no UTF-8 text contains.
TEST(Utf16, ReadsSurrogatePairsAndMarksWhatIsNoCharacter) {
  const std::string le = std::string("a\0\x71\x5C\x3D\xD8\x00\xDE\n\0", 10);
  EXPECT_EQ(utf16ToUtf8(le, false), "a\xE5\xB1\xB1\xF0\x9F\x98\x80\n");
  const std::string be = std::string("\0a\x5C\x71\xD8\x3D\xDE\x00\0\n", 10);
  EXPECT_EQ(utf16ToUtf8(be, true), "a\xE5\xB1\xB1\xF0\x9F\x98\x80\n");
  // A lone high surrogate, a lone low one, and an odd last byte.
  EXPECT_EQ(utf16ToUtf8(std::string("\x3D\xD8"
                                    "a\0\x00\xDE"
                                    "b",
                                    7),
                        false),
            "\xFF"
            "a\xFF\xFF");
}

// Each text, its blanks at the ends trimmed: the UTF-8 and the UTF-32 rule agree.
TEST(Blanks, TheSpaceTheTabAndTheIdeographicSpaceAreBlank) {
  // Only the ASCII space, the tab and the ideographic space are trimmed; a line break and a
  // no-break space stay. isBlank holds exactly when trimming leaves nothing.
  const std::vector<std::pair<std::u32string, std::u32string>> cases = {
      {U"", U""},
      {U" \t", U""},
      {U"　", U""},
      {U"\t　 ", U""},
      {U" 　山田　太郎　 ", U"山田　太郎"},
      {U"\n", U"\n"},  // a line break is text: the lines of a field stay apart
      {U"\u00A0", U"\u00A0"},
  };
  for (const auto& [textCase, trimmed] : cases) {
    const std::string utf8 = text::toUtf8(textCase);
    EXPECT_EQ(text::trimmed(std::u32string_view(textCase)), trimmed) << utf8;
    EXPECT_EQ(text::trimmed(std::string_view(utf8)), text::toUtf8(trimmed)) << utf8;
    EXPECT_EQ(text::isBlank(std::u32string_view(textCase)), trimmed.empty()) << utf8;
    EXPECT_EQ(text::isBlank(std::string_view(utf8)), trimmed.empty()) << utf8;
  }
}

TEST(GroupNames, SplitAtEverySeparatorWithoutBlanksOrEmptyParts) {
  using Names = std::vector<std::string_view>;
  // The ideographic comma and ASCII or full-width semicolons all separate; each part is trimmed
  // and empty parts are left out.
  EXPECT_EQ(text::groupNames("親戚、友人"), (Names{"親戚", "友人"}));
  EXPECT_EQ(text::groupNames(" 親戚 ;友人；　会社　;;"), (Names{"親戚", "友人", "会社"}));
  EXPECT_EQ(text::groupNames("　"), Names{});
}

TEST(CsvCell, IsQuotedOnlyWhenAReaderWouldReadItOtherwise) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"山田", "山田"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {" 1", "\" 1\""},
      {"1\t", "\"1\t\""},
      {"　山田", "　山田"},  // an ideographic space is text to a CSV reader
  };
  // The x, prefix shows the cell is appended after existing text. Quotes are added for a comma, a
  // quote, a line break or an ASCII blank at either end, and inner quotes are doubled.
  for (const auto& [cell, written] : cases) {
    std::string out = "x,";
    text::appendCsvCell(out, cell);
    EXPECT_EQ(out, "x," + written) << cell;
  }
}

// A bare name's folder is ".", and a file at the root has "/" as its folder.
TEST(Paths, TheFileNameAndTheFolder) {
  EXPECT_EQ(text::fileName("/home/hanako/住所録.csv"), "住所録.csv");
  EXPECT_EQ(text::folderOf("/home/hanako/住所録.csv"), "/home/hanako");
  EXPECT_EQ(text::fileName("book.csv"), "book.csv");
  EXPECT_EQ(text::folderOf("book.csv"), ".");
  EXPECT_EQ(text::folderOf("/book.csv"), "/");
}

// Seven digits, ASCII or full-width, with at most one hyphen-like mark after the third. Other
// group sizes, a space, two marks or a leading postal mark are refused.
TEST(Postcodes, SevenDigitsWithOrWithoutAHyphenOfAnyKind) {
  for (const std::u32string_view postcode :
       {U"100-0001", U"1000001", U"１００－０００１", U"100ー0001", U"100\u22120001"}) {
    EXPECT_TRUE(text::isPostcode(postcode)) << text::toUtf8(postcode);
  }
  for (const std::u32string_view postcode :
       {U"100-001", U"100 0001", U"100--001", U"", U"〒1000001"}) {
    EXPECT_FALSE(text::isPostcode(postcode)) << text::toUtf8(postcode);
  }
}
