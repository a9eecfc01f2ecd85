/*
 * Tests card::planRange, which decides each addressee's fate in a range and draws one page per
 * printed card when the job has a printer, and card::runJob, which runs the steps of deciding,
 * asking and printing in order. It also covers postcode checks against a postcode::Table, reading
 * the range boxes, the rule for option pairs, cards from an address book with their senders, and
 * sender names cut to six characters. Each result is checked in the window's messages and in the
 * batch report. Lists are a heading line, a sender line and addressee lines. PrintJob is filled
 * positionally, starting with settings, policy, glyphs, printer and progress.
 */
#include "card/print_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_report.h"
#include "book_fixtures.h"
#include "card/range_check.h"
#include "fake_window.h"
#include "formats/book_convert.h"
#include "layout/recording_surface.h"
#include "postcode/table_builder.h"
#include "session/commands.h"
#include "session/messages.h"
#include "session/window.h"
#include "text/unicode.h"

using namespace pomeki;
using card::Fate;

namespace {

// A heading and a sender, then the addressees given.
std::vector<address::ListEntry> listOf(std::vector<std::u32string> addressees,
                                       std::u32string sender = U"000,差出人,,987-6543,大阪,北区") {
  // Addressee n lands at index n + 1, matching the numbers planRange takes, which start at 1.
  std::vector<address::ListEntry> entries{std::u32string(U"-001,h"), std::move(sender)};
  for (std::u32string& line : addressees) entries.emplace_back(std::move(line));
  return entries;
}

// Fates in the order the plan decided them.
std::vector<Fate> fates(const card::PrintPlan& plan) {
  std::vector<Fate> out;
  for (const card::Decision& d : plan.decisions) out.push_back(d.fate);
  return out;
}

// Each NewPage adds 1, since the bool comparison converts to 0 or 1.
std::size_t pagesOf(const layout::RecordingSurface& printer) {
  std::size_t pages = 0;
  for (const auto& op : printer.ops())
    pages += op.kind() == layout::RecordingSurface::Kind::NewPage;
  return pages;
}

struct PlanCase {
  const char* what;
  std::vector<std::u32string> addressees;
  card::PrintSettings settings;
  std::vector<Fate> fates;
};

// A plan of addressees 1, 2, … with these fates.
card::PrintPlan planOf(const std::vector<card::Fate>& fates) {
  card::PrintPlan plan;
  for (const card::Fate fate : fates) {
    card::Decision decision;
    decision.number = plan.decisions.size() + 1;
    decision.fate = fate;
    plan.decisions.push_back(decision);
  }
  return plan;
}

// Every front end runs a job the same way: decided without the printer, asked about cards partly
// off the postcard only when there are some, decided again with the answer, printed only when a
// card is to print and the front end is ready; a known answer decides and prints in one pass.
TEST(RunJob, DecidesAsksDecidesAgainThenPrints) {
  struct Case {
    const char* name;
    std::optional<bool> known;
    bool partlyOff;  // the planner's second card is partly off the postcard
    bool answer;     // to the question about it
    bool ready;
    // What the planner was called with, in turn: 'd' decided, 'D' decided printing partly off,
    // 'p' printed, 'P' printed partly off.
    std::string calls;
    std::size_t printed;
    bool sent;
    int asked;
  } cases[] = {
      {"none partly off", std::nullopt, false, false, true, "dp", 2, true, 0},
      {"partly off, yes", std::nullopt, true, true, true, "dDP", 2, true, 1},
      {"partly off, no", std::nullopt, true, false, true, "dp", 1, true, 1},
      {"the printer not ready", std::nullopt, false, false, false, "d", 2, false, 0},
      {"known yes", true, true, false, true, "P", 2, true, 0},
      {"known no", false, true, false, true, "p", 1, true, 0},
  };
  for (const Case& c : cases) {
    layout::RecordingSurface printer;
    card::PrintJob job;
    job.printer = &printer;
    std::string calls;
    // A null printer marks a deciding pass. The letter recorded tells whether the policy let
    // partly-off cards print. The second card is PartlyOff unless that policy is set, in which
    // case both cards are Printed.
    const card::Planner plan = [&](const card::PrintJob& j) {
      const bool printing = j.printer != nullptr;
      calls += j.policy.printPartlyOff ? (printing ? 'P' : 'D') : (printing ? 'p' : 'd');
      const bool off = c.partlyOff && !j.policy.printPartlyOff;
      return planOf({card::Fate::Printed, off ? card::Fate::PartlyOff : card::Fate::Printed});
    };
    int asked = 0;
    int ready = 0;
    // partlyOffKnown carries a known answer; otherwise printPartlyOff is asked and readyToPrint
    // checks the front end.
    const card::JobRun run = card::runJob(job, plan,
                                          {.partlyOffKnown = c.known,
                                           .printPartlyOff =
                                               [&](const card::PrintPlan&) {
                                                 ++asked;
                                                 return c.answer;
                                               },
                                           .readyToPrint =
                                               [&](const card::PrintPlan& decided) {
                                                 ++ready;
                                                 // The readiness check receives the plan already
                                                 // decided with the answer; "partly off, no" reaches
                                                 // it with one card to print.
                                                 EXPECT_EQ(decided.printed(), c.printed) << c.name;
                                                 return c.ready;
                                               }});
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(run.plan.printed(), c.printed) << c.name;
    EXPECT_EQ(run.sent, c.sent) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    // c.known is an optional, so this tests whether an answer was given, not its value: "known no"
    // also skips the readiness check.
    EXPECT_EQ(ready, c.known ? 0 : 1) << c.name;
  }
  // A job with no card to print never asks whether the printer is ready.
  card::PrintJob job;
  layout::RecordingSurface printer;
  job.printer = &printer;
  bool readyAsked = false;
  const card::JobRun none =
      card::runJob(job, [](const card::PrintJob&) { return planOf({card::Fate::Empty}); },
                   {.partlyOffKnown = std::nullopt,
                    .printPartlyOff = {},
                    .readyToPrint = [&](const card::PrintPlan&) {
                      readyAsked = true;
                      return true;
                    }});
  EXPECT_FALSE(none.sent);
  EXPECT_FALSE(readyAsked);
}

TEST(PrintPlan, DecidesEachAddresseeOfARange) {
  const std::u32string fine = U",一郎,,123-4567,東京都港区,";
  card::PrintSettings offRight;
  // Right 150 puts the card off the postcard, down −200 likewise, and right −80 only partly.
  offRight.right = U"150";
  card::PrintSettings offTop;
  offTop.down = U"-200";
  card::PrintSettings partlyOn;  // the card's right edge still inside the postcard's left edge
  partlyOn.right = U"-80";
  const PlanCase cases[] = {
      {"a fine line prints", {U"001" + fine}, {}, {Fate::Printed}},
      {"six commas are refused", {U"001,a,b,c,d,e,f"}, {}, {Fate::LineRefused}},
      {"an empty line is skipped", {U"001,,,,,", U"002" + fine}, {}, {Fate::Empty, Fate::Printed}},
      {"blanks alone are empty", {U"001,　, ,,,"}, {}, {Fate::Empty}},
      {"full-width commas alone are empty", {U"001,，，，，"}, {}, {Fate::Empty}},
      {"more commas than fields, and nothing else, are empty",
       {U"001,,, ,,,,,", U"002,,,,,,a"},
       {},
       {Fate::Empty, Fate::LineRefused}},
      {"quoted empty fields are empty", {U"001,\"\",\"\",\"\",\"\",\"\""}, {}, {Fate::Empty}},
      {"a carriage return, no-break and zero-width spaces are empty",
       {U"001,\r,\u00A0,\u200B\uFEFF,,\t"},
       {},
       {Fate::Empty}},
      {"one character makes a card", {U"001,，，，，様"}, {}, {Fate::Printed}},
      {"an unreadable byte is skipped",
       {U"001,一\uFFFD郎,,123-4567,東京都,", U"002" + fine},
       {},
       {Fate::InvalidBytes, Fate::Printed}},
      {"a character the font lacks is skipped",
       {U"001,𠮷田,,123-4567,東京都,", U"002" + fine},
       {},
       {Fate::MissingCharacters, Fate::Printed}},
      {"right 150 puts the card off", {U"001" + fine}, offRight, {Fate::OffPostcard}},
      {"down -200 puts the card off", {U"001" + fine}, offTop, {Fate::OffPostcard}},
      {"right -80 puts some of it off", {U"001" + fine}, partlyOn, {Fate::PartlyOff}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::FakeGlyphs glyphs;
    glyphs.lacking = U"𠮷";
    layout::RecordingSurface printer;
    const std::vector<address::ListEntry> entries = listOf(c.addressees);
    // The glyphs lack 𠮷; no progress callback is given.
    const card::PrintJob job{c.settings, {}, &glyphs, &printer, {}, {}, nullptr};

    // The range is inclusive, from addressee 1 to the last case line.
    const card::PrintPlan plan = card::planRange(entries, 1, c.addressees.size(), job);

    EXPECT_EQ(fates(plan), c.fates);
    // Pages match the printed cards, and every decision, skipped or not, keeps its addressee's
    // number.
    EXPECT_EQ(pagesOf(printer), plan.printed()) << "one page for each card printed, no other";
    for (std::size_t i = 0; i < plan.decisions.size(); ++i) {
      EXPECT_EQ(plan.decisions[i].number, i + 1);
    }
  }
}

TEST(PrintPlan, ARefusedSenderPrintsNoCardOfTheRange) {
  const auto entries = listOf({U"001,一郎,,123-4567,東京,", U"002,a,b,c,d,e,f"},
                              U"000,差出人,,987-6543,大阪,北区,余分");
  layout::RecordingSurface printer;

  const card::PrintPlan plan =
      card::planRange(entries, 1, 2, {{}, {}, nullptr, &printer, {}, {}, nullptr});

  // Each addressee, valid or not, takes SenderRefused, and nothing is drawn.
  EXPECT_EQ(fates(plan), (std::vector<Fate>{Fate::SenderRefused, Fate::SenderRefused}));
  EXPECT_TRUE(plan.senderRefused());
  EXPECT_FALSE(printer.drawsAnything());
}

TEST(PrintPlan, TheNamedFontsMissingCharactersAndTheSmallestSizeAreReported) {
  fixtures::FakeGlyphs glyphs;
  glyphs.lacking = U"髙𠮷";
  // The missing characters are reported in the order they appear: 髙, then 𠮷.
  const auto entries =
      listOf({U"001,髙橋𠮷男,,123-4567,東京,",
              U"002,戊,,100-0001,東京都千代田区丸の内一丁目九番二号グラントウキョウサウスタワー,"});

  const card::PrintPlan plan =
      card::planRange(entries, 1, 2, {{}, {}, &glyphs, nullptr, {}, {}, nullptr});

  ASSERT_EQ(plan.decisions.size(), 2U);
  EXPECT_EQ(plan.decisions[0].missing, U"髙𠮷");
  EXPECT_EQ(plan.decisions[1].fate, Fate::Printed);
  EXPECT_TRUE(plan.decisions[1].smallestSize);
}

TEST(PrintPlan, APostcodeThatIsNotThreeAndFourDigitsIsWarnedAboutAndPrinted) {
  struct Case {
    std::u32string postcode;
    bool warned;
  };
  // Accepted: seven digits with or without a hyphen, in half- or full-width, with ー or a minus
  // sign as the hyphen. Warned: empty, wrong digit counts, an inner or leading space, 〒 or a
  // letter.
  const Case cases[] = {
      {U"123-4567", false},
      {U"1234567", false},
      {U"１２３－４５６７", false},
      {U"１２３４５６７", false},
      {U"123ー4567", false},
      {U"123\u22124567", false},
      {U"", true},
      {U"12-34567", true},
      {U"123-456", true},
      {U"123456", true},
      {U"12345678", true},
      {U"900 8570", true},
      {U"〒123-4567", true},
      {U"123-456a", true},
      {U" 123-4567", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.postcode));
    layout::RecordingSurface printer;
    const auto entries = listOf({U"001,一郎,," + c.postcode + U",東京都港区,"});

    card::PrintJob job;
    job.printer = &printer;
    const card::PrintPlan plan = card::planRange(entries, 1, 1, job);

    ASSERT_EQ(fates(plan), (std::vector<Fate>{Fate::Printed}));
    EXPECT_EQ(plan.decisions[0].unusualPostcode, c.warned);
    // Every shape, warned or not, still prints one page.
    EXPECT_EQ(pagesOf(printer), 1U);
  }
}

TEST(PrintPlan, APolicyMayLetThroughWhatIsOtherwiseKeptBack) {
  fixtures::FakeGlyphs glyphs;
  glyphs.lacking = U"𠮷";
  const auto entries = listOf({U"001,𠮷\uFFFD,,123-4567,東京,"});
  // With both skips turned off, a lacking character and U+FFFD no longer hold the card back.
  card::PlanPolicy printAnyway;
  printAnyway.skipInvalidBytes = false;
  printAnyway.skipMissingCharacters = false;

  const card::PrintPlan plan =
      card::planRange(entries, 1, 1, {{}, printAnyway, &glyphs, nullptr, {}, {}, nullptr});

  EXPECT_EQ(fates(plan), (std::vector<Fate>{Fate::Printed}));
}

TEST(PrintPlan, ProgressIsToldBeforeEachCardAndAtTheEnd) {
  const auto entries = listOf({U"001,一,,1,a,", U"002,二,,1,a,", U"003,三,,1,a,"});
  std::vector<std::size_t> told;
  // The fifth member is the progress callback.
  card::PrintJob job{{},
                     {},
                     nullptr,
                     nullptr,
                     [&](std::size_t done, std::size_t total) {
                       // The total is the range's size: addressees 2 and 3 make 2.
                       EXPECT_EQ(total, 2U);
                       told.push_back(done);
                     },
                     {},
                     nullptr};

  card::planRange(entries, 2, 3, job);

  // 0 before card 2, 1 before card 3, and 2 when the range is done.
  EXPECT_EQ(told, (std::vector<std::size_t>{0, 1, 2}));
}

// Areas of the postal data, two of them with a long vowel mark and a number in their names.
std::unique_ptr<postcode::Table> someAreas() {
  // Each row gives a seven-digit code, a number, a city and a town. fromBytes yields an empty
  // pointer on failure and drops the error text here, so callers only assert that a table came
  // back.
  postcode::TableBuilder builder;
  builder.add({600042, 1, "札幌市中央区", "大通西", ""});
  builder.add({1000001, 13, "千代田区", "千代田", ""});
  builder.add({30030, 1, "札幌市白石区", "流通センター", ""});
  builder.add({10010, 1, "札幌市北区", "北十条西", ""});
  std::string error;
  return postcode::Table::fromBytes(builder.bytes(), error);
}

TEST(PrintPlan, PostcodesAreCheckedOnPrintedCardsWithoutChangingWhatPrints) {
  const auto table = someAreas();
  ASSERT_TRUE(table);
  // The cards convert their addresses (ー to ｜, 0 to ○): the check reads them as typed.
  const auto entries = listOf({
      U"001,一,,060-0042,北海道札幌市中央区大通西5,",           // right
      U"002,二,,100-0001,北海道札幌市中央区大通西5,",           // another area's
      U"003,三,,999-9999,東京都千代田区千代田1-1,",             // none such
      U"004,,,,,",                                              // no card
      U"005,五,,0600,東京都千代田区千代田1-1,",                 // not 3 + 4 digits: not checked
      U"006,六,,１００－０００１,東京都千代田区,千代田1-1",     // right, across both lines
      U"007,七,,003-0030,北海道札幌市白石区流通センター10-1,",  // right
      U"008,八,,001-0010,北海道札幌市北区北10条西3-1,",         // right
  });
  layout::RecordingSurface unchecked;
  layout::RecordingSurface checked;
  card::PrintJob job{{}, {}, nullptr, &unchecked, {}, {}, nullptr};
  // Conversion is on by default and changes the printed address characters; the postcode check
  // still reads the typed text.
  ASSERT_TRUE(job.settings.convertOn);
  const card::PrintPlan without = card::planRange(entries, 1, 8, job);
  // The same job is run again with another printer and with the table added.
  job.printer = &checked;
  job.postcodes = table.get();
  const card::PrintPlan plan = card::planRange(entries, 1, 8, job);

  // Checking postcodes changes neither the fates nor the pages.
  EXPECT_EQ(fates(plan), fates(without));
  EXPECT_EQ(pagesOf(checked), pagesOf(unchecked));
  std::vector<std::u32string> warnings;
  for (const card::Decision& d : plan.decisions) {
    // An empty string means no warning; only cards 2 and 3 get one. Card 5 is not checked because
    // its postcode is not three plus four digits.
    warnings.push_back(card::messages::postcodeWarning(d));
  }
  EXPECT_EQ(warnings, (std::vector<std::u32string>{
                          U"",
                          U"郵便番号 100-0001 は東京都千代田区千代田の番号で、"
                          U"住所（北海道札幌市中央区大通西…）と合いません。住所からは 060-0042",
                          U"郵便番号 999-9999 はありません。住所からは 100-0001",
                          U"",
                          U"",
                          U"",
                          U"",
                          U"",
                      }));

  // Both front ends say it: pomeki-print's report by the card's number, the window's message
  // after a range, and after one card the warning itself.
  const std::string report = batch::reportText(plan, true, batch::Output::Delivered);
  EXPECT_NE(report.find("\n2: 郵便番号 100-0001 は東京都千代田区千代田の番号で、"
                        "住所（北海道札幌市中央区大通西…）と合いません。住所からは 060-0042\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\n3: 郵便番号 999-9999 はありません。住所からは 100-0001\n"),
            std::string::npos)
      << report;
  // Card 1 matches, so the report has no line for it.
  EXPECT_EQ(report.find("\n1: "), std::string::npos) << report;
  // The window's range message starts with the shape warning naming 5, then gives the mismatches
  // by card number.
  EXPECT_EQ(card::messages::rangeWarnings(plan),
            U"郵便番号が「123-4567」の形でないまま印刷した宛名: 5\n"
            U"2: 郵便番号 100-0001 は東京都千代田区千代田の番号で、"
            U"住所（北海道札幌市中央区大通西…）と合いません。住所からは 060-0042\n"
            U"3: 郵便番号 999-9999 はありません。住所からは 100-0001");
}

TEST(PrintRange, TheBoxesAreReadOnceIntoAddresseeNumbers) {
  struct Case {
    std::u32string start, end;
    std::size_t first, last;
  };
  // Fractions round to the nearest: 1.5 → 2, 1.4 → 1, 3.4 → 3. Spaces between digits are ignored
  // (" 1 0" → 10), and trailing letters are dropped ("12abc" → 12).
  const Case cases[] = {
      {U"1", U"3", 1, 3},     {U"2", U"2", 2, 2},          {U"1.5", U"3", 2, 3},
      {U"1.4", U"3.4", 1, 3}, {U" 1 0", U"12abc", 10, 12},
  };
  for (const Case& c : cases) {
    const auto [first, last] = card::readRange(c.start, c.end).numbers();
    EXPECT_EQ(first, c.first) << text::toUtf8(c.start);
    EXPECT_EQ(last, c.last) << text::toUtf8(c.end);
  }
}

TEST(OptionRule, SelectingClearsThePartnerAndClearingLeavesIt) {
  using card::Option;
  struct Case {
    card::OptionStates before;
    Option option;
    bool selected;
    card::OptionStates after;
  };
  // The four flags, in the order the cases show, are SenderOn, SenderOff, ConvertOn and
  // ConvertOff. Selecting one sets it and clears its partner; clearing one leaves the partner as
  // it was; the other pair is never touched.
  const Case cases[] = {
      {{true, false, true, false}, Option::SenderOff, true, {false, true, true, false}},
      {{true, false, true, false}, Option::ConvertOff, true, {true, false, false, true}},
      {{true, false, true, false}, Option::SenderOn, false, {false, false, true, false}},
      {{false, false, true, false}, Option::ConvertOn, true, {false, false, true, false}},
      {{true, true, true, true}, Option::SenderOn, true, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(card::withOption(c.before, c.option, c.selected), c.after)
        << static_cast<int>(c.option) << " " << c.selected;
  }
}

// The texts each page prints, in order.
std::vector<std::u32string> pageTexts(const layout::RecordingSurface& printer) {
  using Kind = layout::RecordingSurface::Kind;
  // Same page splitting as the name reader in the jobs tests, but every Print string counts, and
  // all trailing empty pages are dropped.
  std::vector<std::u32string> pages(1);
  for (const auto& op : printer.ops()) {
    if (op.kind() == Kind::NewPage) pages.emplace_back();
    if (op.kind() == Kind::Print) pages.back() += printer.text(op);
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// A book of two senders, 佐藤 一 (番号 1, the first) and 長谷川 美智子 with 健 (2), and four
// addressees naming as their sender: 2, none, an addressee (3) and no entry (9).
address::AddressBook twoSendersBook() {
  // Entries get ids 1 to 6 in order, so entries[k] has id k + 1.
  address::AddressBook book = address::AddressBook::withAllColumns();
  using address::Field;
  auto add = [&](long long id, const char* role, const char* family, const char* given,
                 const char* sender) {
    address::BookEntry& entry =
        fixtures::addEntry(book, id, role, family, given, {"100-0001", "千代田区", "千代田1-1"});
    // The Sender field names a sender by its id; an empty one names none.
    entry[Field::Sender] = sender;
    return &entry;
  };
  add(1, "差出人", "佐藤", "一", "");
  (*add(2, "差出人", "長谷川", "美智子", ""))[address::jointGiven(0)] = "健";
  add(3, "", "山田", "太郎", "2");
  add(4, "", "鈴木", "次郎", "");
  add(5, "", "田中", "三郎", "3");
  add(6, "", "高橋", "四郎", "9");
  return book;
}

TEST(PrintPlan, ABookCardIsFromTheSenderItsNumberNamesWithTheWholeNames) {
  const address::AddressBook book = twoSendersBook();
  const address::BookList list = address::fiveFieldList(book);
  layout::RecordingSurface printer;
  card::PrintJob job;
  job.printer = &printer;
  job.book = &book;

  // Addressees 1 to 4 are ids 3 to 6.
  const card::PrintPlan plan = card::planRange(list.entries, 1, 4, job);

  ASSERT_EQ(plan.printed(), 4u);
  const std::vector<std::u32string> pages = pageTexts(printer);
  ASSERT_EQ(pages.size(), 4u);
  // The card of id 3 prints the second sender with its joint name run together with the rest.
  EXPECT_NE(pages[0].find(U"長谷川美智子健"), std::u32string::npos) << "both names whole";
  EXPECT_EQ(pages[0].find(U"佐藤"), std::u32string::npos);
  for (std::size_t i = 1; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(pages[i].find(U"佐藤一"), std::u32string::npos) << "the first sender";
    EXPECT_EQ(pages[i].find(U"長谷川"), std::u32string::npos);
  }
  for (const card::Decision& d : plan.decisions) {
    // Senders from a book are never cut.
    EXPECT_EQ(d.senderNamesCut, (std::array<std::u32string, 2>{})) << "a book's sender is whole";
  }
  // The sender entry an addressee's card is from, one rule for the card and the list.
  EXPECT_EQ(book.senderOf(book.entries[2]), &book.entries[1]);
  EXPECT_EQ(book.senderOf(book.entries[4]), &book.entries[0]);
  EXPECT_EQ(book.senderOf(book.entries[1]), &book.entries[1]) << "a sender is its own";
  // An empty book has no sender to give.
  EXPECT_EQ(address::AddressBook{}.senderOf(book.entries[2]), nullptr);
}

TEST(PrintPlan, ABookCardIsDecidedFromTheEntrysOwnFields) {
  address::AddressBook book = address::AddressBook::withAllColumns();
  fixtures::addEntry(book, 1, "差出人", "佐藤", "一", {"100-0001", "千代田区", "千代田1-1"});
  // "100-01" is not three plus four digits.
  fixtures::addEntry(book, 2, "", "山田", "太郎", {"100-01", "千代田区", "千代田1-1"});
  // This long address prints only at the smallest size.
  fixtures::addEntry(book, 3, "", "鈴木", "次郎",
                     {"100-0002", "千代田区",
                      "千代田二丁目三番一号クイーンズスクエア横浜アット東棟業務用区画および西棟"});
  // The second joint name, which no five-field line holds, is on the card.
  address::BookEntry& joint =
      fixtures::addEntry(book, 4, "", "田中", "三郎", {"100-0003", "千代田区", "千代田3-3"});
  joint[address::jointGiven(0)] = "桃子";
  // This joint given name makes decision 2 InvalidBytes, although the five-field line does not
  // carry it.
  joint[address::jointGiven(1)] = "花\xEF\xBF\xBD";
  fixtures::addEntry(book, 5, "", "高橋", "四郎", {"100-0004", "千代田区", "千代田4-4"});
  const address::BookList list = address::fiveFieldList(book);
  ASSERT_EQ(list.entries.size(), 6u);
  // list.entries[4] is id 4's line, after the heading and ids 1 to 3.
  EXPECT_FALSE(text::holdsUnreadable(list.entries[4].text)) << "the five-field line lacks it";
  card::PrintJob job;
  job.book = &book;

  // Addressees 1 to 4 are ids 2 to 5, since id 1 is the sender.
  const card::PrintPlan plan = card::planRange(list.entries, 1, 4, job);

  ASSERT_EQ(plan.decisions.size(), 4u);
  EXPECT_TRUE(plan.decisions[0].unusualPostcode);
  EXPECT_FALSE(plan.decisions[0].smallestSize);
  EXPECT_TRUE(plan.decisions[1].smallestSize);
  EXPECT_FALSE(plan.decisions[1].unusualPostcode);
  EXPECT_EQ(plan.decisions[2].fate, Fate::InvalidBytes);
  EXPECT_EQ(plan.decisions[3].fate, Fate::Printed);
  EXPECT_FALSE(plan.decisions[3].unusualPostcode || plan.decisions[3].smallestSize);
}

TEST(PrintPlan, AFiveFieldSenderNameTheBlockCutsIsNamed) {
  using Cut = std::array<std::u32string, 2>;
  struct Case {
    const char* what;
    std::u32string names;  // name1,name2 of the sender line
    bool senderOn;
    Cut cut;
  };
  const Case cases[] = {
      {"six characters fit", U"長谷川　美智,", true, {}},
      {"seven are cut", U"長谷川　美智子,", true, {U"長谷川　美智子", U""}},
      {"a joint name of seven", U"佐藤　一,佐々木　健太郎", true, {U"", U"佐々木　健太郎"}},
      {"both", U"長谷川　美智子,佐々木　健太郎", true, {U"長谷川　美智子", U"佐々木　健太郎"}},
      {"only blanks left out", U"　山田　太郎子,", true, {}},
      {"no sender block", U"長谷川　美智子,", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto entries =
        listOf({U"001,一郎,,123-4567,東京都港区,", U"002,二郎,,123-4567,東京都港区,"},
               U"000," + c.names + U",987-6543,大阪,北区");
    card::PrintJob job;
    job.settings.senderOn = c.senderOn;

    const card::PrintPlan plan = card::planRange(entries, 1, 2, job);

    ASSERT_EQ(plan.printed(), 2u);
    // Every card in the range records the same cut.
    for (const card::Decision& d : plan.decisions) EXPECT_EQ(d.senderNamesCut, c.cut);
    // Said once for the cards of the list, in the window and in pomeki-print's report.
    const std::u32string window = card::messages::rangeWarnings(plan);
    const std::string report = batch::reportText(plan, true, batch::Output::Delivered);
    for (const std::u32string& name : c.cut) {
      if (name.empty()) continue;
      const std::u32string line = U"差出人の名前「" + name + U"」は6文字までしか入りません。「" +
                                  name.substr(1) + U"」と印刷されます";
      EXPECT_NE(window.find(line), std::u32string::npos);
      // The line appears exactly once in the window message and once in the report.
      EXPECT_EQ(window.find(line), window.rfind(line));
      const std::string utf8 = text::toUtf8(line);
      EXPECT_NE(report.find(utf8), std::string::npos) << report;
      EXPECT_EQ(report.find(utf8), report.rfind(utf8)) << report;
    }
    // With no cut, neither the window nor the report mentions the sender's name.
    if (c.cut == Cut{}) {
      EXPECT_EQ(window.find(U"差出人の名前"), std::u32string::npos);
      EXPECT_EQ(report.find("差出人の名前"), std::string::npos);
    }
  }
}

TEST(PrintPlan, TheWindowNamesASenderNameTheBlockCutsAfterAPrint) {
  fixtures::FakeWindow window;
  window.entries =
      fixtures::entriesOf({U"-001,h", U"000,長谷川　美智子,,987-6543,大阪,北区",
                           U"001,一郎,,123-4567,東京,港区", U"002,二郎,,123-4567,東京,港区"});
  const std::u32string line =
      U"差出人の名前「長谷川　美智子」は6文字までしか入りません。「谷川　美智子」と印刷されます";
  window.selectEntry(2);
  card::kosin(window);

  // printCurrentCard returns the plan it ran, so its printed count can be checked.
  ASSERT_EQ(card::printCurrentCard(window).printed(), 1u);
  EXPECT_NE(window.label.find(line), std::u32string::npos) << text::toUtf8(window.label);

  // Boxes 3 and 4 give the range 1 to 2.
  window.texts[3] = U"1";
  window.texts[4] = U"2";
  ASSERT_EQ(card::printRange(window).printed(), 2u);
  EXPECT_NE(window.label.find(line), std::u32string::npos) << text::toUtf8(window.label);
  // Two cards share the sender, but the line is said once for the whole range.
  EXPECT_EQ(window.label.find(line), window.label.rfind(line)) << "once for the range";
}

}  // namespace
