#include "address/address_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

using pomeki::address::addressFileFromBytes;
using pomeki::address::nextEntryIndex;

namespace {

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::u32string> entries;
};

TEST(AddressFile, NumbersEveryLineFromMinusOne) {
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
    EXPECT_EQ(file.entries, c.entries);
    EXPECT_TRUE(file.linesWithInvalidBytes.empty());
  }
}

TEST(AddressFile, DecodesCp932AndNamesTheLinesWithInvalidBytes) {
  const std::string bytes =
      pomeki::fixtures::cp932(U"見出し\r\n差出人\r\n") + "\x82\xa0\xff\r\nok\r\n\x80";

  const auto file = addressFileFromBytes(bytes);

  EXPECT_EQ(file.entries.at(1), U"000,差出人");
  EXPECT_EQ(file.entries.at(2), U"001,あ\uFFFD");
  EXPECT_EQ(file.linesWithInvalidBytes, (std::vector<std::size_t>{3, 5}));
}

TEST(AddressFile, NextWrapsFromTheLastEntryToTheFirstAddressee) {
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

const std::vector<std::u32string> kList{U"-001,氏名,連名,郵便番号,住所1,住所2", U"000,差出人,,,,",
                                        U"001,山田　太郎,花子,123-4567,東京都港区芝1-2-3,"};

TEST(SaveAs, WritesFiveFieldCp932LinesThatReadBackTheSame) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");

  const auto result = writeAddressFile(path, kList);

  ASSERT_TRUE(result.ok());
  EXPECT_EQ(pomeki::fixtures::readBytes(path),
            pomeki::fixtures::cp932(U"氏名,連名,郵便番号,住所1,住所2\r\n差出人,,,,\r\n"
                                    U"山田　太郎,花子,123-4567,東京都港区芝1-2-3,\r\n"));
  EXPECT_EQ(pomeki::address::readAddressFile(path).entries, kList);
}

TEST(SaveAs, RefusesAndNamesEachCharacterCp932CannotHold) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");
  pomeki::fixtures::writeBytes(path, "before");
  std::vector<std::u32string> list = kList;
  list.push_back(U"002,森　鷗外,😀,,鷗,");

  const auto result = writeAddressFile(path, list);

  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.unencodable, U"鷗😀");
  EXPECT_EQ(pomeki::fixtures::readBytes(path), "before");
}

TEST(SaveAs, ReplacesAFileWholeAndKeepsItsPermissions) {
  TemporaryFolder folder;
  const std::string path = folder.file("saved.csv");
  pomeki::fixtures::writeBytes(path, std::string(100000, 'x'));
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);

  ASSERT_TRUE(writeAddressFile(path, kList).ok());

  EXPECT_EQ(pomeki::address::readAddressFile(path).entries, kList);
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::group_read);
  const auto files = std::distance(std::filesystem::directory_iterator(folder.file("")),
                                   std::filesystem::directory_iterator());
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  std::filesystem::create_directory(folder.file("folder.csv"));
  EXPECT_EQ(writeAddressFile(folder.file("folder.csv"), kList).error,
            pomeki::files::FileError::IsFolder);
}

}  // namespace
