/*
 * Covers the book's own CSV file. Reading and writing it again must be byte-identical, including
 * quoted cells, unknown columns and trailing empty headers. Cells must land in their fields and
 * marks, and entries without a number are numbered. A bad file is refused whole, naming its line,
 * and opening the book as an address file yields five-field lines. `fullBook` builds the fixture
 * from `columns` and `line`, so tests can add one column and one cell and compare whole files.
 */
#include "book/book_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "formats/address_file.h"
#include "text/unicode.h"

using namespace pomeki;
using address::AddressBook;
using address::BookEntry;
using address::Field;
using address::Mark;

namespace {

// The file's byte order mark, which the written book begins with.
const std::string kBom = "\xEF\xBB\xBF";

// The columns of the test book: every known one, a year column of each mark and two columns of
// another program; `added` is one more at the end.
std::vector<std::string> columns(const std::string& added) {
  // Known columns in field order, then year columns for sent, received, mourning and returned,
  // then two columns no field knows.
  std::vector<std::string> names;
  for (std::size_t f = 0; f < address::kFieldCount; ++f) {
    names.push_back(address::columnName(static_cast<Field>(f)));
  }
  for (const char* name : {"2026送", "2026受", "2027喪中", "2026戻", "電話", "誕生日"}) {
    names.push_back(name);
  }
  if (!added.empty()) names.push_back(added);
  return names;
}

// One line of the file: the cells, as the file holds them (quoted where needed), by column name.
std::string line(const std::vector<std::string>& names,
                 const std::map<std::string, std::string>& cells) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    // A name with no cell in the map leaves an empty cell, so every line has one cell per column.
    if (const auto cell = cells.find(names[i]); cell != cells.end()) out += cell->second;
  }
  return out + "\r\n";
}

// A book with every column and cells that need quoting (a comma, a quote, a line break, blanks
// at the ends); `added` names a column added at the end and `mark` the second entry's cell in it.
std::string fullBook(const std::string& added = "", const std::string& mark = "") {
  const std::vector<std::string> names = columns(added);
  std::string header;
  // Column names are joined with commas only between them, with no comma at the ends.
  for (const auto& name : names) header += (header.empty() ? "" : ",") + name;
  return kBom + header + "\r\n" +
         line(names, {{"番号", "1"},
                      {"区分", "差出人"},
                      {"姓", "差出"},
                      {"名", "花子"},
                      {"姓よみ", "さしだし"},
                      {"名よみ", "はなこ"},
                      {"宛て方", "個人"},
                      {"郵便番号", "184-0013"},
                      {"都道府県", "東京都"},
                      {"市区町村", "小金井市"},
                      {"番地", "前原町3-12-7"}}) +
         line(names, {{"番号", "2"},
                      {"区分", "宛先"},
                      {"姓", "山田"},
                      {"名", "太郎"},
                      {"姓よみ", "やまだ"},
                      {"名よみ", "たろう"},
                      {"敬称", "様"},
                      {"連名1名", "花子"},
                      {"連名1敬称", "様"},
                      {"連名2姓", "鈴木"},
                      {"連名2名", "一郎"},
                      {"連名2敬称", "先生"},
                      {"連名3名", "次郎"},
                      {"連名3敬称", "くん"},
                      {"連名4名", "三郎"},
                      {"連名4敬称", "ちゃん"},
                      {"連名5名", "四郎"},
                      {"連名5敬称", "殿"},
                      {"会社", "\"株式会社\"\"ABC\"\"\""},
                      {"部署", "\"営業部,第一課\""},
                      {"役職", "部長"},
                      {"宛て方", "個人"},
                      {"郵便番号", "100-0001"},
                      {"都道府県", "東京都"},
                      {"市区町村", "千代田区"},
                      {"番地", "千代田1-1"},
                      {"建物", "\"メゾン東京\r\n101号室\""},
                      {"グループ", "親戚;友人"},
                      {"メモ", "\" 年賀状は手書き \""},
                      {"差出人番号", "1"},
                      {"2026送", "○"},
                      {"2026受", "○"},
                      {"2027喪中", "祖父 一太郎"},
                      {"電話", "03-1234-5678"},
                      {"誕生日", "1970/1/1"},
                      {added, mark}}) +
         line(names, {{"番号", "3"},
                      {"敬称", "御中"},
                      {"会社", "山田商店"},
                      {"宛て方", "組織"},
                      {"郵便番号", "530-0001"},
                      {"都道府県", "大阪府"},
                      {"市区町村", "大阪市北区"},
                      {"番地", "梅田1-1"},
                      {"グループ", "取引先"},
                      {"2026戻", "○"}});
}

// The fixture is written back byte for byte, and reading that output again gives an equal book.
TEST(BookFile, ReadWriteReadIsByteIdentical) {
  const std::string bytes = fullBook();

  const address::BookRead read = address::bookFromBytes(bytes);

  ASSERT_TRUE(read.ok()) << text::toUtf8(read.refusal->text);
  EXPECT_EQ(address::bookBytes(read.book), bytes);
  const address::BookRead again = address::bookFromBytes(address::bookBytes(read.book));
  EXPECT_EQ(again.book, read.book);
}

TEST(BookFile, CellsLandInTheirFields) {
  const address::BookRead read = address::bookFromBytes(fullBook());
  ASSERT_TRUE(read.ok());
  const AddressBook& book = read.book;
  ASSERT_EQ(book.entries.size(), 3u);
  const BookEntry& yamada = book.entries[1];
  EXPECT_EQ(yamada.id, 2);
  EXPECT_EQ(yamada[address::jointFamily(0)], "");
  EXPECT_EQ(yamada[address::jointGiven(0)], "花子");
  EXPECT_EQ(yamada[address::jointFamily(1)], "鈴木");
  EXPECT_EQ(yamada[address::jointHonorific(1)], "先生");
  EXPECT_EQ(yamada[address::jointHonorific(4)], "殿");
  EXPECT_EQ(yamada[Field::Company], "株式会社\"ABC\"");
  EXPECT_EQ(yamada[Field::Department], "営業部,第一課");
  EXPECT_EQ(yamada[Field::Building], "メゾン東京\r\n101号室");
  EXPECT_EQ(yamada[Field::Memo], " 年賀状は手書き ");
  EXPECT_TRUE(yamada.inGroup("友人"));
  EXPECT_FALSE(yamada.inGroup("取引先"));
  EXPECT_TRUE(book.hasMark(yamada, 2026, Mark::Sent));
  EXPECT_FALSE(book.hasMark(yamada, 2026, Mark::Returned));
  EXPECT_TRUE(book.hasMark(yamada, 2027, Mark::Mourning));
  // Year cells follow the year column order in the header, so index 2 is 2027喪中. The mourning text
  // is kept as written.
  EXPECT_EQ(yamada.years[2], "祖父 一太郎");
  // Cells of unknown columns are kept in column order.
  EXPECT_EQ(yamada.others, (std::vector<std::string>{"03-1234-5678", "1970/1/1"}));
  EXPECT_TRUE(book.entries[0].isSender());
  EXPECT_TRUE(book.entries[2].toOrganisation());
  // The two columns of another program are named, as kept without being known.
  ASSERT_EQ(read.notes.size(), 2u);
  EXPECT_EQ(read.notes[0].line, 1u);
}

TEST(BookFile, AMarkInANewYearAddsOneColumnAndKeepsEveryOtherByte) {
  address::BookRead read = address::bookFromBytes(fullBook());
  ASSERT_TRUE(read.ok());

  // Setting a mark where the book has no 2027送 column adds one at the end. The cell is ○ when no
  // text is given.
  read.book.setMark(read.book.entries[1], 2027, Mark::Sent);
  // The second call finds 2026 already sent and keeps ○; if it wrote 済 the bytes would not match.
  read.book.setMark(read.book.entries[1], 2026, Mark::Sent, "済");  // already marked: kept

  EXPECT_EQ(address::bookBytes(read.book), fullBook("2027送", "○"));
}

TEST(BookFile, EntriesWithoutANumberGetTheNextFreeOnes) {
  const std::string bytes = kBom + "番号,姓,名\r\n5,山田,太郎\r\n,鈴木,一郎\r\n,佐藤,花子\r\n";

  const address::BookRead read = address::bookFromBytes(bytes);

  ASSERT_TRUE(read.ok());
  // Blank numbers take the highest number so far plus one, in order: 5 gives 6, then 7. The
  // written file then holds them.
  EXPECT_EQ(read.book.entries[1].id, 6);
  EXPECT_EQ(read.book.entries[2].id, 7);
  EXPECT_EQ(address::bookBytes(read.book),
            kBom + "番号,姓,名\r\n5,山田,太郎\r\n6,鈴木,一郎\r\n7,佐藤,花子\r\n");
}

TEST(BookFile, NumbersUpToTheLimitAreTakenWithLeadingZeros) {
  // Has no byte order mark. 999999999999 is the highest number accepted, leading zeros are read as
  // decimal, and the sender number 07 is read the same way.
  const address::BookRead read = address::bookFromBytes(
      "番号,姓,差出人番号\r\n999999999999,山田,\r\n0000000000007,鈴木,07\r\n");

  ASSERT_TRUE(read.ok()) << text::toUtf8(read.refusal->text);
  EXPECT_EQ(read.book.entries[0].id, 999'999'999'999);
  EXPECT_EQ(read.book.entries[1].id, 7);
}

TEST(BookFile, EmptyHeaderCellsAtTheEndAreNoColumnsYetKeepWhatIsUnderThem) {
  // A spreadsheet's trailing commas, and a cell someone typed under one of them.
  const std::string bytes =
      kBom + "番号,姓,郵便番号,,\r\n1,山田,100-0001,,\r\n2,鈴木,100-0002,,メモ\r\n3,佐藤\r\n";

  // The two empty header cells become unnamed columns. Their cells go to `others`, so the typed メモ
  // survives.
  const address::BookRead read = address::bookFromBytes(bytes);

  ASSERT_TRUE(read.ok()) << text::toUtf8(read.refusal->text);
  EXPECT_TRUE(read.notes.empty()) << "nothing to say of columns nobody named";
  ASSERT_EQ(read.book.entries.size(), 3u);
  EXPECT_EQ(read.book.entries[1].others, (std::vector<std::string>{"", "メモ"}));
  EXPECT_EQ(
      address::bookBytes(read.book),
      kBom + "番号,姓,郵便番号,,\r\n1,山田,100-0001,,\r\n2,鈴木,100-0002,,メモ\r\n3,佐藤,,,\r\n");
}

// A file that must be refused whole, with the line named.
struct BadBook {
  std::string name;
  std::string bytes;
  std::size_t line;
  std::u32string says;  // a part of the message
};

void PrintTo(const BadBook& c, std::ostream* out) { *out << c.name; }

class BookFileRefusal : public testing::TestWithParam<BadBook> {};

// A refused file gives neither entries nor columns, so a caller cannot use half of one.
TEST_P(BookFileRefusal, NamesTheLineAndKeepsNothing) {
  const address::BookRead read = address::bookFromBytes(GetParam().bytes);

  ASSERT_TRUE(read.refusal.has_value());
  EXPECT_EQ(read.refusal->line, GetParam().line);
  EXPECT_NE(read.refusal->text.find(GetParam().says), std::u32string::npos)
      << text::toUtf8(read.refusal->text);
  EXPECT_TRUE(read.book.entries.empty());
  EXPECT_TRUE(read.book.columns.empty());
}

// Each case holds one fault. `line` is where it lies and `says` is a piece of the message, such as
// the number limit 999,999,999,999, zero, a number too large to parse, or a blank number when none
// is left.
INSTANTIATE_TEST_SUITE_P(
    , BookFileRefusal,
    testing::Values(
        BadBook{"DuplicateHeader", "番号,姓,名,姓\r\n1,a,b,c\r\n", 1, U"「姓」が2回"},
        BadBook{"SixthJointName", "番号,姓,連名6姓\r\n", 1, U"連名は5人まで"},
        BadBook{"YearNotAYear", "番号,姓,26送\r\n", 1, U"西暦の4桁"},
        BadBook{"YearInKanjiDigits", "番号,姓,２０２７喪中\r\n", 1, U"西暦の4桁"},
        BadBook{"BrokenQuote", "番号,姓,名\r\n1,山田,太郎\r\n2,\"鈴木,一郎\r\n3,佐藤,花子\r\n", 3,
                U"閉じていません"},
        BadBook{"InvalidUtf8", "番号,姓\r\n1,山田\r\n2,\xff\xfe\r\n", 3, U"UTF-8"},
        BadBook{"TooManyCells", "番号,姓\r\n1,山田\r\n2,鈴木,一郎\r\n", 3, U"多すぎ"},
        BadBook{"NumberNotANumber", "番号,姓\r\n1,山田\r\nx,鈴木\r\n", 3, U"番号「x」"},
        BadBook{"NumberPastTheLimit", "番号,姓\r\n1,山田\r\n1000000000000,鈴木\r\n", 3,
                U"番号「1000000000000」は 1 から 999,999,999,999 までの数ではありません"},
        BadBook{"NumberPastWhatALongHolds", "番号,姓\r\n9223372036854775808,山田\r\n", 2,
                U"1 から 999,999,999,999 まで"},
        BadBook{"NumberZero", "番号,姓\r\n0,山田\r\n", 2, U"1 から 999,999,999,999 まで"},
        BadBook{"NoNumberLeftForAnEmptyOne", "番号,姓\r\n999999999999,山田\r\n,鈴木\r\n", 3,
                U"番号はもう残っていません"},
        BadBook{"NumberTwice", "番号,姓\r\n1,山田\r\n1,鈴木\r\n", 3, U"2 行目と同じ"},
        BadBook{"EmptyHeaderTwiceBeforeANamedOne", "番号,,,姓\r\n", 1, U"「」が2回"},
        BadBook{"SenderNotANumber", "番号,姓,差出人番号\r\n1,山田,一\r\n", 2, U"差出人番号"},
        BadBook{"Empty", "", 1, U"見出しの行がありません"}),
    [](const testing::TestParamInfo<BadBook>& info) { return info.param.name; });

TEST(BookFile, OpenedAsAnAddressFileItGivesFiveFieldCardsOrItsRefusalWithTheLine) {
  const address::AddressFile opened = address::addressFileFromBytes(fullBook());

  // The book's own layout is recognised from its bytes alone, and the parsed book is kept
  // alongside the list.
  EXPECT_EQ(opened.kind, addressbook::BookKind::OwnBook);
  ASSERT_NE(opened.book, nullptr);
  EXPECT_EQ(opened.book->entries.size(), 3u);
  // The list holds the heading, the sender line and one line per addressee.
  ASSERT_EQ(opened.entries.size(), 4u) << "a heading, the sender, two addressees";
  EXPECT_EQ(opened.entries[1].text, U"000,差出　花子,,184-0013,東京都小金井市前原町3-12-7,");
  EXPECT_EQ(opened.entries[3].text, U"002,山田商店,,530-0001,大阪府大阪市北区梅田1-1,");

  const address::AddressFile refused =
      address::addressFileFromBytes(kBom + "番号,姓,郵便番号\r\n1,山田,\"100\r\n");

  // A book file that fails to read is reported as `Other`. The problem text gives the line and the
  // book reader's message.
  EXPECT_EQ(refused.error, files::FileError::Other);
  EXPECT_EQ(refused.problem, U"2 行目：「\"」が閉じていません");
  EXPECT_TRUE(refused.entries.empty());
}

TEST(BookFile, ATooLargeFileIsRefusedBeforeReading) {
  // A sparse file: its size is what counts, not its content.
  const std::string path = testing::TempDir() + "/pomeki-large-book.csv";
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // 1 << 30 is 1,073,741,824 bytes. Truncating the empty file to that size makes it sparse, so the
  // test writes no data.
  ASSERT_EQ(::ftruncate(::fileno(file), std::int64_t{1} << 30), 0);
  std::fclose(file);

  // The size alone must lead to refusal, without reading the file's content.
  const address::BookRead read = address::readBookFile(path);

  EXPECT_EQ(read.error, files::FileError::TooLarge);
  EXPECT_TRUE(read.book.entries.empty());
  std::remove(path.c_str());
}

}  // namespace
