#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "card/commands.h"
#include "fake_window.h"
#include "settings/settings_file.h"
#include "test_files.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using pomeki::fixtures::TemporaryFolder;

namespace {

// Address files as users get them from spreadsheets, old programs and other people. Each is
// opened after a good file, so that what the user keeps can be seen.
class AddressFileFaults : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  FakeWindow window;

  void SetUp() override {
    fixtures::writeBytes(folder.file("good.csv"),
                         fixtures::cp932(U"h\r\n差出人,,,,\r\n山田,,123-4567,東京,\r\n"));
    card::openAddressFile(window, folder.file("good.csv"));
    ASSERT_EQ(window.entries.size(), 3U);
  }

  void open(const std::string& name, const std::string& bytes) {
    fixtures::writeBytes(folder.file(name), bytes);
    card::openAddressFile(window, folder.file(name));
  }
};

TEST_F(AddressFileFaults, BinaryGarbageAndNulBytesLoadVisiblyAndNameTheirLines) {
  std::mt19937 random(7);
  std::string garbage;
  for (int i = 0; i < 4000; ++i) garbage.push_back(static_cast<char>(random() & 0xFF));

  open("garbage.bin", garbage);

  EXPECT_GT(window.entries.size(), 3U);
  EXPECT_NE(window.label.find(U"読めない文字"), std::u32string::npos);
  EXPECT_NE(window.label.find(U"ほか"), std::u32string::npos)
      << "many lines: the first few are named";

  open("nul.csv", std::string("h\r\ns\r\n\0\0,a\0b,,,\r\n", 17));
  ASSERT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.currentCard.addressee.name1, std::u32string(2, U'\0'));
  EXPECT_EQ(window.currentCard.addressee.name2, std::u32string(U"a\0b", 3));
  EXPECT_EQ(window.texts[4], U"1");
}

TEST_F(AddressFileFaults, ASingleTenMegabyteLineLoadsAndShowsAPageOfIt) {
  std::string line = fixtures::cp932(U"h\r\ns\r\n山田,,123-4567,");
  line.append(10'000'000, 'a');

  open("long.csv", line);

  ASSERT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.currentCard.addressee.address2.size(), 10'000'000U);
  EXPECT_LT(window.previewSurface.ops().size(), 5000U) << "only what can land on the card is drawn";
  EXPECT_EQ(window.label, U"");
}

TEST_F(AddressFileFaults, CarriageReturnsAloneEndLines) {
  open("mac.csv", fixtures::cp932(U"h\rs\r一,,,,\r二,,,,\r"));

  EXPECT_EQ(window.entries.size(), 4U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"一");
  EXPECT_EQ(window.texts[4], U"2");
}

TEST_F(AddressFileFaults, AMillionLinesLoad) {
  std::string bytes = "h\r\ns\r\n";
  const std::string person =
      fixtures::cp932(U"山田　太郎,花子,123-4567,東京都港区芝公園4-2-8,\r\n");
  bytes.reserve(bytes.size() + person.size() * 1'000'000);
  for (int i = 0; i < 999'998; ++i) bytes += person;

  open("million.csv", bytes);

  EXPECT_EQ(window.entries.size(), 1'000'000U);
  EXPECT_EQ(window.entries.back().substr(0, 7), U"999998,");
  EXPECT_EQ(window.texts[4], U"999998");
  card::showNext(window);
  EXPECT_EQ(window.selected, 3);
}

TEST_F(AddressFileFaults, AFileGoneByTheTimeItIsReadKeepsTheList) {
  card::openAddressFile(window, folder.file("gone.csv"));

  EXPECT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"山田");
  EXPECT_EQ(window.label, U"「gone.csv」を開けませんでした（見つかりません）");
}

// The settings file as it may be found in the folder the program starts in.
class SettingsFaults : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  FakeWindow window;
  std::string path = folder.file(settings::kSettingsFileName);
};

TEST_F(SettingsFaults, AnEmptyFileOrAFolderChangesNothing) {
  fixtures::writeBytes(path, "");
  card::loadSettings(window, path);
  EXPECT_EQ(window.texts[0], U"ＭＳ 明朝");
  EXPECT_FALSE(window.saveVisible);

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  card::loadSettings(window, path);
  EXPECT_EQ(window.texts[0], U"ＭＳ 明朝");
  EXPECT_EQ(window.options, (std::array<bool, 4>{true, false, true, false}));
}

TEST_F(SettingsFaults, ValuesOfAMegabyteGoAndComeBackWhole) {
  const std::u32string big(1 << 20, U'明');
  window.texts[0] = big;
  window.texts[1] = std::u32string(1 << 20, U'9');

  card::saveSettings(window, path);
  FakeWindow restarted;
  card::loadSettings(restarted, path);

  EXPECT_FALSE(window.saveVisible);
  EXPECT_EQ(restarted.texts[0], big);
  EXPECT_EQ(restarted.texts[1].size(), 1U << 20);
}

}  // namespace
