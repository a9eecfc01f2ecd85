/*
 * Checks how the settings card reads and writes its file. FieldReader cuts the text into fields,
 * toBoolean reads the option lines, and showsSaveButton decides which edits reveal the save
 * button. loadSettings and saveSettings move values between a FakeWindow and a seven-line file:
 * the typeface, two adjustment boxes, then four option lines, each ending in CR LF and encoded in
 * CP932. Each fixture test gets its own temporary folder, so no file carries over between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_window.h"
#include "session/commands.h"
#include "settings/settings_file.h"
#include "test_files.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using pomeki::fixtures::TemporaryFolder;

namespace {

// Blanks before a field are dropped but blanks after it are kept. A quoted field may hold commas,
// and whatever follows its closing quote up to the comma is discarded, so "a,b"x gives a,b. CR LF
// or LF ends a field like a comma, so the blank line after c yields one empty field.
TEST(FieldReader, FieldsEndAtCommasAndLineEnds) {
  settings::FieldReader reader(U"  ＭＳ 明朝 ,\"a,b\"x,c\r\n\r\n\"q\"\n last");
  std::vector<std::u32string> fields;
  while (auto field = reader.next()) fields.push_back(*field);

  EXPECT_EQ(fields, (std::vector<std::u32string>{U"ＭＳ 明朝 ", U"a,b", U"c", U"", U"q", U"last"}));
}

// Case is ignored for the two words. Anything else is read as a number, true when nonzero, with
// blanks around it allowed and the empty text counted as zero. Text that is neither gives nullopt.
TEST(ToBoolean, TrueFalseInAnyCaseOrANumber) {
  const std::pair<std::u32string, std::optional<bool>> cases[] = {
      {U"True", true}, {U"FALSE", false},      {U"tRuE", true},       {U"0", false},
      {U"-1", true},   {U"2.5", true},         {U"0.0", false},       {U"", false},
      {U" 1 ", true},  {U"yes", std::nullopt}, {U"1x", std::nullopt}, {U"真", std::nullopt},
  };
  for (const auto& [field, expected] : cases) EXPECT_EQ(settings::toBoolean(field), expected);
}

// Only edits a person makes reveal the button. Text the loader puts into a box does not, except a
// new typeface. Among typed keys, only those that change a number box count: digits including
// full-width ones, Backspace and Delete. Tab, Enter, Escape, keys without text and anything typed
// in a range box do not.
TEST(SaveButton, WhichChangesShowIt) {
  using Kind = card::SettingsChange::Kind;
  using card::TextBox;
  struct Case {
    const char* what;
    card::SettingsChange change;
    bool shows;
  };
  const Case cases[] = {
      {"a new typeface", {Kind::TextSet, TextBox::Typeface, {}}, true},
      {"the right adjustment loaded", {Kind::TextSet, TextBox::Right, {}}, false},
      {"the down adjustment loaded", {Kind::TextSet, TextBox::Down, {}}, false},
      {"a range box filled", {Kind::TextSet, TextBox::RangeEnd, {}}, false},
      {"a digit typed", {Kind::KeyTyped, TextBox::Right, U"1"}, true},
      {"Backspace", {Kind::KeyTyped, TextBox::Down, U"\b"}, true},
      {"Delete", {Kind::KeyTyped, TextBox::Down, U"\x7f"}, true},
      {"a full-width digit from an input method", {Kind::KeyTyped, TextBox::Down, U"５"}, true},
      {"Tab", {Kind::KeyTyped, TextBox::Right, U"\t"}, false},
      {"Enter", {Kind::KeyTyped, TextBox::Right, U"\r"}, false},
      {"Escape", {Kind::KeyTyped, TextBox::Right, U"\x1b"}, false},
      {"an arrow or Shift (no text)", {Kind::KeyTyped, TextBox::Right, U""}, false},
      {"a digit typed in a range box", {Kind::KeyTyped, TextBox::RangeStart, U"1"}, false},
      {"an option selected", {Kind::OptionSelected}, true},
      {"an option cleared", {Kind::OptionCleared}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(card::showsSaveButton(c.change), c.shows) << c.what;
}

class SettingsTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  FakeWindow window;
  std::string path = folder.file(settings::kSettingsFileName);

  // Stores the content as CP932 bytes, the form the loader reads.
  void writeSettings(std::u32string_view content) {
    fixtures::writeBytes(path, fixtures::cp932(content));
  }
};

// With no file, the window keeps the typeface it was built with and options 1 and 3 selected.
TEST_F(SettingsTest, NoFileKeepsTheDesignValues) {
  card::loadSettings(window, path);

  EXPECT_EQ(window.texts[0], U"ＭＳ 明朝");
  EXPECT_EQ(window.options, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_FALSE(window.saveVisible);
}

TEST_F(SettingsTest, DesignValuesInTheFileLeaveTheSaveButtonHidden) {
  writeSettings(U"ＭＳ 明朝\r\n0\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n");

  card::loadSettings(window, path);

  EXPECT_FALSE(window.saveVisible);
}

TEST_F(SettingsTest, SenderOffSelectsOption2AndShowsTheSaveButton) {
  writeSettings(U"ＭＳ 明朝\r\n1.5\r\n-2\r\nFalse\r\nTrue\r\nTrue\r\nFalse\r\n");

  card::loadSettings(window, path);

  EXPECT_EQ(window.texts[1], U"1.5");
  EXPECT_EQ(window.texts[2], U"-2");
  EXPECT_EQ(window.options, (std::array<bool, 4>{false, true, true, false}));
  EXPECT_TRUE(window.saveVisible);
}

TEST_F(SettingsTest, PartialAndMalformedFilesStopWhereTheyFail) {
  struct Case {
    const char* what;
    std::u32string content;
    std::array<std::u32string, 3> boxes;
    std::array<bool, 4> options;
  };
  const Case cases[] = {
      {"two values: nothing is set",
       U"IPA明朝\r\n3\r\n",
       {U"ＭＳ 明朝", U"0", U"0"},
       {true, false, true, false}},
      {"three lines: the boxes only",
       U"IPA明朝\r\n3\r\n4\r\n",
       {U"IPA明朝", U"3", U"4"},
       {true, false, true, false}},
      {"six lines: the boxes only",
       U"IPA明朝\r\n3\r\n4\r\nFalse\r\nFalse\r\nFalse\r\n",
       {U"IPA明朝", U"3", U"4"},
       {true, false, true, false}},
      {"a word on line 5: Option1 from line 4 only",
       U"A\r\n1\r\n2\r\nFalse\r\nmaybe\r\nFalse\r\nTrue\r\n",
       {U"A", U"1", U"2"},
       {false, false, true, false}},
      {"True on both lines 4 and 5",
       U"A\r\n1\r\n2\r\nTrue\r\nTrue\r\nTrue\r\nFalse\r\n",
       {U"A", U"1", U"2"},
       {false, true, true, false}},
      {"False on both and numbers",
       U"A\r\n1\r\n2\r\nFalse\r\n0\r\n0\r\n-1\r\n",
       {U"A", U"1", U"2"},
       {false, false, false, true}},
      {"an old file with a comma in the name shifts the fields",
       U"Font,X\r\n3\r\n4\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n",
       {U"Font", U"X", U"3"},
       {false, true, false, true}},
      {"binary garbage",
       U"\u0001\u0002,\u0003",
       {U"ＭＳ 明朝", U"0", U"0"},
       {true, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new window per case, so no case starts from values an earlier one loaded.
    FakeWindow fresh;
    writeSettings(c.content);

    card::loadSettings(fresh, path);

    EXPECT_EQ((std::array<std::u32string, 3>{fresh.texts[0], fresh.texts[1], fresh.texts[2]}),
              c.boxes);
    EXPECT_EQ(fresh.options, c.options);
  }
}

// The commas in the first two texts and the leading blank in " -2" each force quotes, and the
// button hides after a good save. The reload restores the texts and options but leaves fontSize at
// a fresh window's 12, as it is not written.
TEST_F(SettingsTest, SaveThenLoadBringsEveryValueBack) {
  window.texts[0] = U"IPAex明朝, Bold";  // a comma: written in quotes
  window.texts[1] = U"1,5";
  window.texts[2] = U" -2";
  window.setOption(card::Option::SenderOff, true);
  window.setOption(card::Option::ConvertOn, false);
  window.fontSize = 10.5F;
  window.saveVisible = true;

  card::saveSettings(window, path);

  EXPECT_FALSE(window.saveVisible);
  EXPECT_EQ(
      fixtures::readBytes(path),
      fixtures::cp932(
          U"\"IPAex明朝, Bold\"\r\n\"1,5\"\r\n\" -2\"\r\nFalse\r\nTrue\r\nFalse\r\nFalse\r\n"));
  FakeWindow restarted;
  card::loadSettings(restarted, path);
  EXPECT_EQ(restarted.texts[0], U"IPAex明朝, Bold");
  EXPECT_EQ(restarted.texts[1], U"1,5");
  EXPECT_EQ(restarted.texts[2], U" -2");
  EXPECT_EQ(restarted.options, (std::array<bool, 4>{false, true, false, false}));
  EXPECT_EQ(restarted.fontSize, 12.0F) << "the font size is not a setting";
}

TEST_F(SettingsTest, PlainValuesAreWrittenWithoutQuotes) {
  card::saveSettings(window, path);

  EXPECT_EQ(fixtures::readBytes(path),
            fixtures::cp932(U"ＭＳ 明朝\r\n0\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n"));
}

TEST_F(SettingsTest, AFailedSaveKeepsThePreviousFileAndTheButton) {
  // A folder at the file's path makes the write fail; the folder survives and the label carries
  // the failure message.
  std::filesystem::create_directory(path);  // a folder in the way
  window.saveVisible = true;

  card::saveSettings(window, path);

  EXPECT_TRUE(window.saveVisible);
  EXPECT_NE(window.label.find(U"保存できませんでした"), std::u32string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(SettingsTest, AValueThatCannotBeWrittenIsRefusedAndNothingChanges) {
  writeSettings(U"前\r\n0\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n");
  const std::string before = fixtures::readBytes(path);
  // Each refused value keeps the button shown, names the offending character in the label and
  // leaves the file's bytes unchanged.
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"Café", U"é"},      // no CP932 form
      {U"\"A\",B", U"\""},  // a quote in a value that needs quotes
  };
  for (const auto& [typeface, named] : cases) {
    window.texts[0] = typeface;
    window.saveVisible = true;

    card::saveSettings(window, path);

    EXPECT_TRUE(window.saveVisible);
    EXPECT_NE(window.label.find(named), std::u32string::npos);
    EXPECT_EQ(fixtures::readBytes(path), before);
  }
}

}  // namespace
