/*
 * Checks how an address list is read from raw bytes and written back to disk. addressFileFromBytes
 * decodes CP932, UTF-8 or UTF-16 in either byte order. It cuts lines on CR, LF or CR LF, numbers
 * them as entries from -001, and records the one-based lines that held bytes it could not decode.
 * nextEntryIndex gives the entry a "next" step moves to. The saving tests go through a real path:
 * they check that writeAddressFile refuses characters CP932 lacks, replaces an existing file whole
 * and keeps its permission bits.
 */
#include "formats/address_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "list_entries.h"
#include "test_files.h"
#include "text/unicode.h"

using pomeki::address::addressFileFromBytes;
using pomeki::address::nextEntryIndex;

namespace {

// Each case holds a label for SCOPED_TRACE, the raw file bytes, and the entry texts expected in
// order.
struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::u32string> entries;
};

TEST(AddressFile, NumbersEveryLineFromMinusOne) {
  // A line end closes a line rather than separating two, so a trailing CR LF adds no empty entry
  // while a file of one CR LF is one empty line; in the mixed case LF then CR counts as two line
  // ends, unlike CR then LF.
  const LinesCase cases[] = {
      {"CR LF, final line end adds nothing",
       "h\r\ns\r\na\r\nb\r\nc\r\n",
       {U"-001,h", U"000,s", U"001,a", U"002,b", U"003,c"}},
      {"no final line end", "h\r\ns", {U"-001,h", U"000,s"}},
      {"an empty line inside is an entry", "h\r\n\r\na\r\n", {U"-001,h", U"000,", U"001,a"}},
      {"lone LF", "h\ns\na\n", {U"-001,h", U"000,s", U"001,a"}},
      {"lone CR", "h\rs\ra", {U"-001,h", U"000,s", U"001,a"}},
      {"mixed", "h\n\rs\r\n", {U"-001,h", U"000,", U"001,s"}},
      {"empty file", "", {}},
      {"a single line end is one empty line", "\r\n", {U"-001,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = addressFileFromBytes(c.bytes);
    EXPECT_EQ(pomeki::fixtures::textsOf(file.entries), c.entries);
    // None of these inputs holds an undecodable byte, so no line may be flagged.
    EXPECT_TRUE(file.linesWithInvalidBytes.empty());
  }
}

TEST(AddressFile, DecodesCp932AndNamesTheLinesWithInvalidBytes) {
  const std::string bytes =
      pomeki::fixtures::cp932(U"見出し\r\n差出人\r\n") + "\x82\xa0\xff\r\nok\r\n\x80";

  const auto file = addressFileFromBytes(bytes);

  EXPECT_EQ(file.entries.at(1).text, U"000,差出人");
  EXPECT_EQ(file.entries.at(2).text, U"001,あ\uFFFD");
  // The flagged numbers are one-based physical lines, not entry numbers: the third line holds a
  // byte CP932 cannot decode and the fifth is a single byte with no line end, giving {3, 5}; entry
  // 001 keeps its decodable character and shows U+FFFD for the rest.
  EXPECT_EQ(file.linesWithInvalidBytes, (std::vector<std::size_t>{3, 5}));
}

// UTF-16 as Windows' Notepad writes it, from text in the basic plane.
std::string utf16(std::u32string_view text, bool bigEndian) {
  // The byte order mark comes first; each code point is then written as one 16-bit unit in the
  // chosen order.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char32_t c : text) {
    const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

TEST(AddressFile, AStrayByteInAUtf8FileFlagsItsLineAndLeavesTheRestUtf8) {
  const std::string bytes =
      pomeki::text::toUtf8(
          U"氏名,連名,郵便番号,住所1,住所2\r\n差出　花子,,184-0013,東京都,\r\n"
          U"山田　太郎,花子,123-4567,東京都港区芝1-2-3,\r\n") +
      "\xE5\xB1\xB1\x81\xE7\x94\xB0,,,,\r\n";

  const auto file = addressFileFromBytes(bytes);

  EXPECT_EQ(file.encoding, pomeki::text::Encoding::Utf8);
  ASSERT_EQ(file.entries.size(), 4U);
  EXPECT_EQ(file.entries[2].text, U"001,山田　太郎,花子,123-4567,東京都港区芝1-2-3,");
  EXPECT_EQ(file.entries[3].text, U"002,山\uFFFD田,,,,");
  EXPECT_EQ(file.linesWithInvalidBytes, (std::vector<std::size_t>{4}));
}

TEST(AddressFile, ReadsUtf16InEitherByteOrder) {
  const std::u32string list = U"氏名,連名\r\n差出人\r\n上野　一,,110-0005,東京都台東区上野1,\r\n";
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    std::vector<std::size_t> done;
    pomeki::address::LoadControl control;
    control.progress = [&](std::size_t at, std::size_t total, const auto&) {
      EXPECT_LE(at, total);
      // The total passed to progress is the byte count after the two-byte mark.
      EXPECT_EQ(total, utf16(list, bigEndian).size() - 2);
      done.push_back(at);
    };

    const auto file = addressFileFromBytes(utf16(list, bigEndian), {}, &control);

    EXPECT_EQ(file.encoding,
              bigEndian ? pomeki::text::Encoding::Utf16Be : pomeki::text::Encoding::Utf16Le);
    EXPECT_EQ(pomeki::fixtures::textsOf(file.entries),
              (std::vector<std::u32string>{U"-001,氏名,連名", U"000,差出人",
                                           U"001,上野　一,,110-0005,東京都台東区上野1,"}));
    EXPECT_TRUE(file.linesWithInvalidBytes.empty());
    // The load must report progress at least once, even for a list this short.
    EXPECT_FALSE(done.empty());
  }
  // U+4E0A 上 holds the byte 0A, a line feed in other encodings: the lines are cut after
  // decoding. A lone surrogate flags its line.
  std::string broken = utf16(U"上\r\n上\r\n", false) + std::string("\x00\xDC\r\0", 4);
  const auto file = addressFileFromBytes(broken);
  EXPECT_EQ(pomeki::fixtures::textsOf(file.entries),
            (std::vector<std::u32string>{U"-001,上", U"000,上", U"001,\uFFFD"}));
  EXPECT_EQ(file.linesWithInvalidBytes, (std::vector<std::size_t>{3}));
  // Another kind of address book in UTF-16 is told by its content like any other.
  const auto contacts = addressFileFromBytes(
      utf16(U"First Name,Last Name,Address 1 - Street\r\n一,上野,上野1\r\n", true));
  EXPECT_EQ(contacts.kind, pomeki::addressbook::BookKind::GoogleContacts);
  // Index 2 exists although the file has only two lines, so the converted list gains lines -001
  // and 000 ahead of the contact; last and first name join with an ideographic space and the
  // street lands in the fourth field.
  EXPECT_EQ(contacts.entries.at(2).text, U"001,上野　一,,,上野1,");
}

TEST(AddressFile, NextWrapsFromTheLastEntryToTheFirstAddressee) {
  // With five entries, stepping from 2, 3 or 4 cycles 2→3→4→2, staying off indices 0 and 1; only
  // with nothing selected (-1) does the step land on 0.
  EXPECT_EQ(nextEntryIndex(2, 5), 3);
  EXPECT_EQ(nextEntryIndex(3, 5), 4);
  EXPECT_EQ(nextEntryIndex(4, 5), 2);   // last entry
  EXPECT_EQ(nextEntryIndex(-1, 5), 0);  // nothing selected: the first line of the file
  EXPECT_EQ(nextEntryIndex(-1, 0), 2);  // empty list: an entry that does not exist
}

}  // namespace

namespace {

using pomeki::address::writeAddressFile;
using pomeki::fixtures::TemporaryFolder;

// A header line, a sender line with empty fields and one addressee, shared by the saving tests.
const std::vector<pomeki::address::ListEntry> kList =
    pomeki::fixtures::entriesOf({U"-001,氏名,連名,郵便番号,住所1,住所2", U"000,差出人,,,,",
                                 U"001,山田　太郎,花子,123-4567,東京都港区芝1-2-3,"});

TEST(SaveAs, WritesFiveFieldCp932LinesThatReadBackTheSame) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");

  const auto result = writeAddressFile(path, kList);

  ASSERT_TRUE(result.ok());
  // The written file drops each entry's number prefix and keeps five comma fields per line, each
  // ended by CR LF, the last line included.
  EXPECT_EQ(pomeki::fixtures::readBytes(path),
            pomeki::fixtures::cp932(U"氏名,連名,郵便番号,住所1,住所2\r\n差出人,,,,\r\n"
                                    U"山田　太郎,花子,123-4567,東京都港区芝1-2-3,\r\n"));
  // Reading the saved file back must give the same entries, numbers included, so writing and
  // reading agree.
  EXPECT_EQ(pomeki::address::readAddressFile(path).entries, kList);
}

TEST(SaveAs, RefusesAndNamesEachCharacterCp932CannotHold) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");
  pomeki::fixtures::writeBytes(path, "before");
  std::vector<pomeki::address::ListEntry> list = kList;
  list.emplace_back(U"002,森　鷗外,😀,,鷗,");

  const auto result = writeAddressFile(path, list);

  EXPECT_FALSE(result.ok());
  // Each unencodable character is named once, in order of first appearance: 鷗 occurs twice yet
  // appears once, before the emoji.
  EXPECT_EQ(result.unencodable, U"鷗😀");
  // A refused save leaves the existing file's bytes as they were.
  EXPECT_EQ(pomeki::fixtures::readBytes(path), "before");
}

TEST(SaveAs, ReplacesAFileWholeAndKeepsItsPermissions) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");
  // The old file is far longer than the new content, so a read-back equal to kList shows that none
  // of the old bytes trail the new ones.
  pomeki::fixtures::writeBytes(path, std::string(100000, 'x'));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);

  ASSERT_TRUE(writeAddressFile(path, kList).ok());

  EXPECT_EQ(pomeki::address::readAddressFile(path).entries, kList);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
  // Counting the folder's entries catches any temporary file the save leaves beside the target.
  const auto files = std::distance(std::filesystem::directory_iterator(folder.file("")),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  std::filesystem::create_directory(folder.file("folder.csv"));
  // A folder at the target path is reported as IsFolder rather than replaced.
  EXPECT_EQ(writeAddressFile(folder.file("folder.csv"), kList).error,
            pomeki::files::FileError::IsFolder);
}

}  // namespace
