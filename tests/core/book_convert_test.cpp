/*
 * Checks conversion between the address book and other formats. It covers export to the DesignKit
 * CSV and vCard and import back, the five-field list printed from a book and a book rebuilt from
 * such a list, vCard, DesignKit and Google Contacts imports field by field, and how list lines
 * lead back to book entries and their senders. Most tests build a book with `sampleBook` or read
 * one from CSV bytes. They compare whole books through `asFile`, so any field, mark or column that
 * differs fails the test.
 */
#include "formats/book_convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "book/book_file.h"
#include "formats/book_kind.h"
#include "formats/design_kit/design_kit.h"
#include "formats/vcard/vcard.h"
#include "list_entries.h"
#include "text/unicode.h"

using namespace pomeki;
using address::AddressBook;
using address::BookEntry;
using address::Field;
using address::Mark;
using addressbook::BookKind;

namespace {

// An entry of a new book from field values.
BookEntry entry(AddressBook& book, long long id,
                std::vector<std::pair<Field, std::string>> values) {
  // Only the years vector depends on the book: it gets one cell per year column the book has when
  // the entry is made, and the book itself is left unchanged.
  BookEntry e;
  e.id = id;
  e[Field::Id] = std::to_string(id);
  for (auto& [field, value] : values) e[field] = value;
  e.years.resize(book.yearColumns.size());
  return e;
}

// Two addressees that use what every export format can hold.
AddressBook sampleBook() {
  // Starts from every known column so each field set below has a column to be written under.
  AddressBook book = AddressBook::withAllColumns();
  BookEntry yamada = entry(book, 1,
                           {{Field::Family, "山田"},
                            {Field::Given, "太郎"},
                            {Field::FamilyReading, "やまだ"},
                            {Field::GivenReading, "たろう"},
                            {Field::Honorific, "様"},
                            {address::jointGiven(0), "花子"},
                            {address::jointHonorific(0), "様"},
                            {address::jointFamily(1), "鈴木"},
                            {address::jointGiven(1), "一郎"},
                            {address::jointHonorific(1), "くん"},
                            {Field::Company, "株式会社山田"},
                            {Field::Department, "営業部"},
                            {Field::Title, "部長"},
                            {Field::Recipient, "個人"},
                            {Field::Postcode, "100-0001"},
                            {Field::Prefecture, "東京都"},
                            {Field::City, "千代田区"},
                            {Field::Street, "千代田1-1"},
                            {Field::Building, "メゾン東京101号室"},
                            {Field::Groups, "親戚;友人"}});
  // Two marks in the same year give the entry two separate year cells, one per mark kind, for the
  // round trip to carry.
  book.setMark(yamada, 2026, Mark::Sent);
  book.setMark(yamada, 2026, Mark::Received);
  book.entries.push_back(yamada);
  BookEntry shop = entry(book, 2,
                         {{Field::Honorific, "御中"},
                          {Field::Company, "山田商店"},
                          {Field::Recipient, "組織"},
                          {Field::Postcode, "530-0001"},
                          {Field::Prefecture, "大阪府"},
                          {Field::City, "大阪市北区"},
                          {Field::Street, "梅田1-1"},
                          {Field::Groups, "取引先"}});
  // The shop's mourning mark is in a year and kind that yamada has no cell for.
  book.setMark(shop, 2027, Mark::Mourning);
  book.entries.push_back(shop);
  // Marks set after an entry was built can add year columns, so every entry is padded here to the
  // book's final column count; without it the entries' cells would not line up with the columns.
  for (auto& e : book.entries) e.years.resize(book.yearColumns.size());
  return book;
}

// The entries as the book file writes them: equal books give equal bytes.
std::string asFile(const AddressBook& book) { return address::bookBytes(book); }

// One export format under test: `name` names the test instance, `kind` tells the importer how to
// read the text back and `write` produces that text from a book.
struct ExportCase {
  std::string name;
  BookKind kind;
  std::function<std::string(const AddressBook&)> write;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class BookExport : public testing::TestWithParam<ExportCase> {};

// Export, then import with the same kind. The round trip must lose nothing, since the sample holds
// only what both formats can carry.
TEST_P(BookExport, ImportsBackAsTheSameEntries) {
  const AddressBook book = sampleBook();
  const std::string exported = GetParam().write(book);

  // `report.unreadable` counts what the importer could not read; any nonzero count means the
  // export wrote something its own reader rejects.
  const address::ImportedBook imported = address::importIntoBook(exported, GetParam().kind);

  EXPECT_EQ(imported.report.unreadable, 0u);
  // Comparing the written files rather than the structs also checks column order and cell text;
  // the exported text is printed on failure to show where they part.
  EXPECT_EQ(asFile(imported.book), asFile(book)) << exported;
}

// The empty prefix and the name generator make instances named BookExport/DesignKit and
// BookExport/VCard.
INSTANTIATE_TEST_SUITE_P(
    , BookExport,
    testing::Values(ExportCase{"DesignKit", BookKind::DesignKit,
                               [](const AddressBook& book) {
                                 std::vector<std::u32string> notes;
                                 // Without its byte order mark, as a reader gets the text.
                                 return addressbook::designKitCsv(book, notes).substr(3);
                               }},
                    ExportCase{"VCard", BookKind::VCard,
                               [](const AddressBook& book) { return addressbook::vCards(book); }}),
    [](const testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

// The same book is listed twice: once asking for notes on what the five fields drop, once with the
// default used for cards, which must list identical lines and note nothing.
TEST(FiveFieldExport, NotesWhatTheFiveFieldsCannotHoldOnlyWhenTheyAreWhatIsSaved) {
  AddressBook book = sampleBook();
  // A sender entry (role 差出人) put first so the list opens with the sender line, numbered 000.
  book.entries.insert(book.entries.begin(), entry(book, 3,
                                                  {{Field::Role, "差出人"},
                                                   {Field::Family, "差出"},
                                                   {Field::Given, "花子"},
                                                   {Field::Postcode, "184-0013"},
                                                   {Field::Prefecture, "東京都"},
                                                   {Field::City, "小金井市"},
                                                   {Field::Street, "前原町3-12-7"}}));

  // The empty braces pass no chosen entries, and every entry is listed.
  const address::BookList list =
      address::fiveFieldList(book, {}, addressbook::ListNotes::FiveFields);
  // The list that stands for the cards, which print every field of the entries, notes none of it.
  const address::BookList forCards = address::fiveFieldList(book);

  EXPECT_EQ(forCards.entries, list.entries);
  EXPECT_TRUE(forCards.report.notes.empty());
  ASSERT_EQ(list.entries.size(), 4u);
  // The fields run number, name (family and given joined by an ideographic space), first joint
  // given name, postcode, prefecture+city+street, building. The sender has no joint name, so its
  // third field is empty.
  EXPECT_EQ(list.entries[1].text, U"000,差出　花子,,184-0013,東京都小金井市前原町3-12-7,");
  EXPECT_EQ(list.entries[2].text,
            U"001,山田　太郎,花子,100-0001,東京都千代田区千代田1-1,メゾン東京101号室");
  EXPECT_EQ(list.entries[3].text, U"002,山田商店,,530-0001,大阪府大阪市北区梅田1-1,");
  std::vector<std::u32string> notes;
  for (const auto& note : list.report.notes) {
    // Each note is flattened to "<addressee number> <text>" so the whole report compares in one
    // expectation; the numbers are the list numbers, 1 for 山田 and 2 for the shop.
    notes.push_back(text::fromUtf8(std::to_string(note.addressee)) + U" " + note.text);
  }
  // For 山田, only the first joint name fits, and company, department and title have no field. The
  // shop has no personal name, so its company becomes the name and 御中 is changed to 様.
  EXPECT_EQ(notes, (std::vector<std::u32string>{
                       U"1 連名「花子」以外の連名（一郎）を省きました",
                       U"1 会社・部署「株式会社山田　営業部　部長」を省きました",
                       U"2 氏名がないため会社名を氏名にしました",
                       U"2 敬称「御中」を「様」にしました",
                   }));
}

// A five-field list is turned into a book and printed again. Each line that split into fields must
// come back as the very same text.
TEST(FiveFieldExport, AListSavedAsABookPrintsItsOwnLinesAgain) {
  // The first line is the heading (-001). The last has seven fields, one more than the list holds,
  // so it cannot be split.
  const std::vector<address::ListEntry> list = fixtures::entriesOf({
      U"-001,氏名,連名,郵便番号,住所1,住所2",
      U"000,差出　花子,,184-0013,東京都小金井市前原町3-12-7,",
      U"001,山田　太郎,花子,100-0001,東京都千代田区千代田1-1,メゾン東京101号室",
      U"002,北野,,060-0001,北海道札幌市中央区北1条西2丁目,",
      U"003,鈴木　一郎,,600-8001,京都府京都市下京区四条通1-1,",
      U"004,佐藤　次郎,,220-0012,神奈川県横浜市西区みなとみらい2-3-1,タワー1203",
      U"005,田中　三郎,,520-0001,滋賀県大津市1-1,",
      U"006,a,b,c,d,e,f",
  });
  std::vector<std::size_t> unsplit;

  const AddressBook book = address::bookFromList(list, unsplit);

  // `unsplit` collects list positions, counting the heading as 0; position 7 is the 006 line.
  EXPECT_EQ(unsplit, std::vector<std::size_t>{7});
  EXPECT_TRUE(book.entries[0].isSender());
  EXPECT_EQ(book.entries[2][Field::Prefecture], "北海道");
  EXPECT_EQ(book.entries[4][Field::Prefecture], "神奈川県");
  EXPECT_EQ(book.entries[5][Field::Prefecture], "滋賀県");
  EXPECT_EQ(book.entries[6][Field::Memo], "a,b,c,d,e,f") << "kept whole";
  // The line kept in a memo has no address: it is left out of the print, with a note.
  const address::BookList printed = address::fiveFieldList(book);
  // Of the seven book entries only the memo-only one has no address, so exactly one is left out.
  EXPECT_EQ(printed.report.leftOut, 1u);
  // The sender and the addressees; the heading is the list's own.
  std::vector<std::u32string> lines = fixtures::textsOf(list);
  // Drops the 006 line, which is not printed, and then the heading, leaving the sender and the
  // five addressees.
  lines.pop_back();
  lines.erase(lines.begin());
  std::vector<std::u32string> printedLines = fixtures::textsOf(printed.entries);
  // Only the heading differs between the two lists, so it is removed before the comparison.
  printedLines.erase(printedLines.begin());
  EXPECT_EQ(printedLines, lines);
}

// Reads one version 4.0 card and checks each property lands in its own field.
TEST(BookImport, AVCardKeepsItsNameSuffixCompanyLinesGroupsAndBuilding) {
  // N with an honorific suffix, ORG with a department, the 2024 ADR components for the building
  // and the room after the country.
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nN:佐藤;健;;;先生\r\nFN:佐藤 健\r\n"
      "ORG:東京大学;医学部\r\nTITLE:教授\r\nCATEGORIES:恩師,大学\r\n"
      "ADR;TYPE=work:;;本郷7-3-1;文京区;東京都;113-8654;日本;305;;;;;医学部本館\r\n"
      "END:VCARD\r\n";

  const address::ImportedBook imported = address::importIntoBook(card, BookKind::VCard);

  ASSERT_EQ(imported.book.entries.size(), 1u);
  const BookEntry& sato = imported.book.entries[0];
  EXPECT_EQ(sato[Field::Honorific], "先生");
  EXPECT_EQ(sato[Field::Company], "東京大学");
  EXPECT_EQ(sato[Field::Department], "医学部");
  EXPECT_EQ(sato[Field::Title], "教授");
  // CATEGORIES values are separated by commas in the card; the book keeps groups separated by
  // semicolons.
  EXPECT_EQ(sato[Field::Groups], "恩師;大学");
  EXPECT_EQ(sato[Field::Street], "本郷7-3-1");
  // The component after the country (医学部本館) comes first, then the room (305) after an ideographic
  // space.
  EXPECT_EQ(sato[Field::Building], "医学部本館　305");
  // No Recipient value is given in the card, and the entry is addressed to a person.
  EXPECT_EQ(sato[Field::Recipient], "個人");
}

// An ADR and the street and building it gives: each part of the address in one field only.
struct AddressCase {
  std::string name;
  // A whole ADR line, with no line ending; the test wraps it in a minimal 4.0 card.
  std::string adr;
  std::string street;
  std::string building;
};
void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class VCardAddress : public testing::TestWithParam<AddressCase> {};

// Any text shown in one of street or building must not appear again in the other.
TEST_P(VCardAddress, PutsTheBuildingInTheBuildingFieldOnly) {
  const address::ImportedBook imported = address::importIntoBook(
      "BEGIN:VCARD\r\nVERSION:4.0\r\nN:佐藤;健;;;\r\n" + GetParam().adr + "\r\nEND:VCARD\r\n",
      BookKind::VCard);

  ASSERT_EQ(imported.book.entries.size(), 1u);
  EXPECT_EQ(imported.book.entries[0][Field::Street], GetParam().street);
  EXPECT_EQ(imported.book.entries[0][Field::Building], GetParam().building);
}

// Each case names the same entry as a different way of writing its address. Where the building is
// also repeated in the street, it is cut from the street, whether after a space or after an
// escaped line break.
INSTANTIATE_TEST_SUITE_P(
    , VCardAddress,
    testing::Values(
        AddressCase{"ExtendedAndStreetApart", "ADR:;コーポ芝101;芝1-2-3;港区;東京都;105-0014;日本",
                    "芝1-2-3", "コーポ芝101"},
        // A 4.0 writer gives the whole street address in the street and the building again.
        AddressCase{"ExtendedRepeatedInTheStreet",
                    "ADR:;コーポ芝 101;芝1-2-3 コーポ芝 101;港区;東京都;105-0014;日本", "芝1-2-3",
                    "コーポ芝 101"},
        AddressCase{"ExtendedRepeatedAfterALineBreak",
                    "ADR:;コーポ芝101;芝1-2-3\\nコーポ芝101;港区;東京都;105-0014;日本", "芝1-2-3",
                    "コーポ芝101"},
        AddressCase{"ComponentsRepeatedInTheStreet",
                    "ADR:;;本郷7-3-1 医学部本館 305;文京区;東京都;113-8654;日本;305;;;;;医学部本館",
                    "本郷7-3-1", "医学部本館　305"},
        // A room number the street merely ends with is part of the street.
        AddressCase{"ARoomNumberThatEndsTheStreetNumber",
                    "ADR:;;本郷3-305;文京区;東京都;113-8654;日本;305", "本郷3-305", "305"}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

// Groups typed with mixed separators (ideographic comma, full-width semicolon, semicolon with a
// space) come out as one comma-separated CATEGORIES line with no spaces left around the names.
TEST(VCardExport, HasACategoryForEachGroupBetweenAnySeparator) {
  AddressBook book = sampleBook();
  book.entries[0][Field::Groups] = "親戚、友人；ゴルフ; 会社";

  const std::string cards = addressbook::vCards(book);

  EXPECT_NE(cards.find("CATEGORIES:親戚,友人,ゴルフ,会社\r\n"), std::string::npos) << cards;
}

// The DesignKit 送受履歴 column holds year-and-mark words. A readable one becomes year marks. One that
// cannot be read is kept as text so nothing is lost.
TEST(BookImport, TheDesignKitHistoryBecomesMarksAndAnUnreadableOneStaysInTheMemo) {
  const std::string header =
      "氏名(姓),氏名(名),敬称,郵便番号(自宅欄),自宅住所(都道府県),連名1(名:自宅欄),"
      "連名1(敬称:自宅欄),会社名(会社欄),カテゴリ,送受履歴\r\n";
  // "2025送受 2026送" gives 2025 sent and received and 2026 sent only. The second row's history has
  // no year in it.
  const std::string rows =
      "山田,太郎,様,100-0001,東京都,花子,様,山田商事,親戚,2025送受 2026送\r\n"
      "鈴木,一郎,殿,100-0002,東京都,,,,,年賀状やりとりあり\r\n";

  const address::ImportedBook imported =
      address::importIntoBook(header + rows, BookKind::DesignKit);

  ASSERT_EQ(imported.book.entries.size(), 2u);
  const AddressBook& book = imported.book;
  const BookEntry& yamada = book.entries[0];
  EXPECT_TRUE(book.hasMark(yamada, 2025, Mark::Sent));
  EXPECT_TRUE(book.hasMark(yamada, 2025, Mark::Received));
  EXPECT_TRUE(book.hasMark(yamada, 2026, Mark::Sent));
  EXPECT_FALSE(book.hasMark(yamada, 2026, Mark::Received));
  EXPECT_EQ(yamada[address::jointGiven(0)], "花子");
  EXPECT_EQ(yamada[Field::Company], "山田商事");
  EXPECT_EQ(book.entries[1][Field::Honorific], "殿");
  // The unreadable history is kept under the column's name in the memo, and the report carries one
  // note, for addressee 2.
  EXPECT_EQ(book.entries[1][Field::Memo], "送受履歴：年賀状やりとりあり");
  ASSERT_EQ(imported.report.notes.size(), 1u);
  EXPECT_EQ(imported.report.notes[0].addressee, 2u);
}

// One contact in each of Google's header layouts.
class GoogleLayout : public testing::TestWithParam<std::pair<std::string, std::string>> {};

// Both header layouts, with their different column names and order, must fill the same fields.
TEST_P(GoogleLayout, KeepsSuffixCompanyLinesReadingsAndLabels) {
  const address::ImportedBook imported =
      address::importIntoBook(GetParam().second, BookKind::GoogleContacts);

  ASSERT_EQ(imported.book.entries.size(), 1u);
  const BookEntry& suzuki = imported.book.entries[0];
  EXPECT_EQ(suzuki[Field::Family], "鈴木");
  EXPECT_EQ(suzuki[Field::Given], "一郎");
  EXPECT_EQ(suzuki[Field::FamilyReading], "すずき");
  // The Name Suffix column gives the honorific, while Name Prefix has no field.
  EXPECT_EQ(suzuki[Field::Honorific], "先生");
  EXPECT_EQ(suzuki[Field::Company], "鈴木医院");
  EXPECT_EQ(suzuki[Field::Department], "内科");
  EXPECT_EQ(suzuki[Field::Title], "院長");
  // Only the user's own label is kept: the "* myContacts" label is dropped in either order around
  // ":::".
  EXPECT_EQ(suzuki[Field::Groups], "恩師");
  // The current layout's "2310001" is given a hyphen, as the older layout already writes it.
  EXPECT_EQ(suzuki[Field::Postcode], "231-0001");
  // The prefix has no field of its own: it is named in the report.
  ASSERT_EQ(imported.report.notes.size(), 1u);
  EXPECT_EQ(imported.report.notes[0].text, U"肩書「Dr.」を省きました");
}

// The first value of each pair names the instance, and the second is the whole CSV.
INSTANTIATE_TEST_SUITE_P(
    , GoogleLayout,
    testing::Values(
        std::pair<std::string, std::string>{
            "Current",
            "First Name,Last Name,Phonetic Last Name,Name Prefix,Name Suffix,Organization Name,"
            "Organization Title,Organization Department,Labels,Address 1 - Street,"
            "Address 1 - City,Address 1 - Region,Address 1 - Postal Code\r\n"
            "一郎,鈴木,すずき,Dr.,先生,鈴木医院,院長,内科,* myContacts ::: 恩師,本町1-1,横浜市,"
            "神奈川県,2310001\r\n"},
        std::pair<std::string, std::string>{
            "Older",
            "Name,Given Name,Family Name,Family Name Yomi,Name Prefix,Name Suffix,"
            "Group Membership,Address 1 - Street,Address 1 - City,Address 1 - Region,"
            "Address 1 - Postal Code,Organization 1 - Name,Organization 1 - Title,"
            "Organization 1 - Department\r\n"
            "鈴木 一郎,一郎,鈴木,すずき,Dr.,先生,恩師 ::: * myContacts,本町1-1,横浜市,神奈川県,"
            "231-0001,鈴木医院,院長,内科\r\n"}),
    [](const testing::TestParamInfo<std::pair<std::string, std::string>>& info) {
      return info.param.first;
    });

// The CSV names two senders. Addressee 3 names sender 2, addressee 4 has no address, and the last
// three name no sender, sender 1, or a number (9) no entry has.
TEST(BookConvert, EachAddresseeCarriesItsEntryAndThatEntrysSender) {
  const address::BookRead read = address::bookFromBytes(
      "番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,差出人番号\r\n"
      "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
      "2,差出人,会社,太郎,530-0001,大阪府,大阪市北区,梅田1-1,\r\n"
      "3,,山田,一郎,100-0001,東京都,千代田区,千代田1-1,2\r\n"
      "4,,住所,なし,,,,,2\r\n"
      "5,,鈴木,次郎,100-0002,東京都,千代田区,千代田2-2,\r\n"
      "6,,佐藤,三郎,100-0003,東京都,千代田区,千代田3-3,1\r\n"
      "7,,高橋,四郎,100-0004,東京都,千代田区,千代田4-4,9\r\n");
  ASSERT_TRUE(read.ok());

  const address::BookList list = address::fiveFieldList(read.book);
  // A heading, one sender line and four addressees; 住所 なし (number 4) has neither postcode nor
  // address and is not listed.
  ASSERT_EQ(list.entries.size(), 6u) << "the addressee without an address is left out";
  EXPECT_EQ(list.entries[1].text, U"000,差出　花子,,184-0013,東京都小金井市前原町3-12-7,");
  // The sender line stands for no book entry, so its place is `kNoBookEntry`.
  EXPECT_EQ(list.entries[1].place, address::kNoBookEntry);
  // Places are indices into `read.book.entries`: 2, 4, 5, 6 are 山田, 鈴木, 佐藤 and 高橋, skipping index
  // 3.
  EXPECT_EQ(fixtures::placesOf(list.entries), (std::vector<std::size_t>{2, 4, 5, 6}))
      << "the fourth has no address";
  // Its own sender for 山田; the first for the one naming none, the first or no sender.
  const address::Senders senders(read.book);
  std::vector<long long> senderIds;
  for (std::size_t k = address::kFirstAddresseeEntry; k < list.entries.size(); ++k) {
    const address::Addressee addressee =
        address::addresseeOf(list.entries[k], &read.book, &senders);
    ASSERT_EQ(addressee.entry, &read.book.entries[list.entries[k].place]);
    EXPECT_TRUE(addressee.line.empty()) << "a book entry's card splits no line";
    // A missing sender is recorded as 0 so that case still shows in the compared vector.
    senderIds.push_back(addressee.sender != nullptr ? addressee.sender->id : 0);
  }
  // 山田 gets sender 2. 鈴木 (none), 佐藤 (1) and 高橋 (9, an unknown number) all get sender 1, the first.
  EXPECT_EQ(senderIds, (std::vector<long long>{2, 1, 1, 1}));

  // Chosen addressees keep the order asked for.
  EXPECT_EQ(fixtures::placesOf(address::fiveFieldList(read.book, {4, 2}).entries),
            (std::vector<std::size_t>{4, 2}));
}

}  // namespace
