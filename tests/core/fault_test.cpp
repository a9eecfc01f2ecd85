/*
 * Drives the address-file and settings-file commands of card:: with broken, huge and unusual
 * inputs, then checks what the FakeWindow shows. Each address test first loads a small good file,
 * so a refused, cancelled or failed open can be seen to keep that list, card and range end.
 * Parameterized suites run one check over several sets of rows: paths that are not address books,
 * large books in three formats whose imports must report progress and stop on a cancel, and
 * settings files that must leave the design values. The settings tests also check saving through a
 * link and round-tripping megabyte values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <new>
#include <random>

#include "fake_window.h"
#include "session/commands.h"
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

  // Loads a header line, a sender line and one addressee, which become three entries. Every test
  // compares against this state, so a failed open must leave exactly these three.
  void SetUp() override {
    fixtures::writeBytes(folder.file("good.csv"),
                         fixtures::cp932(U"h\r\n差出人,,,,\r\n山田,,123-4567,東京,\r\n"));
    card::openAddressFile(window, folder.file("good.csv"));
    ASSERT_EQ(window.entries.size(), 3U);
  }

  // Writes the bytes under the given name and opens them the way a user's open does, so the window
  // shows the outcome.
  void open(const std::string& name, const std::string& bytes) {
    fixtures::writeBytes(folder.file(name), bytes);
    card::openAddressFile(window, folder.file(name));
  }
};

TEST_F(AddressFileFaults, BinaryGarbageAndNulBytesLoadVisiblyAndNameTheirLines) {
  std::mt19937 random(7);
  std::string garbage;
  // A fixed seed gives the same 4000 bytes on every run, so a failure can be repeated.
  for (int i = 0; i < 4000; ++i) garbage.push_back(static_cast<char>(random() & 0xFF));

  open("garbage.bin", garbage);

  // More than the three good entries shows that the garbage replaced the list instead of being
  // refused.
  EXPECT_GT(window.entries.size(), 3U);
  EXPECT_NE(window.label.find(U"読めない文字"), std::u32string::npos);
  EXPECT_NE(window.label.find(U"ほか"), std::u32string::npos)
      << "many lines: the first few are named";

  // The length 17 is given because the literal holds NUL bytes, where the const char* constructor
  // would stop. The NULs reach the name fields as they are.
  open("nul.csv", std::string("h\r\ns\r\n\0\0,a\0b,,,\r\n", 17));
  ASSERT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.currentCard.addressee.name1, std::u32string(2, U'\0'));
  EXPECT_EQ(window.currentCard.addressee.name2, std::u32string(U"a\0b", 3));
  // texts[4] is the range end, here the number of the only addressee.
  EXPECT_EQ(window.texts[4], U"1");
}

TEST_F(AddressFileFaults, ASingleTenMegabyteLineLoadsAndShowsAPageOfIt) {
  std::string line = fixtures::cp932(U"h\r\ns\r\n山田,,123-4567,");
  line.append(10'000'000, 'a');

  open("long.csv", line);

  ASSERT_EQ(window.entries.size(), 3U);
  // The whole ten-million-character field is kept on the card; only the drawing is limited.
  EXPECT_EQ(window.currentCard.addressee.address2.size(), 10'000'000U);
  EXPECT_LT(window.previewSurface.ops().size(), 5000U) << "only what can land on the card is drawn";
  // An empty message shows that a long line is not treated as an error.
  EXPECT_EQ(window.label, U"");
}

TEST_F(AddressFileFaults, CarriageReturnsAloneEndLines) {
  // Lone CRs split this into four lines, so the range end becomes 2.
  open("mac.csv", fixtures::cp932(U"h\rs\r一,,,,\r二,,,,\r"));

  EXPECT_EQ(window.entries.size(), 4U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"一");
  EXPECT_EQ(window.texts[4], U"2");
}

TEST_F(AddressFileFaults, AMillionLinesLoad) {
  std::string bytes = "h\r\ns\r\n";
  const std::string person =
      fixtures::cp932(U"山田　太郎,花子,123-4567,東京都港区芝公園4-2-8,\r\n");
  // Reserving once keeps a string of some tens of megabytes from regrowing as it is appended to.
  bytes.reserve(bytes.size() + person.size() * 1'000'000);
  for (int i = 0; i < 999'998; ++i) bytes += person;

  open("million.csv", bytes);

  // 999,998 addressees plus the header and sender lines make exactly one million entries, and the
  // last one is numbered 999998.
  EXPECT_EQ(window.entries.size(), 1'000'000U);
  EXPECT_EQ(window.entries.back().text.substr(0, 7), U"999998,");
  EXPECT_EQ(window.texts[4], U"999998");
  // After the load, showNext lands on index 3, the entry numbered 002, so stepping works on a
  // million-entry list.
  card::showNext(window);
  EXPECT_EQ(window.selected, 3);
}

// Paths that are not an address book: each is refused at once with the reason, and the loaded
// list, the card and the range end stay.
struct NotAnAddressBook {
  // Becomes the suffix of the generated test name.
  const char* name;
  // Builds the path and returns it; the path may point outside the test's folder.
  std::function<std::string(const TemporaryFolder&)> make;
  // A part that the window's message must contain.
  std::u32string reason;
};

class AddressFileRefusals : public AddressFileFaults,
                            public ::testing::WithParamInterface<NotAnAddressBook> {};

TEST_P(AddressFileRefusals, KeepTheListAndSayWhy) {
  const std::string path = GetParam().make(folder);

  card::openAddressFile(window, path);

  // Each refusal leaves the good file's three entries, its addressee and its range end.
  EXPECT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.currentCard.addressee.name1, U"山田");
  EXPECT_EQ(window.texts[4], U"1");
  EXPECT_NE(window.label.find(GetParam().reason), std::u32string::npos)
      << text::toUtf8(window.label);
}

const NotAnAddressBook kNotAddressBooks[] = {
    {"NamedPipe",
     [](const TemporaryFolder& f) {
       ::mkfifo(f.file("pipe.csv").c_str(), 0600);
       return f.file("pipe.csv");
     },
     U"通常のファイルではありません"},
    {"DevZero", [](const TemporaryFolder&) { return std::string("/dev/zero"); },
     U"通常のファイルではありません"},
    {"LinkToDevUrandom",
     [](const TemporaryFolder& f) {
       std::filesystem::create_symlink("/dev/urandom", f.file("r.csv"));
       return f.file("r.csv");
     },
     U"通常のファイルではありません"},
    {"OverTheLimit",
     [](const TemporaryFolder& f) {
       fixtures::writeBytes(f.file("huge.csv"), "");
       // resize_file makes a sparse file one byte over the limit without writing it out, so only
       // its size can refuse it.
       std::filesystem::resize_file(f.file("huge.csv"), address::kAddressFileLimit + 1);
       return f.file("huge.csv");
     },
     U"大きすぎます。上限は 1024 MB"},
};

// The name generator turns each row's name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(Paths, AddressFileRefusals, ::testing::ValuesIn(kNotAddressBooks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressFileFaults, ALoadReportsItsFirstCardAndProgressAndCanBeCancelled) {
  std::string bytes = "h\r\ns\r\n";
  // 100,000 addressee lines, enough for several progress reports before the end.
  for (int i = 0; i < 100'000; ++i) bytes += "a,,123-4567,b,\r\n";
  fixtures::writeBytes(folder.file("many.csv"), bytes);
  std::atomic<bool> cancel = false;
  std::vector<std::u32string> firstCard;
  std::size_t reports = 0;
  address::LoadControl control;
  control.cancel = &cancel;
  control.progress = [&](std::size_t done, std::size_t total,
                         const std::vector<address::ListEntry>& entries) {
    // The first report is kept to show that the first card is reported before the load finishes.
    if (reports++ == 0) firstCard = fixtures::textsOf(entries);
    EXPECT_LE(done, total);
    // Cancelling once more than 50,000 entries are known stops the load partway.
    if (entries.size() > 50'000) cancel = true;
  };

  const address::AddressFile file = card::loadAddressFile(folder.file("many.csv"), {}, &control);

  EXPECT_EQ(file.error, files::FileError::Cancelled);
  // A cancelled load hands back no partial list.
  EXPECT_TRUE(file.entries.empty());
  EXPECT_EQ(firstCard, (std::vector<std::u32string>{U"-001,h", U"000,s", U"001,a,,123-4567,b,"}));
  EXPECT_GT(reports, 2U);

  // Showing the cancelled result leaves the earlier list in place and says the load was cancelled.
  card::showAddressFile(window, folder.file("many.csv"), file);
  EXPECT_EQ(window.entries.size(), 3U) << "a cancelled load keeps the list";
  EXPECT_NE(window.label.find(U"中止しました"), std::u32string::npos);
}

// Address books of other kinds with many contacts, as a large file of each kind looks.
struct ManyContacts {
  const char* name;
  std::u32string_view header;
  std::u32string_view contact;
  bool cp932 = false;  // else UTF-8
};

// Encodes the header once, then count copies of one contact, in CP932 or UTF-8 as the row says.
// Reserving first keeps the appends from regrowing the string.
std::string manyContacts(const ManyContacts& book, int count) {
  auto encoded = [&](std::u32string_view text) {
    return book.cp932 ? fixtures::cp932(text) : text::toUtf8(text);
  };
  std::string bytes = encoded(book.header);
  const std::string contact = encoded(book.contact);
  bytes.reserve(bytes.size() + contact.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) bytes += contact;
  return bytes;
}

class ImportCancels : public AddressFileFaults,
                      public ::testing::WithParamInterface<ManyContacts> {};

TEST_P(ImportCancels, AnImportReportsProgressAndStopsAtOnceWhenCancelled) {
  constexpr int kContacts = 30'000;
  const std::string path = folder.file("many");
  fixtures::writeBytes(path, manyContacts(GetParam(), kContacts));
  std::atomic<bool> cancel = false;
  std::size_t reports = 0;
  std::size_t furthest = 0;
  std::size_t whole = 0;
  address::LoadControl control;
  control.cancel = &cancel;
  control.progress = [&](std::size_t done, std::size_t total,
                         const std::vector<address::ListEntry>&) {
    ++reports;
    EXPECT_LE(done, total);
    furthest = std::max(furthest, done);
    whole = total;
  };

  // With the sender line given, a full import yields two entries beyond the contacts.
  const address::AddressFile complete = card::loadAddressFile(path, U"000,差出人,,,,", &control);
  ASSERT_EQ(complete.error, files::FileError::None);
  EXPECT_EQ(complete.entries.size(), kContacts + 2U);
  EXPECT_GT(reports, 20U) << "followed all along, so that a cancel is seen all along";
  // The furthest progress passes half the total, so the reports span the file instead of stopping
  // near its start.
  EXPECT_GT(furthest, whole / 2);

  reports = 0;
  // This callback cancels at its first report.
  control.progress = [&](std::size_t, std::size_t, const std::vector<address::ListEntry>&) {
    ++reports;
    cancel = true;
  };
  const address::AddressFile cancelled = card::loadAddressFile(path, {}, &control);
  EXPECT_EQ(cancelled.error, files::FileError::Cancelled);
  EXPECT_TRUE(cancelled.entries.empty());
  EXPECT_EQ(reports, 1U) << "nothing is read after the cancel";

  // Cancelled before the file is read: nothing is read at all.
  reports = 0;
  // cancel is still true from the run before, so this load sees it before reading anything.
  EXPECT_EQ(card::loadAddressFile(path, {}, &control).error, files::FileError::Cancelled);
  EXPECT_EQ(reports, 0U);

  card::showAddressFile(window, path, cancelled);
  EXPECT_EQ(window.entries.size(), 3U) << "a cancelled import keeps the list";
  EXPECT_NE(window.label.find(U"中止しました"), std::u32string::npos);
}

const ManyContacts kManyContacts[] = {
    {"VCard", U"",
     U"BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nFN:山田 太郎\r\n"
     U"ADR;TYPE=HOME:;;芝公園4-2-8;港区;東京都;105-0011;日本\r\nEND:VCARD\r\n"},
    {"GoogleContacts",
     U"First Name,Last Name,Address 1 - Street,Address 1 - City,Address 1 - Region,"
     U"Address 1 - Postal Code\r\n",
     U"太郎,山田,芝公園4-2-8,港区,東京都,105-0011\r\n"},
    // In CP932, as the design application writes it: the text is converted before it is read.
    {"DesignKit", U"氏名(姓),氏名(名),郵便番号(自宅欄),自宅住所(都道府県),自宅住所(番地等)\r\n",
     U"山田,太郎,1050011,東京都,港区芝公園4-2-8\r\n", true},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ImportCancels, ::testing::ValuesIn(kManyContacts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressFileFaults, TheFirstCardComesFromTheFileStartAlone) {
  // A first addressee line longer than the start that is read: it is not cut short.
  std::string bytes = "h\r\ns\r\n" + std::string(70'000, 'a') + "\r\nb,,,,\r\n";
  fixtures::writeBytes(folder.file("long-first.csv"), bytes);
  fixtures::writeBytes(folder.file("two-lines.csv"), "h\r\ns\r\n");
  fixtures::writeBytes(folder.file("three.csv"), "h\r\ns\r\na,,,,");
  ::mkfifo(folder.file("pipe.csv").c_str(), 0600);

  EXPECT_TRUE(card::firstEntries(folder.file("long-first.csv")).entries.empty());
  // A two-line file has no addressee, and a FIFO is not read, so both give no entries.
  EXPECT_TRUE(card::firstEntries(folder.file("two-lines.csv")).entries.empty());
  EXPECT_TRUE(card::firstEntries(folder.file("pipe.csv")).entries.empty());
  // Without a final line break, the last line still counts.
  EXPECT_EQ(fixtures::textsOf(card::firstEntries(folder.file("three.csv")).entries),
            (std::vector<std::u32string>{U"-001,h", U"000,s", U"001,a,,,,"}));
  // For a small file the start is the whole file, so it gives the same entries as a full load.
  EXPECT_EQ(card::firstEntries(folder.file("good.csv")).entries,
            card::loadAddressFile(folder.file("good.csv"), {}).entries);
}

TEST_F(AddressFileFaults, RunningOutOfMemoryWhileLoadingIsReportedNotThrown) {
  fixtures::writeBytes(folder.file("a.csv"), "h\r\ns\r\na,,,,\r\n");
  address::LoadControl control;
  control.progress = [](std::size_t, std::size_t, const std::vector<address::ListEntry>&) {
    // Throws bad_alloc from inside the load, as a failed allocation would.
    throw std::bad_alloc();
  };

  address::AddressFile file;
  EXPECT_NO_THROW(file = card::loadAddressFile(folder.file("a.csv"), {}, &control));
  // The failure is carried in the result and shows as a message naming the file, while the list
  // stays.
  card::showAddressFile(window, folder.file("a.csv"), std::move(file));

  EXPECT_EQ(window.entries.size(), 3U);
  EXPECT_EQ(window.label, U"「a.csv」を開けませんでした（メモリが足りません）");
}

TEST_F(AddressFileFaults, AFileGoneByTheTimeItIsReadKeepsTheList) {
  // No such file exists, so the open fails and reports it as not found.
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
  // Declared after folder, so the folder exists when this path is built in it.
  std::string path = folder.file(settings::kSettingsFileName);
};

TEST_F(SettingsFaults, AnEmptyFileOrAFolderChangesNothing) {
  fixtures::writeBytes(path, "");
  card::loadSettings(window, path);
  // An empty file leaves the design font name and does not show the save button.
  EXPECT_EQ(window.texts[0], U"ＭＳ 明朝");
  EXPECT_FALSE(window.saveVisible);

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  // A folder at the settings path changes nothing either.
  card::loadSettings(window, path);
  EXPECT_EQ(window.texts[0], U"ＭＳ 明朝");
  // The design option states, in card::Option order.
  EXPECT_EQ(window.options, (std::array<bool, 4>{true, false, true, false}));
}

// Settings files that made the program hang or abort at start: each leaves the design values
// and names the reason, without waiting and without filling memory.
struct UnreadableSettings {
  const char* name;
  std::function<void(const std::string& path)> make;
  std::u32string reason;
};

class SettingsRefusals : public SettingsFaults,
                         public ::testing::WithParamInterface<UnreadableSettings> {};

TEST_P(SettingsRefusals, StartWithTheDesignValues) {
  GetParam().make(path);

  card::loadSettings(window, path);

  // A fresh FakeWindow holds the design texts, so this shows that no value came from the file.
  EXPECT_EQ(window.texts, (FakeWindow().texts));
  EXPECT_EQ(window.options, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_FALSE(window.saveVisible);
  EXPECT_NE(window.label.find(GetParam().reason), std::u32string::npos)
      << text::toUtf8(window.label);
}

const UnreadableSettings kUnreadableSettings[] = {
    {"NamedPipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
     U"通常のファイルではありません"},
    {"LinkToDevZero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); },
     U"通常のファイルではありません"},
    {"LinkToDevUrandom",
     [](const std::string& p) { std::filesystem::create_symlink("/dev/urandom", p); },
     U"通常のファイルではありません"},
    {"SparseGigabyte",
     [](const std::string& p) {
       fixtures::writeBytes(p, "");
       // 1 << 30 bytes, a sparse gigabyte, is far over the 16 MB limit named in the message.
       std::filesystem::resize_file(p, std::uintmax_t{1} << 30);
     },
     U"大きすぎます。上限は 16 MB"},
    {"Folder", [](const std::string& p) { std::filesystem::create_directory(p); }, U"フォルダです"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsRefusals, ::testing::ValuesIn(kUnreadableSettings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFaults, SavingThroughALinkUpdatesItsTargetAndKeepsTheLink) {
  TemporaryFolder elsewhere;
  const std::string target = elsewhere.file("kept.txt");
  fixtures::writeBytes(target, "old");
  // The settings path is a link to a file in another folder.
  std::filesystem::create_symlink(target, path);
  window.texts[1] = U"3";

  card::saveSettings(window, path);

  EXPECT_TRUE(std::filesystem::is_symlink(path));
  // Seven CRLF lines in CP932: the font name, texts[1], a 0, then the four option states as True
  // or False.
  EXPECT_EQ(fixtures::readBytes(target),
            fixtures::cp932(U"ＭＳ 明朝\r\n3\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n"));
  // Only the target is left in its folder, so nothing else was written beside it.
  EXPECT_EQ(fixtures::listing(elsewhere.file("")), "kept.txt\n");

  fixtures::FolderLock lock(elsewhere.file(""));
  // Makes the target's folder unwritable; where that cannot be done, the rest of the test is
  // skipped.
  if (!lock.locked()) GTEST_SKIP() << lock.reason;
  window.texts[1] = U"5";
  window.saveVisible = true;
  card::saveSettings(window, path);
  // The failed save names the reason, keeps the save button shown and leaves the target's earlier
  // contents.
  EXPECT_EQ(window.label, U"設定を保存できませんでした（権限がありません）");
  EXPECT_TRUE(window.saveVisible);
  EXPECT_EQ(fixtures::readBytes(target),
            fixtures::cp932(U"ＭＳ 明朝\r\n3\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n"));
}

TEST_F(SettingsFaults, ValuesOfAMegabyteGoAndComeBackWhole) {
  // Values of 1 << 20 characters each are written straight into the fields, without going through
  // setText.
  const std::u32string big(1 << 20, U'明');
  window.texts[0] = big;
  window.texts[1] = std::u32string(1 << 20, U'9');

  card::saveSettings(window, path);
  FakeWindow restarted;
  // A new window loads the file as a restart would.
  card::loadSettings(restarted, path);

  EXPECT_FALSE(window.saveVisible);
  EXPECT_EQ(restarted.texts[0], big);
  EXPECT_EQ(restarted.texts[1].size(), 1U << 20);
}

}  // namespace
