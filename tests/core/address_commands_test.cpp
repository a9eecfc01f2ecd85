/*
 * Tests the card session commands against a fake window: opening address lists, contacts files and
 * address books in several encodings, stepping through addressees, saving as a list or a book,
 * printing, and offering sent marks. Each test writes its input into a per-fixture temporary
 * folder, calls a card:: command with a FakeWindow, and reads the result from the window's
 * entries, selection, text fields, label, questions and recording surfaces. Canned replies in
 * answer and answers stand for the user's answers. The callbacks left in completions and failures
 * are called by hand to act out a print job ending.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "book/book_entry.h"
#include "book/book_file.h"
#include "card/card_pipeline.h"
#include "fake_window.h"
#include "layout/card_face.h"
#include "list_entries.h"
#include "session/commands.h"
#include "session/messages.h"
#include "test_files.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fixtures::FakeWindow;
using pomeki::fixtures::TemporaryFolder;

namespace {

// A header line, a sender line, then three addressees, five fields each with CRLF endings; most
// tests encode it as CP932 before writing it.
const std::u32string kFiveLines =
    U"氏名1,氏名2,〒,住所1,住所2\r\n"
    U"佐藤一,,987-6543,大阪市北区1-2,梅田3\r\n"
    U"山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F\r\n"
    U"鈴木次郎,,111-2222,横浜市,\r\n"
    U"高橋三郎,,333-4444,札幌市,\r\n";

// Gives each test a fresh folder and window, so no file or state carries over between tests.
class OpenTest : public ::testing::Test {
 protected:
  TemporaryFolder folder;
  FakeWindow window;

  // Overwrites any earlier file of the same name and returns its full path, so a test can pass the
  // result straight to openAddressFile or rewrite a file it already opened.
  std::string write(const std::string& name, const std::string& bytes) {
    fixtures::writeBytes(folder.file(name), bytes);
    return folder.file(name);
  }
};

TEST_F(OpenTest, NumbersTheEntriesSelectsTheFirstAddresseeAndFillsTheRangeEnd) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));

  ASSERT_EQ(window.entries.size(), 5U);
  EXPECT_EQ(window.entries[0].text, U"-001,氏名1,氏名2,〒,住所1,住所2");
  EXPECT_EQ(window.entries[4].text, U"003,高橋三郎,,333-4444,札幌市,");
  EXPECT_EQ(window.selected, 2);
  EXPECT_EQ(window.current, window.entries[2]);
  EXPECT_EQ(window.texts[4], U"3");
  EXPECT_EQ(window.currentCard.addressee.name1, U"山田太郎");
  EXPECT_EQ(window.currentCard.sender.name1, U"佐藤一");
  EXPECT_FALSE(window.previewSurface.glyphs().empty());
  EXPECT_EQ(window.label, U"");
}

// The preview's op count is taken after the first open, so an unchanged count shows the empty name
// drew nothing new.
TEST_F(OpenTest, AnEmptyNameChangesNothing) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  const auto before = window.previewSurface.ops().size();

  card::openAddressFile(window, "");

  EXPECT_EQ(window.entries.size(), 5U);
  EXPECT_EQ(window.previewSurface.ops().size(), before);
}

// A missing path and a directory named like a CSV must both fail without touching the loaded list,
// card or preview.
TEST_F(OpenTest, AFileThatCannotBeReadKeepsTheListCardAndPreview) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  const auto entries = window.entries;
  const auto card = window.currentCard;
  const auto previewOps = window.previewSurface.ops().size();
  std::filesystem::create_directory(folder.file("folder.csv"));

  // folder.csv comes last so the label still holds its message when the folder wording is checked
  // after the loop.
  for (const std::string& name : {std::string("missing.csv"), std::string("folder.csv")}) {
    card::openAddressFile(window, folder.file(name));

    EXPECT_EQ(window.entries, entries);
    EXPECT_EQ(window.currentCard.addressee, card.addressee);
    EXPECT_EQ(window.previewSurface.ops().size(), previewOps);
    EXPECT_NE(window.label.find(text::fromUtf8(name)), std::u32string::npos) << "names the file";
  }
  EXPECT_NE(window.label.find(U"フォルダ"), std::u32string::npos);
}

// Covers an empty file, a header alone, and a header plus sender; none has a line at index 2 or
// later.
TEST_F(OpenTest, FilesWithoutAnAddresseeLoadAndSaySo) {
  for (const std::string& content :
       {std::string(), std::string("h\r\n"), std::string("h\r\ns\r\n")}) {
    SCOPED_TRACE(content);
    card::openAddressFile(window, write("short.csv", content));

    // With no addressee, the selection is -1 and the range end is 0. Next then treats the window
    // as having no data instead of stepping into the header or sender.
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

// Next moves only among addressees: 2, 3, 4, then back to 2, never landing on the header or
// sender.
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

// A UTF-8 Google Contacts export. The first contact's street is quoted because it holds a comma,
// and the third contact has no address fields.
const std::string kGoogleCsv = text::toUtf8(
    U"First Name,Last Name,Address 1 - Street,Address 1 - City,Address 1 - Region,"
    U"Address 1 - Postal Code\r\n"
    U"花子,佐藤,\"1-2, 3\",横浜市,神奈川県,2310005\r\n"
    U"Ken,Kato,4-5,Kyoto,,6000000\r\n"
    U"No,Address,,,,\r\n");

// The list opened first provides the sender line, 000, which survives opening the contacts, so the
// new list has a header, that sender and two addressees.
TEST_F(OpenTest, AnotherAddressBookKeepsTheSenderAndSaysWhatItRead) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));

  const card::OpenedFile opened = card::openAddressFile(window, write("contacts.csv", kGoogleCsv));

  EXPECT_TRUE(opened.opened);
  EXPECT_EQ(opened.kind, addressbook::BookKind::GoogleContacts);
  ASSERT_EQ(window.entries.size(), 4U);
  EXPECT_EQ(window.entries[1].text, U"000,佐藤一,,987-6543,大阪市北区1-2,梅田3");
  // The card is set from the contact's own fields; the list box shows its five-field form.
  ASSERT_TRUE(window.currentCard.book.present);
  EXPECT_EQ(window.currentCard.book.names[0].family, U"佐藤");
  EXPECT_EQ(window.currentCard.book.names[0].given, U"花子");
  // In the list text, family and given names are joined by a full-width space and the postal code
  // gets its hyphen (2310005 becomes 231-0005). Region and city come before the street, and the
  // street's comma becomes a full-width one so it cannot split a field.
  EXPECT_EQ(window.entries[2].text, U"001,佐藤　花子,,231-0005,神奈川県横浜市1-2， 3,");
  EXPECT_EQ(window.currentCard.sender.name1, U"佐藤一");
  EXPECT_EQ(window.texts[4], U"2");
  EXPECT_NE(window.label.find(U"UTF-8 として読み込みました"), std::u32string::npos);
  EXPECT_NE(
      window.label.find(
          U"Google 連絡先の 3 件から宛名 2 件を読み込みました（住所のない 1 件は除きました）"),
      std::u32string::npos);
  // No empty-sender warning appears, because the sender came from the earlier list.
  EXPECT_EQ(window.label.find(U"差出人が空です"), std::u32string::npos);
  // The contacts are a book, unsaved: the card sets the street as the file has it, comma and
  // all, so the report names only the contact left out.
  ASSERT_NE(window.openBook(), nullptr);
  // The empty path marks the book as unsaved: the contacts file is not its file.
  EXPECT_EQ(window.openBook()->path, "");
  EXPECT_EQ(window.openBook()->book.entries.size(), 3U);
  EXPECT_EQ(window.openBook()->book.entries[0][address::Field::Street], "1-2, 3");
  EXPECT_EQ(window.currentCard.book.address, U"神奈川県横浜市一｜二, 三");
  ASSERT_EQ(opened.report.notes.size(), 1U);
  EXPECT_EQ(card::messages::importReportLine(opened.report.notes[0]),
            U"除外 Address　No（4 行目）：郵便の住所がないため宛名に入れませんでした");
}

// Its file is another program's: sent marks wait until the book is saved as one of this
// program's, and the contacts file is never written.
TEST_F(OpenTest, AnotherProgramsBookIsNotMarkedSentOverItsFile) {
  // A Yes is queued so that, if the command asked anything, the question would show up in
  // questions; the empty list shows nothing was asked.
  const std::string path = write("contacts.csv", kGoogleCsv);
  card::openAddressFile(window, path);
  window.answers = {true};

  card::offerSentMarks(window, window.openBook(), {0, 1});

  EXPECT_TRUE(window.questions.empty());
  EXPECT_NE(window.label.find(U"住所録として保存してください"), std::u32string::npos);
  // The contacts file is byte-for-byte unchanged and the book gains no year column, so no mark was
  // made even in memory.
  EXPECT_EQ(fixtures::readBytes(path), kGoogleCsv);
  EXPECT_TRUE(window.openBook()->book.yearColumns.empty());
}

// With a vCard opened into a fresh window there is no earlier list, so the sender line is just
// "000," and the label warns that the sender is empty.
TEST_F(OpenTest, AnAddressBookOpenedFirstHasAnEmptySenderAndSaysSo) {
  const std::string vcard =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kato;Ken;;;\r\nADR:;;4-5;Kyoto;;600-0000;\r\n"
      "END:VCARD\r\n";

  card::openAddressFile(window, write("ken.vcf", vcard));

  EXPECT_EQ(window.entries.at(1).text, U"000,");
  EXPECT_EQ(
      window.currentCard.book.names[0].family + U"　" + window.currentCard.book.names[0].given,
      U"Kato　Ken");
  EXPECT_FALSE(window.previewSurface.glyphs().empty());
  EXPECT_NE(window.label.find(U"vCard ファイルの 1 件から宛名 1 件を読み込みました"),
            std::u32string::npos);
  EXPECT_NE(window.label.find(U"差出人が空です"), std::u32string::npos);
  // The vCard is pure ASCII, so no encoding note is added.
  EXPECT_EQ(window.label.find(U"UTF-8"), std::u32string::npos) << "ASCII is no news";
}

// A UTF-8 byte order mark is detected and reported as the only label line.
TEST_F(OpenTest, AUtf8ListIsReadAsSuchAndSaysSo) {
  const card::OpenedFile opened =
      card::openAddressFile(window, write("u.csv", "\xEF\xBB\xBF" + text::toUtf8(kFiveLines)));

  EXPECT_EQ(opened.encoding, text::Encoding::Utf8WithBom);
  EXPECT_EQ(window.entries.at(2).text, U"001,山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F");
  EXPECT_EQ(window.label, U"UTF-8（BOM 付き）として読み込みました");
}

// Builds UTF-16LE by hand: the FF FE mark, then each character as its low byte followed by its
// high byte. This works because every character of kFiveLines is below U+10000.
TEST_F(OpenTest, AUtf16ListAndAContactsFileWithUnreadableRecordsSaySo) {
  std::string utf16 = "\xFF\xFE";
  for (char32_t c : kFiveLines)
    utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};

  const card::OpenedFile opened = card::openAddressFile(window, write("u16.csv", utf16));

  EXPECT_EQ(opened.encoding, text::Encoding::Utf16Le);
  EXPECT_EQ(window.entries.at(2).text, U"001,山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F");
  EXPECT_EQ(window.label, U"UTF-16（リトルエンディアン）として読み込みました");

  card::openAddressFile(window, write("broken.csv",
                                      "First Name,Last Name,Address 1 - City\r\n"
                                      "\"Ken,Kato,Kyoto\r\nAki,Ito,Kobe\r\n"));
  EXPECT_NE(window.label.find(U"Google 連絡先の 2 件から宛名 1 件を読み込みました\n"
                              U"読めない連絡先が 1 件あります（2 行目）"),
            std::u32string::npos)
      << text::toUtf8(window.label);
}

// The name holds 2,000,000 characters. The detail is 6 + 6,000,000 + 7 = 6,000,013 characters, and
// that total is the count the cut-off text reports.
TEST(ImportReportLine, LongItemsAreCutAndTheirLengthGiven) {
  addressbook::ImportNote note{
      3, std::u32string(2'000'000, U'名'),
      U"会社・部署「" + std::u32string(6'000'000, U'社') + U"」を省きました", 7};

  const std::u32string line = card::messages::importReportLine(note);

  // Both items are cut, so the whole line stays under twice the bound plus some room for the fixed
  // text.
  EXPECT_LT(line.size(), 2 * card::messages::kLongestItem + 40);
  EXPECT_TRUE(line.starts_with(U"003 名名")) << text::toUtf8(line.substr(0, 10));
  EXPECT_NE(line.find(U"名…（2,000,000文字）："), std::u32string::npos);
  EXPECT_TRUE(line.ends_with(U"社…（6,000,013文字）"))
      << text::toUtf8(line.substr(line.size() - 20));
  // Short items stay whole; a contact left out names its line, one that could not be read is
  // named by its line alone.
  EXPECT_EQ(card::messages::bounded(U"山田"), U"山田");
  EXPECT_EQ(card::messages::bounded(std::u32string(card::messages::kLongestItem, U'a')).size(),
            card::messages::kLongestItem);
  // kLongestItem characters pass through whole. One more, 201, is cut back to the bound and
  // followed by an ellipsis and the full length.
  EXPECT_EQ(card::messages::bounded(std::u32string(card::messages::kLongestItem + 1, U'a')),
            std::u32string(card::messages::kLongestItem, U'a') + U"…（201文字）");
  // Controls show as codes and count as the one character they are; what is shown stays
  // within the bound, never cutting a code.
  const std::u32string controls = std::u32string(1, U'\0') + std::u32string(300, U'\x01');
  // Each control character is shown as a four-character \xNN code but still counts as one
  // character of the item.
  EXPECT_EQ(card::messages::bounded(controls.substr(0, 2)), U"\\x00\\x01");
  const std::u32string cut = card::messages::bounded(controls);
  // 301 characters exceed the bound. With four shown characters per code, one \x00 plus
  // kLongestItem/4 - 1 codes of \x01 fills the bound exactly without splitting a code.
  EXPECT_EQ(
      cut, U"\\x00" + [] {
        std::u32string codes;
        for (std::size_t i = 0; i < card::messages::kLongestItem / 4 - 1; ++i) codes += U"\\x01";
        return codes;
      }() + U"…（301文字）");
  // A note numbered 0 is a contact left out. It is named with its line, or by its line alone when
  // it has no name.
  EXPECT_EQ(card::messages::importReportLine({0, U"山田", U"住所なし", 4}),
            U"除外 山田（4 行目）：住所なし");
  EXPECT_EQ(card::messages::importReportLine({0, U"", U"読めません", 9}),
            U"除外 9 行目：読めません");
}

// confirms sorts messages into things done and things that failed. A cancelled open and a finished
// job count as done; a cancelled or held print, a bad character and a failed save do not.
TEST(Messages, TellWhatWasDoneApartFromWhatFailed) {
  card::JobReport job;
  job.pages = 3;
  job.destination = U"PomekiPDF";
  addressbook::ImportReport report;
  report.contacts = 3;
  report.addressees = 2;
  report.leftOut = 1;
  const std::u32string importedLines =
      card::messages::imported(addressbook::BookKind::VCard, report);
  const std::u32string done[] = {
      card::messages::sent(job),
      card::messages::readAs(text::Encoding::Utf16Le),
      importedLines.substr(0, importedLines.find(U'\n')),
      card::messages::saved("/home/u/list.csv"),
      card::messages::cannotOpen("/home/u/big.vcf", files::FileError::Cancelled),
      std::u32string(card::messages::kLoading),
      U"「PomekiPDF」のジョブ 12" + std::u32string(card::messages::kJobDone),
  };
  for (const auto& line : done) EXPECT_TRUE(card::messages::confirms(line)) << text::toUtf8(line);
  const std::u32string failed[] = {
      std::u32string(card::kLoadDataFirst),
      std::u32string(card::kTooManyFields),
      std::u32string(card::kSenderTooManyFields),
      card::messages::cannotOpen("/home/u/list.csv", files::FileError::NotFound),
      card::messages::cannotSaveList("/home/u/list.csv", files::FileError::NoSpace),
      U"「PomekiPDF」で印刷が中止されました",
      U"3 行目に読めない文字（�）があります",
      U"「PomekiPDF」のジョブ 12 は保留されています",
  };
  for (const auto& line : failed)
    EXPECT_FALSE(card::messages::confirms(line)) << text::toUtf8(line);
}

// The contacts were opened into a fresh window, so the saved list's sender line is empty. Both
// addressees are written in CP932 under the list's own header.
TEST_F(OpenTest, SaveAsWritesTheListAndRefusesWhatCp932CannotHold) {
  card::openAddressFile(window, write("contacts.csv", kGoogleCsv));

  ASSERT_TRUE(card::saveAddressList(window, folder.file("saved.csv")).written);
  const std::string where = std::filesystem::path(folder.file("saved.csv")).parent_path().string();
  // The first label line names the file and its folder; what follows lists what the five fields
  // could not carry, starting with addressee 001.
  const std::u32string saved = window.label.substr(0, window.label.find(U'\n'));
  EXPECT_EQ(saved, U"「saved.csv」を " + text::fromUtf8(where) + U" に保存しました");
  EXPECT_TRUE(card::messages::confirms(saved));
  // What the five fields cannot hold of the contacts follows.
  EXPECT_NE(window.label.find(U"\n書き出せなかったもの:\n001 佐藤　花子："), std::u32string::npos);
  EXPECT_EQ(fixtures::readBytes(folder.file("saved.csv")),
            fixtures::cp932(U"氏名,連名,郵便番号,住所1,住所2\r\n\r\n"
                            U"佐藤　花子,,231-0005,神奈川県横浜市1-2， 3,\r\n"
                            U"Kato　Ken,,600-0000,Kyoto4-5,\r\n"));

  // This character has no CP932 form, so saving refuses and names it. The entry is then removed so
  // the folder case fails only because of the folder.
  window.entries.emplace_back(U"003,森　鷗外,,,,");
  window.label.clear();
  EXPECT_FALSE(card::saveAddressList(window, folder.file("saved.csv")).written);
  EXPECT_EQ(window.label, U"保存できない文字があります: 鷗");
  window.entries.pop_back();
  std::filesystem::create_directory(folder.file("folder.csv"));
  EXPECT_FALSE(card::saveAddressList(window, folder.file("folder.csv")).written);
  EXPECT_EQ(window.label, U"「folder.csv」を保存できませんでした（フォルダです）");
}

// A book with its columns in an order of its own, a column of another program, a year column
// and a quoted cell: none of it survives a five-field list.
const std::string kOwnBook =
    "\xEF\xBB\xBF"
    "番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,電話,2026送,メモ\r\n"
    "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7,042-000,,\r\n"
    "7,,山田,太郎,100-0001,東京都,千代田区,千代田1-1,03-1111,○,\"memo, with \"\"quotes\"\"\"\r\n";

// Saving the book elsewhere must reproduce the file exactly, including the BOM, the foreign column
// order, the year column and the quoted memo, and the open book then follows the copy.
TEST_F(OpenTest, SaveAsBookKeepsEveryByteAndAsksBeforeWritingOverAChangedFile) {
  card::openAddressFile(window, write("book.csv", kOwnBook));
  ASSERT_NE(window.book, nullptr);

  ASSERT_TRUE(card::saveAddressBook(window, folder.file("copy.csv")));
  EXPECT_EQ(fixtures::readBytes(folder.file("copy.csv")), kOwnBook);
  EXPECT_TRUE(card::messages::confirms(window.label));
  EXPECT_EQ(window.book->path, folder.file("copy.csv")) << "the open book is the copy now";
  EXPECT_TRUE(window.questions.empty());

  // Someone else changes the copy: saving over it asks, and no keeps their version.
  const std::string theirs = kOwnBook + "8,,鈴木,一郎,,,,,,,\r\n";
  write("copy.csv", theirs);
  window.answer = false;
  EXPECT_FALSE(card::saveAddressBook(window, folder.file("copy.csv")));
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0],
            U"「copy.csv」は読み込んだ後にほかで変更されています。上書きしますか？");
  EXPECT_EQ(window.label, U"「copy.csv」はほかで変更されているため、保存しませんでした");
  EXPECT_EQ(fixtures::readBytes(folder.file("copy.csv")), theirs);

  // On Yes the save goes ahead and the outside version is moved aside to .bak first.
  window.answer = true;
  EXPECT_TRUE(card::saveAddressBook(window, folder.file("copy.csv")));
  EXPECT_EQ(fixtures::readBytes(folder.file("copy.csv")), kOwnBook);
  EXPECT_EQ(fixtures::readBytes(folder.file("copy.csv.bak")), theirs) << "their version is kept";

  // A link in the backup's place: named and asked about, and what it leads to left alone.
  write("diary.txt", "not a book");
  std::filesystem::remove(folder.file("copy.csv.bak"));
  std::filesystem::create_symlink(folder.file("diary.txt"), folder.file("copy.csv.bak"));
  window.questions.clear();
  window.answer = false;
  EXPECT_FALSE(card::saveAddressBook(window, folder.file("copy.csv")));
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_NE(window.questions[0].find(U"「copy.csv.bak」"), std::u32string::npos)
      << text::toUtf8(window.questions[0]);
  EXPECT_NE(window.label.find(U"「copy.csv.bak」"), std::u32string::npos)
      << text::toUtf8(window.label);
  window.answer = true;
  EXPECT_TRUE(card::saveAddressBook(window, folder.file("copy.csv")));
  EXPECT_EQ(fixtures::readBytes(folder.file("diary.txt")), "not a book");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("copy.csv.bak")));

  // A five-field list opened after the book: the book is no longer open.
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  EXPECT_EQ(window.book, nullptr);
}

TEST_F(OpenTest, AListSavedAsABookPrintsTheSameLinesAndStaysAsItWas) {
  const std::string list = write("a.csv", fixtures::cp932(kFiveLines + U"長い,,,,,,多すぎ\r\n"));
  card::openAddressFile(window, list);
  const std::vector<address::ListEntry> listEntries = window.entries;

  ASSERT_TRUE(card::saveAddressBook(window, folder.file("book.csv")));
  // Saving as a book does not switch the window to the book and does not rewrite the list file.
  EXPECT_EQ(window.book, nullptr) << "the open file is still the list";
  EXPECT_EQ(fixtures::readBytes(list), fixtures::cp932(kFiveLines + U"長い,,,,,,多すぎ\r\n"));
  EXPECT_NE(window.label.find(U"6 行目は項目が多すぎるため"), std::u32string::npos)
      << text::toUtf8(window.label);

  card::openAddressFile(window, folder.file("book.csv"));
  ASSERT_NE(window.book, nullptr);
  // The line kept whole in a memo has no address: the book's cards leave it out.
  ASSERT_EQ(window.entries.size(), listEntries.size() - 1);
  for (std::size_t i = 1; i < window.entries.size(); ++i) {
    EXPECT_EQ(window.entries[i].text, listEntries[i].text);
  }

  std::filesystem::create_directory(folder.file("folder.csv"));
  EXPECT_FALSE(card::saveAddressBook(window, folder.file("folder.csv")));
  EXPECT_EQ(window.label, U"「folder.csv」を保存できませんでした（フォルダです）");
}

// A sender and an addressee without an address (left out of the list) between the addressees:
// the list numbers the addressees 1 (番号 1), 2 (3) and 3 (4).
const std::string kBookToPrint =
    "\xEF\xBB\xBF"
    "番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
    "1,,山田,太郎,100-0001,東京都,千代田区,千代田1-1\r\n"
    "9,,住所,なし,,,,\r\n"
    "2,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7\r\n"
    "3,,鈴木,一郎,100-0002,東京都,千代田区,千代田2-2\r\n"
    "4,,佐藤,次郎,100-0003,東京都,千代田区,千代田3-3\r\n";

// Prints from a book and then checks which entries the file on disk marks as sent for the current
// card year.
class SentMarkTest : public OpenTest {
 protected:
  std::string path;
  // Taken once per test, so marks made while the test runs are checked against the same year.
  const int year = address::cardYearToday();

  // Opens the book and prints addressees 2 and 3 of it.
  void printTwo() {
    window.completions.clear();
    path = write("book.csv", kBookToPrint);
    card::openAddressFile(window, path);
    ASSERT_NE(window.book, nullptr);
    // Range 2 to 3 in list numbering covers the addressees with 番号 3 and 4, skipping the one with
    // no address.
    window.texts[3] = U"2";
    window.texts[4] = U"3";
    ASSERT_EQ(card::printRange(window).printed(), 2u);
    // One print job leaves exactly one completion callback, which the tests call to act out the
    // job finishing.
    ASSERT_EQ(window.completions.size(), 1u);
    window.questions.clear();
  }

  // Rereads the book from disk, so only marks that were actually saved are counted.
  std::vector<long long> markedIds() {
    const address::BookRead read = address::readBookFile(path);
    std::vector<long long> ids;
    for (const auto& entry : read.book.entries) {
      if (read.book.hasMark(entry, year, address::Mark::Sent)) ids.push_back(entry.id);
    }
    return ids;
  }
};

// A job of the book may name one sender for all its cards; the entries of a job that printed
// nothing are handed back by their places.
TEST_F(SentMarkTest, ABookJobMayHaveItsOwnSenderAndHandsBackWhatDidNotPrint) {
  // Adds a second sender, 番号 8, which the job names through how.sender in place of each entry's
  // own.
  path =
      write("book.csv", kBookToPrint + "8,差出人,別府,商店,150-0001,東京都,渋谷区,神宮前1-1\r\n");
  card::openAddressFile(window, path);
  ASSERT_NE(window.book, nullptr);
  window.failures.clear();
  std::vector<std::size_t> handedBack;
  card::BookPrint how;
  how.sender = 8;
  how.notPrinted = [&handedBack](const std::vector<std::size_t>& places) { handedBack = places; };

  // 山田 (place 0), the entry without an address (1) and 佐藤 (4): how many cards go where is
  // asked first, and No prints nothing.
  EXPECT_EQ(card::printBookEntries(window, {0, 1, 4}, how).printed(), 0u);
  EXPECT_EQ(window.questions,
            std::vector<std::u32string>{U"2枚を TestPrinter に印刷します。よろしいですか？"});
  EXPECT_FALSE(window.printerSurface.drawsAnything());
  window.answers = {true};
  EXPECT_EQ(card::printBookEntries(window, {0, 1, 4}, how).printed(), 2u);

  std::u32string drawn;
  for (const auto& glyph : window.printerSurface.glyphs()) drawn += glyph.text;
  // The job's sender 別府 is drawn; the book's own sender 花子 is not.
  EXPECT_NE(drawn.find(U"別府"), std::u32string::npos);
  EXPECT_EQ(drawn.find(U"花子"), std::u32string::npos);
  ASSERT_EQ(window.failures.size(), 1u);
  // Calling the failure callback acts out a failed job: the places that were meant to print, 0 and
  // 4, are handed back, but place 1, which never went out, is not.
  window.failures[0]();
  EXPECT_EQ(handedBack, (std::vector<std::size_t>{0, 4}));
  // Each entry's own sender is kept in the book.
  EXPECT_EQ(window.book->book.entries[0][address::Field::Sender], "");

  // 番号 3 exists but is not a 差出人 row, so the job is refused with a message instead of printing.
  how.sender = 3;  // an addressee, no sender
  EXPECT_EQ(card::printBookEntries(window, {0}, how).printed(), 0u);
  EXPECT_EQ(window.label, U"選んだ差出人が住所録にありません");
}

// November and December give the next year, and January through October give the same year.
TEST(CardYear, IsTheNewYearTheCardsGreet) {
  EXPECT_EQ(address::cardYear(2026, 12), 2027);
  EXPECT_EQ(address::cardYear(2026, 11), 2027);
  EXPECT_EQ(address::cardYear(2027, 1), 2027);
  EXPECT_EQ(address::cardYear(2027, 10), 2027);
}

TEST_F(SentMarkTest, AJobThatWentOutMarksThePrintedAddresseesOnYes) {
  printTwo();
  window.answer = true;
  // Calling the completion acts out the job going out; with answer set to Yes, marks are saved for
  // the two printed entries, 3 and 4.
  window.completions[0]();

  ASSERT_EQ(window.questions.size(), 1u) << "asked once for the job";
  EXPECT_EQ(window.questions[0], U"印刷した 2 件に " + text::fromUtf8(std::to_string(year)) +
                                     U"送 の印を付けて住所録を保存しますか？");
  EXPECT_EQ(markedIds(), (std::vector<long long>{3, 4}));
  // The book as it was before marking is kept as the backup.
  EXPECT_EQ(fixtures::readBytes(path + ".bak"), kBookToPrint);
  EXPECT_TRUE(card::messages::confirms(window.label.substr(window.label.rfind(U'\n') + 1)))
      << text::toUtf8(window.label);

  // No leaves the book as it is; so does a list, which is never asked about.
  printTwo();
  window.answer = false;
  window.completions[0]();
  EXPECT_EQ(fixtures::readBytes(path), kBookToPrint);
  // A five-field list has nowhere to keep marks, so printing it leaves no completion to call.
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));
  window.completions.clear();
  card::printRange(window);
  EXPECT_TRUE(window.completions.empty());
}

TEST_F(SentMarkTest, AChangedFileIsWrittenOverOnlyOnYesAndAFailedSaveKeepsTheBook) {
  printTwo();
  const std::string theirs = kBookToPrint + "5,,高橋,三郎,,,,\r\n";
  write("book.csv", theirs);
  // Yes to marking, then No to overwriting the file that changed on disk, so the outside version
  // is kept.
  window.answers = {true, false};
  window.completions[0]();
  ASSERT_EQ(window.questions.size(), 2u);
  EXPECT_EQ(window.questions[1],
            U"「book.csv」は読み込んだ後にほかで変更されています。上書きしますか？");
  EXPECT_EQ(fixtures::readBytes(path), theirs);
  EXPECT_NE(window.label.find(U"「book.csv」はほかで変更されているため、保存しませんでした"),
            std::u32string::npos);

  printTwo();
  std::filesystem::remove(path);
  // Replacing the book file with a directory makes the save fail. The in-memory book then has no
  // column for the year, so no mark is left behind after the failed save.
  std::filesystem::create_directory(path);
  window.answer = true;
  window.completions[0]();
  EXPECT_NE(window.label.find(U"「book.csv」を保存できませんでした（フォルダです）"),
            std::u32string::npos)
      << text::toUtf8(window.label);
  EXPECT_EQ(window.book->book.yearColumn(year, address::Mark::Sent), -1) << "nothing marked";
}

TEST_F(SentMarkTest, AnotherFileOpenedBeforeTheJobEndsIsNotAsked) {
  printTwo();
  // The completion belongs to the book that printed. Once another file is open it asks nothing and
  // writes nothing.
  card::openAddressFile(window, write("other.csv", kBookToPrint));
  window.answer = true;
  window.completions[0]();
  EXPECT_TRUE(window.questions.empty());
  EXPECT_EQ(fixtures::readBytes(folder.file("other.csv")), kBookToPrint);
}

TEST_F(OpenTest, TheCardOfAnAddresseeShowsItsOwnSender) {
  card::openAddressFile(window,
                        write("book.csv",
                              "番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,差出人番号\r\n"
                              "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
                              "2,差出人,会社,太郎,530-0001,大阪府,大阪市北区,梅田1-1,\r\n"
                              "3,,山田,一郎,100-0001,東京都,千代田区,千代田1-1,2\r\n"
                              "5,,鈴木,次郎,100-0002,東京都,千代田区,千代田2-2,\r\n"));
  // The first addressee, 番号 3, names sender 2 in 差出人番号, so its card carries the company sender.
  ASSERT_TRUE(window.currentCard.bookSender.present);
  EXPECT_EQ(window.currentCard.bookSender.names[0].family, U"会社");
  // Entry 3 (鈴木) leaves 差出人番号 empty, so after kosin its card shows 差出 花子, the same sender the list
  // line gives.
  window.selectEntry(3);
  card::kosin(window);
  ASSERT_TRUE(window.currentCard.bookSender.present);
  EXPECT_EQ(window.currentCard.bookSender.names[0].family, U"差出");
  // A typed line matches no book entry, so kosin builds a five-field card. Only the list's sender
  // line is used for it.
  window.setCurrentText(U"9,手入力,,100-0009,東京,");
  card::kosin(window);
  EXPECT_FALSE(window.currentCard.book.present) << "a typed line is a five-field card";
  EXPECT_FALSE(window.currentCard.bookSender.present);
  EXPECT_EQ(window.currentCard.sender.name1, U"差出　花子") << "a typed line has the list's";
}

// A fresh window has no entries; typed text does not count as data and is left as it is.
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

namespace {

// An addressee with a joint name whose honorific the five fields cannot hold, a company and a
// title, a building and a zero in the street.
const std::string kRichBook =
    "\xEF\xBB\xBF"
    "番号,区分,姓,名,敬称,連名1名,連名1敬称,会社,役職,郵便番号,都道府県,市区町村,番地,建物\r\n"
    "1,差出人,差出,花子,,,,,,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
    "7,,山田,太郎,様,桃子,ちゃん,三和商事,部長,100-0001,東京都,千代田区,千代田1-10,丸ビル101\r\n";

// Joins the glyph texts in the order they were drawn, so tests can search the card's text.
std::u32string printed(const layout::RecordingSurface& surface) {
  std::u32string out;
  for (const auto& glyph : surface.glyphs()) out += glyph.text;
  return out;
}

// The glyphs of the addressee as drawn on the paper with the print adjustments of 0 and 0,
// without the sender's.
std::vector<layout::RecordingSurface::Glyph> addresseeGlyphs(const layout::RecordingSurface& s) {
  std::vector<layout::RecordingSurface::Glyph> out;
  for (const auto& glyph : s.glyphs()) {
    if (glyph.x > 38 * 56) out.push_back(glyph);
  }
  return out;
}

}  // namespace

// kRichBook's addressee has parts the five fields cannot carry: a joint name's honorific, company,
// title and building. The preview must draw them from the book entry itself, and the 10 in the
// street shows with a circle zero.
TEST_F(OpenTest, ABooksCardsSetTheEntriesOwnFieldsInThePreviewAndBothPrints) {
  card::openAddressFile(window, write("book.csv", kRichBook));
  ASSERT_NE(window.book, nullptr);
  ASSERT_EQ(window.selectedIndex(), 2);
  const std::u32string preview = printed(window.previewSurface);
  for (std::u32string_view part : {U"ちゃん", U"三和商事", U"部長", U"丸ビル101", U"一｜一○"}) {
    EXPECT_NE(preview.find(part), std::u32string::npos) << text::toUtf8(part);
  }

  // printCurrentCard and printRange over 1 to 1 must place the addressee identically: same text,
  // position and size for each glyph.
  window.texts[1] = U"4";  // adjustments of 0 and 0 on paper
  window.texts[2] = U"4";
  card::printCurrentCard(window);
  const auto one = addresseeGlyphs(window.printerSurface);
  window.printerSurface.clear();
  window.texts[3] = U"1";
  window.texts[4] = U"1";
  card::printRange(window);
  const auto range = addresseeGlyphs(window.printerSurface);
  ASSERT_FALSE(one.empty());
  ASSERT_EQ(one.size(), range.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].text, range[i].text);
    EXPECT_EQ(one[i].x, range[i].x);
    EXPECT_EQ(one[i].y, range[i].y);
    EXPECT_EQ(one[i].fontSize, range[i].fontSize);
  }
  // The preview is the same card at the preview's scale.
  address::CurrentCard card;
  // Rebuilding the card straight from the first addressee entry and drawing it with atenaBook must
  // give the same text as the printed addressee.
  card::makeCard(address::addresseeOf(window.entries[address::kFirstAddresseeEntry],
                                      &window.book->book, nullptr),
                 window.entries[address::kSenderEntry].text, true, card, layout::Zero::Circle);
  layout::RecordingSurface expected;
  layout::atenaBook(expected, card.book, window.fontChoice(), true, {56, 0, 0});
  EXPECT_EQ(printed(expected), [&] {
    std::u32string out;
    for (const auto& g : one) out += g.text;
    return out;
  }());

  // The zero as the user chose to write it.
  window.zeroSetting = layout::Zero::Kanji;
  window.previewSurface.clear();
  card::kosin(window);
  EXPECT_NE(printed(window.previewSurface).find(U"一｜一〇"), std::u32string::npos);
  EXPECT_NE(printed(window.previewSurface).find(U"101"), std::u32string::npos)
      << "the building's digits as written";

  // A text edited in the list box is no entry of the book: its five fields are set.
  window.setCurrentText(window.current + U"号");
  window.previewSurface.clear();
  card::kosin(window);
  const std::u32string edited = printed(window.previewSurface);
  EXPECT_EQ(edited.find(U"ちゃん"), std::u32string::npos);
  EXPECT_EQ(edited.find(U"部長"), std::u32string::npos);
}
