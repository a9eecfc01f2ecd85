#include <gtest/gtest.h>

#include <filesystem>

#include "card/commands.h"
#include "card/messages.h"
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

const std::string kGoogleCsv = text::toUtf8(
    U"First Name,Last Name,Address 1 - Street,Address 1 - City,Address 1 - Region,"
    U"Address 1 - Postal Code\r\n"
    U"花子,佐藤,\"1-2, 3\",横浜市,神奈川県,2310005\r\n"
    U"Ken,Kato,4-5,Kyoto,,6000000\r\n"
    U"No,Address,,,,\r\n");

TEST_F(OpenTest, AnotherAddressBookKeepsTheSenderAndSaysWhatItRead) {
  card::openAddressFile(window, write("a.csv", fixtures::cp932(kFiveLines)));

  const card::OpenedFile opened = card::openAddressFile(window, write("contacts.csv", kGoogleCsv));

  EXPECT_TRUE(opened.opened);
  EXPECT_EQ(opened.kind, addressbook::BookKind::GoogleContacts);
  ASSERT_EQ(window.entries.size(), 4U);
  EXPECT_EQ(window.entries[1], U"000,佐藤一,,987-6543,大阪市北区1-2,梅田3");
  EXPECT_EQ(window.currentCard.addressee.name1, U"佐藤　花子");
  EXPECT_EQ(window.entries[2], U"001,佐藤　花子,,231-0005,神奈川県横浜市1-2， 3,");
  EXPECT_EQ(window.currentCard.sender.name1, U"佐藤一");
  EXPECT_EQ(window.texts[4], U"2");
  EXPECT_NE(window.label.find(U"UTF-8 として読み込みました"), std::u32string::npos);
  EXPECT_NE(
      window.label.find(
          U"Google 連絡先の 3 件から宛名 2 件を読み込みました（住所のない 1 件は除きました）"),
      std::u32string::npos);
  EXPECT_EQ(window.label.find(U"差出人が空です"), std::u32string::npos);
  // The report names the comma changed and the contact left out.
  ASSERT_EQ(opened.report.notes.size(), 2U);
  EXPECT_EQ(card::messages::importReportLine(opened.report.notes[0]),
            U"001 佐藤　花子：項目の中の「,」を「，」にしました");
  EXPECT_EQ(card::messages::importReportLine(opened.report.notes[1]),
            U"除外 Address　No（4 行目）：郵便の住所がないため宛名に入れませんでした");
}

TEST_F(OpenTest, AnAddressBookOpenedFirstHasAnEmptySenderAndSaysSo) {
  const std::string vcard =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Kato;Ken;;;\r\nADR:;;4-5;Kyoto;;600-0000;\r\n"
      "END:VCARD\r\n";

  card::openAddressFile(window, write("ken.vcf", vcard));

  EXPECT_EQ(window.entries.at(1), U"000,");
  EXPECT_EQ(window.currentCard.addressee.name1, U"Kato　Ken");
  EXPECT_FALSE(window.previewSurface.glyphs().empty());
  EXPECT_NE(window.label.find(U"vCard ファイルの 1 件から宛名 1 件を読み込みました"),
            std::u32string::npos);
  EXPECT_NE(window.label.find(U"差出人が空です"), std::u32string::npos);
  EXPECT_EQ(window.label.find(U"UTF-8"), std::u32string::npos) << "ASCII is no news";
}

TEST_F(OpenTest, AUtf8ListIsReadAsSuchAndSaysSo) {
  const card::OpenedFile opened =
      card::openAddressFile(window, write("u.csv", "\xEF\xBB\xBF" + text::toUtf8(kFiveLines)));

  EXPECT_EQ(opened.encoding, text::Encoding::Utf8WithBom);
  EXPECT_EQ(window.entries.at(2), U"001,山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F");
  EXPECT_EQ(window.label, U"UTF-8（BOM 付き）として読み込みました");
}

TEST_F(OpenTest, AUtf16ListAndAContactsFileWithUnreadableRecordsSaySo) {
  std::string utf16 = "\xFF\xFE";
  for (char32_t c : kFiveLines)
    utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};

  const card::OpenedFile opened = card::openAddressFile(window, write("u16.csv", utf16));

  EXPECT_EQ(opened.encoding, text::Encoding::Utf16Le);
  EXPECT_EQ(window.entries.at(2), U"001,山田太郎,花子,123-4567,東京都港区1-2-3,青山ビル5F");
  EXPECT_EQ(window.label, U"UTF-16（リトルエンディアン）として読み込みました");

  card::openAddressFile(window, write("broken.csv",
                                      "First Name,Last Name,Address 1 - City\r\n"
                                      "\"Ken,Kato,Kyoto\r\nAki,Ito,Kobe\r\n"));
  EXPECT_NE(window.label.find(U"Google 連絡先の 2 件から宛名 1 件を読み込みました\n"
                              U"読めない連絡先が 1 件あります（2 行目）"),
            std::u32string::npos)
      << text::toUtf8(window.label);
}

TEST(ImportReportLine, LongItemsAreCutAndTheirLengthGiven) {
  addressbook::ImportNote note{
      3, std::u32string(2'000'000, U'名'),
      U"会社・部署「" + std::u32string(6'000'000, U'社') + U"」を省きました", 7};

  const std::u32string line = card::messages::importReportLine(note);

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
  EXPECT_EQ(card::messages::bounded(std::u32string(card::messages::kLongestItem + 1, U'a')),
            std::u32string(card::messages::kLongestItem, U'a') + U"…（201文字）");
  EXPECT_EQ(card::messages::importReportLine({0, U"山田", U"住所なし", 4}),
            U"除外 山田（4 行目）：住所なし");
  EXPECT_EQ(card::messages::importReportLine({0, U"", U"読めません", 9}),
            U"除外 9 行目：読めません");
}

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
  };
  for (const auto& line : failed)
    EXPECT_FALSE(card::messages::confirms(line)) << text::toUtf8(line);
}

TEST_F(OpenTest, SaveAsWritesTheListAndRefusesWhatCp932CannotHold) {
  card::openAddressFile(window, write("contacts.csv", kGoogleCsv));

  ASSERT_TRUE(card::saveAddressList(window, folder.file("saved.csv")));
  const std::string where = std::filesystem::path(folder.file("saved.csv")).parent_path().string();
  EXPECT_EQ(window.label, U"「saved.csv」を " + text::fromUtf8(where) + U" に保存しました");
  EXPECT_TRUE(card::messages::confirms(window.label));
  EXPECT_EQ(fixtures::readBytes(folder.file("saved.csv")),
            fixtures::cp932(U"氏名,連名,郵便番号,住所1,住所2\r\n\r\n"
                            U"佐藤　花子,,231-0005,神奈川県横浜市1-2， 3,\r\n"
                            U"Kato　Ken,,600-0000,Kyoto4-5,\r\n"));

  window.entries.push_back(U"003,森　鷗外,,,,");
  window.label.clear();
  EXPECT_FALSE(card::saveAddressList(window, folder.file("saved.csv")));
  EXPECT_EQ(window.label, U"保存できない文字があります: 鷗");
  window.entries.pop_back();
  std::filesystem::create_directory(folder.file("folder.csv"));
  EXPECT_FALSE(card::saveAddressList(window, folder.file("folder.csv")));
  EXPECT_EQ(window.label, U"「folder.csv」を保存できませんでした（フォルダです）");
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
