#include <gtest/gtest.h>

#include <filesystem>

#include "card/commands.h"
#include "fake_window.h"
#include "test_files.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using pomeki::fixtures::TemporaryFolder;

namespace {

const std::u32string kFiveLines =
    U"氏名1,氏名2,〒,住所1,住所2\r\n"
    U"佐藤一,,987-6543,大阪市北区1-2,梅田3\r\n"
    U"山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F\r\n"
    U"鈴木次郎,,111-2222,横浜市,\r\n"
    U"高橋三郎,,333-4444,札幌市,\r\n";

class OpenTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  FakeWindow window;

  std::string write(const std::string& name, const std::string& bytes) {
    fixtures::writeBytes(folder.file(name), bytes);
    return folder.file(name);
  }
};

TEST_F(OpenTest, NumbersTheEntriesSelectsTheFirstAddresseeAndFillsTheRangeEnd) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));

  ASSERT_EQ(window.entries.size(), 5U);
  EXPECT_EQ(window.entries[0], U"-001,氏名1,氏名2,〒,住所1,住所2");
  EXPECT_EQ(window.entries[4], U"003,高橋三郎,,333-4444,札幌市,");
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(window.current, window.entries[2]);
  EXPECT_EQ(window.texts[4], U"3");
  EXPECT_EQ(window.currentCard.addressee.name1, U"山田太郎");
  EXPECT_EQ(window.currentCard.sender.name1, U"佐藤一");
  EXPECT_FALSE(window.previewSurface.glyphs().empty());
  EXPECT_EQ(window.label, U"");
}

TEST_F(OpenTest, AnEmptyNameChangesNothing) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  const auto before = window.previewSurface.ops().size();

  card::openAddressFile(window, "");

  EXPECT_EQ(window.entries.size(), 5U);
  EXPECT_EQ(window.previewSurface.ops().size(), before);
}

TEST_F(OpenTest, AFileThatCannotBeReadKeepsTheListCardAndPreview) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  const auto entries = window.entries;
  const auto card = window.currentCard;
  const auto previewOps = window.previewSurface.ops().size();
  std::filesystem::create_directory(folder.file("folder.csv"));

  for (const std::string& name : {std::string("missing.csv"), std::string("folder.csv")}) {
    card::openAddressFile(window, folder.file(name));

    EXPECT_EQ(window.entries, entries);
    EXPECT_EQ(window.currentCard.addressee, card.addressee);
    EXPECT_EQ(window.previewSurface.ops().size(), previewOps);
    EXPECT_NE(window.label.find(text::fromUtf8(name)), std::u32string::npos) << "names the file";
  }
  EXPECT_NE(window.label.find(U"フォルダ"), std::u32string::npos);
}

TEST_F(OpenTest, FilesWithoutAnAddresseeLoadAndSaySo) {
  for (const std::string& content :
       {std::string(), std::string("h\r\n"), std::string("h\r\ns\r\n")}) {
    SCOPED_TRACE(content);
    card::openAddressFile(window, write("short.csv", content));

    EXPECT_EQ(window.selected, -1);
    EXPECT_EQ(window.texts[4], U"0");
    EXPECT_NE(window.label.find(U"宛名の行がありません"), std::u32string::npos);
    card::showNext(window);  // must not fail either
    EXPECT_EQ(window.label, card::kLoadDataFirst);
  }
}

TEST_F(OpenTest, InvalidBytesAreShownAndTheirLinesNamed) {
  const std::string bytes = fixtures::cp932(U"h\r\ns\r\n") + "\xff\x82,x\r\nok\r\n\x80\r\n";

  card::openAddressFile(window, write("bad.csv", bytes));

  EXPECT_EQ(window.entries.size(), 5U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"\uFFFD\uFFFD");
  EXPECT_NE(window.label.find(U"3, 5 行目"), std::u32string::npos);
}

TEST_F(OpenTest, NextStepsAndWrapsToTheFirstAddressee) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));

  card::showNext(window);
  EXPECT_EQ(window.selected, 3);
  EXPECT_EQ(window.currentCard.addressee.name1, U"鈴木次郎");
  card::showNext(window);
  EXPECT_EQ(window.selected, 4);
  card::showNext(window);
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(window.currentCard.addressee.name1, U"山田太郎");
}

TEST_F(OpenTest, NextAfterAnEditSelectsTheFirstLine) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  window.setCurrentText(U"edited,x");

  card::showNext(window);

  EXPECT_EQ(window.selected, 0);
  EXPECT_EQ(window.currentCard.addressee.name1, U"氏名1");
}

TEST(Next, WithoutDataAsksForAFile) {
  FakeWindow window;
  card::showNext(window);
  EXPECT_EQ(window.label, card::kLoadDataFirst);

  // Typed text but no list: there is no entry to go to.
  window.setCurrentText(U"1,a");
  card::showNext(window);
  EXPECT_EQ(window.label, card::kLoadDataFirst);
  EXPECT_EQ(window.current, U"1,a");
}

}  // namespace
