/*
 * Tests the batch printing front end. parseOptions turns command-line words into Options or an
 * error message, and jobSettings layers a stored settings file, an optional profile and the
 * command line, in that order. Option names come from optionTable, which the bilingual help text
 * and the manual page must both match exactly. Further cases cover the print range check, the job
 * title, the per-addressee report and the progress line. The settings test compares against a fake
 * window loading the same file, so the batch path and the window stay in step.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "batch/batch_options.h"
#include "batch/batch_report.h"
#include "batch/job_settings.h"
#include "card/job_title.h"
#include "card/range_check.h"
#include "fake_window.h"
#include "session/commands.h"
#include "test_files.h"
#include "text/unicode.h"

using namespace pomeki;
using batch::parseOptions;

namespace {

// Splits on single spaces and drops the empty pieces that runs of spaces leave; it can never
// produce an empty word, so tests needing an empty value build the vector by hand.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    if (end > start) out.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

TEST(BatchOptions, EveryOptionIsRead) {
  const batch::ParsedOptions parsed =
      parseOptions(words("--pdf out.pdf --from 3 --to=12 --settings s.txt --right -1.5 --down 2 "
                         "--sender off --convert on --font IPAMincho --size 10.5 --bold book.csv"));

  ASSERT_EQ(parsed.error, "");
  const batch::Options& o = parsed.options;
  EXPECT_EQ(o.addressFile, "book.csv");
  EXPECT_EQ(o.pdf, "out.pdf");
  EXPECT_EQ(o.from, 3);
  EXPECT_EQ(o.to, 12);
  EXPECT_EQ(o.settingsFile, "s.txt");
  // right and down keep the typed text rather than a parsed number.
  EXPECT_EQ(o.right, U"-1.5");
  EXPECT_EQ(o.down, U"2");
  EXPECT_EQ(o.sender, false);
  EXPECT_EQ(o.convert, true);
  EXPECT_EQ(o.font, U"IPAMincho");
  EXPECT_EQ(o.size, 10.5F);
  EXPECT_TRUE(o.bold);
  // An option not given keeps its default, here --check off.
  EXPECT_FALSE(o.check);
}

TEST(BatchOptions, TheBooksSelectionAndMarkAreRead) {
  const batch::ParsedOptions parsed = parseOptions(
      words("--year 2027 --unsent --group 親戚 --ids 3,7-9 --mark-sent=2027 --pdf o.pdf b.csv"));

  ASSERT_EQ(parsed.error, "");
  const address::Selection& s = parsed.options.selection;
  EXPECT_EQ(s.year, 2027);
  EXPECT_TRUE(s.unsent);
  EXPECT_EQ(s.group, "親戚");
  // "3,7-9" becomes inclusive ranges, a single number giving a range of one.
  EXPECT_EQ(s.ids, (std::vector<std::pair<long long, long long>>{{3, 3}, {7, 9}}));
  EXPECT_EQ(parsed.options.markSent, 2027);
}

TEST(BatchOptions, BadLinesAreRefusedWithAReason) {
  struct Case {
    const char* line;
    const char* reason;  // a part of the message
  };
  // Each reason only has to appear somewhere in the error, some from the Japanese half and some
  // from the English half of a message; "--from a.csv" shows that an option taking a value
  // consumes the next word even when it names a file, and "--down=1e2" is reported as "--down
  // 1e2", the same as the spaced form.
  const Case cases[] = {
      {"", "no address file"},
      {"a.csv b.csv", "only one address file"},
      {"--frobnicate a.csv", "--frobnicate: 知らないオプション"},
      {"-x a.csv", "-x: 知らないオプション"},
      {"--from a.csv", "--from a.csv: 整数ではありません"},
      {"--from 1.5 a.csv", "not a whole number"},
      {"a.csv --to", "--to: 値がありません"},
      {"--right 2mm a.csv", "not a number"},
      {"--sender yes a.csv", "on か off"},
      {"--size 0 a.csv", "from 1 to 72"},
      {"--size 73 a.csv", "from 1 to 72"},
      {"--font= a.csv", "--font: 値が空です / the value is empty"},
      // Numbers: only what the program reads whole, as it reads it.
      {"--right 1e2 a.csv", "--right 1e2: 数ではありません"},
      {"--down=1e2 a.csv", "--down 1e2: 数ではありません"},
      {"--down 1.2.3 a.csv", "not a number"},
      {"--right - a.csv", "not a number"},
      {"--right 1e999 a.csv", "not a number"},
      {"--from 3x a.csv", "not a whole number"},
      {"--from +- a.csv", "not a whole number"},
      {"--to 99999999999999999999 a.csv", "not a whole number"},
      {"--size 1e1 a.csv", "from 1 to 72"},
      {"--size 0.5 a.csv", "from 1 to 72"},
      {"--size 10pt a.csv", "from 1 to 72"},
      {"--pdf a.pdf --printer Q a.csv", "exclude each other"},
      {"--check --pdf a.pdf a.csv", "--check prints nothing"},
      {"--unsent a.csv", "--unsent needs --year"},
      {"--year 27 a.csv", "--year 27: 年は西暦の4桁"},
      {"--mark-sent 令和9 a.csv", "four digits"},
      {"--ids 9-7 a.csv", "--ids 9-7: 番号は"},
      {"--ids 3,,4 a.csv", "3,7-9"},
      {"--ids 0 a.csv", "3,7-9"},
      {"--check --mark-sent 2027 a.csv", "nothing to mark"},
      {"--calibration-card a.csv", "takes no address file"},
      {"--calibration-card --check", "takes only --pdf"},
      {"--calibration-card --from 2", "takes only --pdf"},
      {"--calibration-card --pdf a.pdf --printer Q", "exclude each other"},
  };
  // --size reports its range for any value it cannot read whole, so 1e1, 0.5 and 10pt all give
  // "from 1 to 72".
  for (const Case& c : cases) {
    const std::string error = parseOptions(words(c.line)).error;
    // The command line is printed with the failing error so the case can be found in the list.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " gave: " << error;
  }
}

// An empty value must not quietly mean "not given" (an empty --pdf would print on the default
// printer).
TEST(BatchOptions, AnEmptyValueIsRefusedForEveryOption) {
  for (const batch::OptionSpec& option : batch::optionTable()) {
    if (!option.takesValue()) continue;
    const std::string name(option.name);
    // The spaced form with an empty next word and the "name=" form must give the same message,
    // naming the option.
    for (const std::vector<std::string>& line : {std::vector<std::string>{name, "", "a.csv"},
                                                 std::vector<std::string>{name + "=", "a.csv"}}) {
      EXPECT_EQ(parseOptions(line).error, name + ": 値が空です / the value is empty") << line[0];
    }
  }
}

// The options are declared once: the help in both languages and the manual page name exactly
// the options the parser takes, and each is taken.
TEST(BatchOptions, TheHelpAndTheManualPageNameEveryOptionAndNoOther) {
  const auto namesIn = [](std::string text) {
    // The manual page writes each hyphen as "\\-".
    for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.erase(at, 1);
    std::set<std::string> names;
    // The pattern needs a double hyphen then a lower-case letter, so single-hyphen forms and a
    // bare "--" are not counted.
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
      names.insert(it->str());
    }
    return names;
  };
  std::set<std::string> table;
  for (const batch::OptionSpec& option : batch::optionTable()) {
    table.insert(std::string(option.name));
    std::vector<std::string> line{std::string(option.name)};
    // Each table entry must be accepted as an option; other errors, such as the missing address
    // file, are allowed here.
    if (option.takesValue()) line.push_back(option.name == "--ids" ? "3" : "on");
    EXPECT_EQ(parseOptions(line).error.find("知らないオプション"), std::string::npos)
        << option.name;
  }
  const std::string help = batch::helpText();
  // The help holds the Japanese part before "Usage:" and the English part from it on; each part
  // must name exactly the table's options.
  const std::size_t english = help.find("Usage:");
  ASSERT_NE(english, std::string::npos);
  EXPECT_EQ(namesIn(help.substr(0, english)), table);
  EXPECT_EQ(namesIn(help.substr(english)), table);
  // POMEKI_SOURCE_DIR is spliced in as a string literal, so the manual page is read from the
  // source tree.
  EXPECT_EQ(namesIn(fixtures::readBytes(POMEKI_SOURCE_DIR "/docs/man/pomeki-print.1")), table);
}

// The adjustments stay texts, as the window's boxes hold them, once they read whole.
TEST(BatchOptions, AdjustmentsReadWholeByTheBoxRuleStayAsTyped) {
  // " +2 " keeps its spaces and ".5" lacks its leading zero, yet both are accepted as typed;
  // --size takes 1 and 72 as inclusive bounds.
  const batch::Options o = parseOptions({"--right", " +2 ", "--down=.5", "a.csv"}).options;
  EXPECT_EQ(o.right, U" +2 ");
  EXPECT_EQ(o.down, U".5");
  EXPECT_EQ(parseOptions({"--size", "1", "a.csv"}).options.size, 1.0F);
  EXPECT_EQ(parseOptions({"--size", "72", "a.csv"}).options.size, 72.0F);
}

TEST(BatchOptions, HelpAndVersionNeedNoFileAndAFileAfterTwoDashesMayStartWithOne) {
  EXPECT_EQ(parseOptions({"--help"}).error, "");
  EXPECT_TRUE(parseOptions({"--version"}).options.version);
  // "--" ends option reading, so the following word is the address file even though it starts with
  // a hyphen.
  EXPECT_EQ(parseOptions({"--", "-odd.csv"}).options.addressFile, "-odd.csv");
  // Japanese first, then English.
  const std::string help = batch::helpText();
  EXPECT_LT(help.find("使い方"), help.find("Usage"));
}

// The batch job must print with the values the window holds after loading the same settings
// file: the same rule for a partial file, the same option pairs.
TEST(JobSettings, SettingsFilesGiveTheValuesTheWindowLoads) {
  // The contents cover an empty file, files cut short after two or three lines, a word that is not
  // a boolean, numbers in place of booleans, and a quoted font name holding a comma.
  const std::u32string contents[] = {
      U"",
      U"IPA明朝\r\n3\r\n",
      U"IPA明朝\r\n3\r\n4\r\n",
      U"A\r\n1\r\n2\r\nFalse\r\nmaybe\r\nFalse\r\nTrue\r\n",
      U"A\r\n1\r\n2\r\nTrue\r\nTrue\r\nTrue\r\nFalse\r\n",
      U"A\r\n1\r\n2\r\nFalse\r\n0\r\n0\r\n-1\r\n",
      U"A\r\n1\r\n2\r\nFalse\r\nTrue\r\nTrue\r\nFalse\r\n",
      U"\"Font,X\"\r\n-3\r\n4.5\r\nTrue\r\nFalse\r\nFalse\r\nTrue\r\n",
  };
  fixtures::TemporaryFolder folder;
  const std::string path = folder.file("wakuchosei.txt");
  for (const std::u32string& content : contents) {
    SCOPED_TRACE(text::toUtf8(content));
    fixtures::writeBytes(path, fixtures::cp932(content));
    fixtures::FakeWindow window;
    // The fake window loads the file the way the window does; its texts and options are the
    // reference for the batch values.
    card::loadSettings(window, path);

    const batch::JobSettings job =
        batch::jobSettings(settings::readSettings(fixtures::readBytes(path)), {});

    EXPECT_EQ(job.font.name, window.texts[0]);
    EXPECT_EQ(job.right, window.texts[1]);
    EXPECT_EQ(job.down, window.texts[2]);
    EXPECT_EQ(job.senderOn, window.options[0]);
    EXPECT_EQ(job.convertOn, window.options[2]);
  }
}

TEST(JobSettings, TheCommandLineOverridesTheFile) {
  const auto stored =
      settings::readSettings(fixtures::cp932(U"A\r\n1\r\n2\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n"));
  const batch::Options options =
      parseOptions(words("--right 5 --sender off --convert off --font B --size 10.5 --bold x"))
          .options;

  const batch::JobSettings job = batch::jobSettings(stored, options);

  EXPECT_EQ(job.font.name, U"B");
  EXPECT_EQ(job.font.size, 10.5F);
  EXPECT_TRUE(job.font.bold);
  EXPECT_EQ(job.right, U"5");
  // Worked: right comes from --right 5, while down, not given, stays 2 from the file.
  EXPECT_EQ(job.down, U"2");
  EXPECT_FALSE(job.senderOn);
  EXPECT_FALSE(job.convertOn);
  EXPECT_EQ(job.zero, layout::Zero::Circle) << "unchanged unless asked";
  // The zero style changes only when --kanji-zero is given; "on" selects Kanji and, as with
  // --sender, only on or off is accepted.
  EXPECT_EQ(batch::jobSettings(stored, parseOptions(words("--kanji-zero on x")).options).zero,
            layout::Zero::Kanji);
  EXPECT_NE(parseOptions(words("--kanji-zero yes x")).error.find("on か off"), std::string::npos);
}

// A profile's adjustments replace the file's; the command line's replace the profile's.
TEST(JobSettings, AProfileComesBetweenTheFileAndTheCommandLine) {
  const auto stored =
      settings::readSettings(fixtures::cp932(U"A\r\n1\r\n2\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n"));
  const batch::ParsedOptions parsed =
      parseOptions(words("--profile 家のプリンタ・年賀はがき2027 --down 7 x"));
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.profile, "家のプリンタ・年賀はがき2027");

  const batch::JobSettings job =
      batch::jobSettings(stored, parsed.options, batch::ProfileAdjustments{U"-1.5", U"0.5"});

  // Worked order: the file gives right 1 and down 2, the profile -1.5 and 0.5, the command line
  // down 7; so right -1.5 comes from the profile, down 7 from the command line, and font A from
  // the file.
  EXPECT_EQ(job.right, U"-1.5");
  EXPECT_EQ(job.down, U"7");
  EXPECT_EQ(job.font.name, U"A");
}

TEST(BatchOptions, TheCalibrationCardTakesNoAddressFile) {
  const batch::ParsedOptions parsed =
      parseOptions(words("--calibration-card --pdf c.pdf --right 1 --profile P"));
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(parsed.options.calibrationCard);
  // The calibration card runs with no address file and still accepts --pdf, --right and --profile.
  EXPECT_EQ(parsed.options.addressFile, "");
  EXPECT_EQ(parsed.options.pdf, "c.pdf");
}

TEST(CheckRange, TheWindowsBoundsInTheirOrder) {
  struct Case {
    double start;
    double end;
    card::RangeRefusal refusal;
  };
  // Twelve entries: ten addressees.
  const Case cases[] = {
      {1, 10, card::RangeRefusal::None},  {3, 3, card::RangeRefusal::None},
      {5, 2, card::RangeRefusal::Both},   {0, 10, card::RangeRefusal::Start},
      {0, 11, card::RangeRefusal::Start}, {1, 11, card::RangeRefusal::End},
      {12, 11, card::RangeRefusal::Both},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card::checkRange(c.start, c.end, 12), c.refusal) << c.start << "–" << c.end;
  }
}

TEST(JobTitle, TheFileNameAndTheNumbersPrinted) {
  // The directory part of the path is dropped, a range of one prints one number, and an empty name
  // with zeros leaves only the title word.
  EXPECT_EQ(card::jobTitle("/home/a/住所録.csv", 1, 120), U"年賀状宛名 住所録.csv 1–120");
  EXPECT_EQ(card::jobTitle("住所録.csv", 12, 12), U"年賀状宛名 住所録.csv 12");
  EXPECT_EQ(card::jobTitle("", 0, 0), U"年賀状宛名");
}

TEST(BatchReport, SkippedAddresseesWithTheirReasonsAndWarningsThatDoNotCount) {
  using card::Fate;
  card::PrintPlan plan;
  // Only the Printed decisions (2, 7, 9 and 10) count toward the 4 in the first line; entry 2 has
  // no warning and adds no line, while entry 9 carries three warnings, each on its own line.
  plan.decisions = {{2, Fate::Printed, {}, false},
                    {3, Fate::LineRefused, {}, false},
                    {4, Fate::InvalidBytes, {}, false},
                    {5, Fate::MissingCharacters, U"𠮷", false},
                    {6, Fate::Empty, {}, false},
                    {7, Fate::Printed, {}, true},
                    {8, Fate::PartlyOff, {}, false},
                    {9, Fate::Printed, {}, true, true, 1.23, card::Edge::Bottom},
                    {10, Fate::Printed, {}, false, true}};
  plan.onPostcard = {-6.5, 7.2, -12, 21.9};

  // Worked rounding: the overflow of 1.23 mm is shown as 1.3, and the range {-6.5, 7.2, -12, 21.9}
  // becomes -6〜7 and -12〜21, each bound moved inward to a whole millimetre.
  EXPECT_EQ(
      batch::reportText(plan, false, batch::Output::Delivered),
      "4枚を印刷しました\n"
      "3: 項目数が多すぎるため印刷しませんでした\n"
      "4: 読めない文字（ファイルの文字コードにないバイト）があるため印刷しませんでした\n"
      "5: 書体にない文字「𠮷」があるため印刷しませんでした\n"
      "6: 空の行のため印刷しませんでした\n"
      "7: 住所が長いため最も小さい文字で印刷しました（確かめてください）\n"
      "8: はがきからはみ出すため印刷しませんでした（--allow-outside で印刷します）\n"
      "9: 住所が長いため最も小さい文字で印刷しました（確かめてください）\n"
      "9: 郵便番号が「123-4567」の形ではありません（印刷しました。確かめてください）\n"
      "9: 印刷できる範囲から下へ 1.3 mm はみ出します（プリンタによっては欠けて印刷されます）\n"
      "10: 郵便番号が「123-4567」の形ではありません（印刷しました。確かめてください）\n"
      "右へ -6〜7、下へ -12〜21 mm の間なら載ります\n");
  const std::string check = batch::reportText(plan, true, batch::Output::Delivered);
  // For --check and the other Output values only the first, summary line is compared.
  EXPECT_EQ(check.substr(0, check.find('\n')),
            "4枚を印刷できます（--check のため印刷していません）");
  const std::string failed = batch::reportText(plan, false, batch::Output::Failed);
  EXPECT_EQ(failed.substr(0, failed.find('\n')), "4枚を配置しましたが、出力に失敗しました");
  const std::string unknown = batch::reportText(plan, false, batch::Output::MayStillPrint);
  EXPECT_EQ(unknown.substr(0, unknown.find('\n')),
            "4枚を送りましたが、印刷されたかどうか分かりません");
}

TEST(ProgressLine, BarCountAndTimeLeft) {
  using std::chrono::duration;
  // Worked: 250 of 1000 fills 7 of 30 bar cells (7.5 rounded down), and 10 s for 250 gives 30 s
  // for the remaining 750.
  EXPECT_EQ(batch::progressLine(250, 1000, duration<double>(10)),
            "\r[#######-----------------------] 250/1000  残り 0:30");
  // 999 left at 0.5 s each is 499.5 s, shown as 8:20; substr(34) skips the CR, the bracketed
  // 30-cell bar and one space.
  EXPECT_EQ(batch::progressLine(1, 1000, duration<double>(0.5)).substr(34), "1/1000  残り 8:20");
  // At completion no time is shown; trailing spaces cover the time text left by the previous line,
  // which the CR returns to.
  EXPECT_EQ(batch::progressLine(1000, 1000, duration<double>(40)),
            "\r[##############################] 1000/1000          ");
}

}  // namespace
