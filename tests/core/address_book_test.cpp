#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/address_file.h"
#include "list_entries.h"
#include "test_files.h"
#include "text/unicode.h"

using namespace pomeki;
using addressbook::BookKind;
using text::Encoding;

namespace {

// A file as a user brings it, and the list and report it must give.
struct ImportCase {
  std::string name;  // the test's name
  std::string bytes;
  std::u32string sender;  // the sender entry of the list open before
  Encoding encoding;
  BookKind kind;
  std::vector<std::u32string> addressees;  // the entries from 2 on
  std::vector<std::u32string> notes;       // "number name: text"
  std::vector<std::size_t> invalidLines = {};
};

// Only the name: the bytes say nothing in a test report.
void PrintTo(const ImportCase& c, std::ostream* out) { *out << c.name; }

std::string utf8(std::u32string_view text) { return text::toUtf8(text); }

const std::u32string kSender = U"000,差出　花子,,184-0013,東京都小金井市前原町3-12-7,";

// The header of the design application's export, as its users' files have it.
const std::u32string kDesignKitHeader =
    U"氏名(姓),氏名(名),フリガナ(姓),フリガナ(名),リスト表示用氏名,リスト表示用フリガナ,"
    U"郵便番号(自宅欄),自宅住所(都道府県),自宅住所(市区町村),自宅住所(番地等),自宅住所(建物名),"
    U"会社名(会社欄),部署名(会社欄),役職(会社欄),郵便番号(会社欄),会社住所(都道府県),"
    U"会社住所(市区町村),会社住所(番地等),会社住所(建物名),敬称,"
    U"連名1(姓:自宅欄),連名1(名:自宅欄),連名1(姓名:自宅欄),連名1(敬称:自宅欄),"
    U"連名2(姓:自宅欄),連名2(名:自宅欄),連名2(姓名:自宅欄),連名2(敬称:自宅欄),"
    U"連名3(姓:自宅欄),連名3(名:自宅欄),連名3(姓名:自宅欄),連名3(敬称:自宅欄),"
    U"連名4(姓:会社欄),連名4(名:会社欄),連名4(姓名:会社欄),連名4(敬称:会社欄),"
    U"連名5(姓:会社欄),連名5(名:会社欄),連名5(姓名:会社欄),連名5(敬称:会社欄),"
    U"連名6(姓:会社欄),連名6(名:会社欄),連名6(姓名:会社欄),連名6(敬称:会社欄),カテゴリ,"
    U"送受履歴\r\n";

const std::string kGoogleOldHeader =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,"
    "Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,"
    "Gender,Location,Billing Information,Directory Server,Mileage,Occupation,Hobby,Sensitivity,"
    "Priority,Subject,Notes,Language,Photo,Group Membership,E-mail 1 - Type,E-mail 1 - Value,"
    "Phone 1 - Type,Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,"
    "Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address,Address 2 - Type,Address 2 - Formatted,"
    "Address 2 - Street,Address 2 - City,Address 2 - PO Box,Address 2 - Region,"
    "Address 2 - Postal Code,Address 2 - Country,Address 2 - Extended Address,"
    "Organization 1 - Type,Organization 1 - Name,Organization 1 - Yomi Name,"
    "Organization 1 - Title,Organization 1 - Department\r\n";

const std::string kGoogleCurrentHeader =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,"
    "Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization Title,"
    "Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - Value,"
    "Phone 1 - Label,Phone 1 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,"
    "Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address\r\n";

std::vector<ImportCase> cases() {
  const std::u32string list =
      U"氏名,連名,郵便番号,住所1,住所2\r\n差出　花子,,184-0013,東京都小金井市前原町3-12-7,\r\n"
      U"山田　太郎,花子,123-4567,東京都港区芝1-2-3,青山ビル5F\r\n";
  const std::vector<std::u32string> listAddressees{
      U"001,山田　太郎,花子,123-4567,東京都港区芝1-2-3,青山ビル5F"};
  return {
      {"ListInUtf8WithoutBom",
       utf8(list),
       U"",
       Encoding::Utf8,
       BookKind::AddressList,
       listAddressees,
       {}},
      {"ListInUtf8WithBom",
       "\xEF\xBB\xBF" + utf8(list),
       U"",
       Encoding::Utf8WithBom,
       BookKind::AddressList,
       listAddressees,
       {}},
      {"ListInCp932",
       fixtures::cp932(list),
       U"",
       Encoding::Cp932,
       BookKind::AddressList,
       listAddressees,
       {}},
      // Valid UTF-8 up to the first kanji, which only CP932 reads.
      {"ListInCp932ValidUtf8OnlyInAscii",
       "name,joint,postcode,address1,address2\r\nsender,,,,\r\nYamada,Hanako,123-4567,Tokyo,\r\n" +
           fixtures::cp932(U"山田　太郎,,123-4567,東京都港区,\r\n"),
       U"",
       Encoding::Cp932,
       BookKind::AddressList,
       {U"001,Yamada,Hanako,123-4567,Tokyo,", U"002,山田　太郎,,123-4567,東京都港区,"},
       {}},
      {"ListInAscii",
       "h\r\ns\r\nYamada,,123-4567,Tokyo,\r\n",
       U"",
       Encoding::Ascii,
       BookKind::AddressList,
       {U"001,Yamada,,123-4567,Tokyo,"},
       {}},

      // The design application's export is CP932. Honorifics, three joint names, a company,
      // a company address only, and no address at all.
      {"DesignKitExport",
       fixtures::cp932(
           kDesignKitHeader +
           U"大野,一郎,,,,,1234567,大阪府,大阪市北区,梅田1-2-3,梅田ハイツ201,,,,,,,,,先生,"
           U",花子,,様,,桃子,,ちゃん,,次郎,,くん,,,,,,,,,,,,,個人,\r\n"
           U"川口,健,,,,,123-4567,埼玉県,川口市,本町4-5-6,,架空商事,営業部,課長,3330001,"
           U"埼玉県,川口市,東本町1-1,,様,大野,由美,,様,,,,,,,,,,,,,,,,,,,,,知人,\r\n"
           U"森,正,,,,,,,,,,森林工業,,,100-0001,東京都,千代田区,千代田9-9,森ビル,御中,"
           U",,,,,,,,,,,,,,,,,,,,,,,,,,仕事,\r\n"
           U"林,淳子,,,,,,,,,,,,,,,,,,様,,,,,,,,,,,,,,,,,,,,,,,,,個人,\r\n"),
       kSender,
       Encoding::Cp932,
       BookKind::DesignKit,
       {U"001,大野　一郎,花子,123-4567,大阪府大阪市北区梅田1-2-3,梅田ハイツ201",
        U"002,川口　健,由美,123-4567,埼玉県川口市本町4-5-6,",
        U"003,森　正,,100-0001,東京都千代田区千代田9-9,森ビル"},
       // The book holds the honorifics, joint names and companies the card sets: only the
       // second address is not kept.
       {U"2 川口　健: 会社の住所を省きました",
        U"3 森　正: 自宅の住所がないため会社の住所にしました",
        U"0 林　淳子: 郵便の住所がないため宛名に入れませんでした"}},

      // Quoted fields with commas, doubled quotes and line breaks; a second address; a country.
      {"GoogleOlderLayout",
       kGoogleOldHeader +
           "山田 太郎,太郎,,山田,,,,,,,,,,,,,,,,,,,,,,,,,* myContacts,,,,,Home,"
           "\"東京都港区芝1-2-3\nコーポ101\",\"芝1-2-3\nコーポ101\",港区,,東京都,105-0014,日本,,"
           "Work,,丸の内1-1,千代田区,,東京都,100-0005,日本,,,\"架空商事, 東京支店\",,,\r\n"
           "\"Jane \"\"JJ\"\" Doe\",Jane,,Doe,,,,,Dr.,,,,,,,,,,,,,,,,,,,,,,,,,Home,,1 Main St,"
           "Springfield,,IL,62701,USA,,,,,,,,,,,,,,,\r\n"
           "電話 "
           "だけ,だけ,,電話,,,,,,,,,,,,,,,,,,,,,,,,,,,,Mobile,090-0000-0000,,,,,,,,,,,,,,,,,,,,,,"
           "\r\n",
       U"",
       Encoding::Utf8,
       BookKind::GoogleContacts,
       {U"001,山田　太郎,,105-0014,東京都港区芝1-2-3,コーポ101",
        U"002,Doe　Jane,,62701,ILSpringfield1 Main St,"},
       {U"1 山田　太郎: ほかの住所（1 件）を省きました", U"2 Doe　Jane: 肩書「Dr.」を省きました",
        U"2 Doe　Jane: 国名「USA」を省きました",
        U"0 電話　だけ: 郵便の住所がないため宛名に入れませんでした"}},
      {"GoogleCurrentLayout",
       "\xEF\xBB\xBF" + kGoogleCurrentHeader +
           "花子,,佐藤,,,,,様,,,,,,,,,* myContacts,,,,,Home,,\"本町1-2, 3\",横浜市中区,,神奈川県,"
           "２３１－０００５,,\"グリーン\nハイツ 3F\"\r\n"
           ",,,,,,,,,,架空工業,,,,,,,,,,,Work,,工場町5,川崎市,,神奈川県,2100001,,\r\n",
       U"000,",
       Encoding::Utf8WithBom,
       BookKind::GoogleContacts,
       {U"001,佐藤　花子,,231-0005,神奈川県横浜市中区本町1-2， 3,グリーン　ハイツ 3F",
        U"002,架空工業,,210-0001,神奈川県川崎市工場町5,"},
       {}},

      // Folded lines, escapes, the preferred of two addresses, UTF-8 and quoted-printable
      // Shift_JIS with a soft line break, group names and lower-case names.
      {"VCardVersions",
       utf8(U"BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nFN:山田 太郎\r\n"
            U"ADR;TYPE=work:;;丸の内1-1;千代田区;東京都;1000005;\r\n"
            U"ADR;TYPE=\"home,pref\":;コーポ\r\n 101;芝1-2-3;港区;東京都;105-0014;日本\r\n"
            U"ORG:架空商事;営業部\r\nEND:VCARD\r\n"
            U"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:鈴木 一\r\nN:鈴木;一;;;\r\n"
            U"ADR;TYPE=work:;;丸の内1-1;千代田区;東京都;1000005;\r\n"
            U"item1.ADR;TYPE=home;PREF=1:;メゾン\\, 北;北1条西2-3;札幌市中央区;北海道;0600001;\r\n"
            U"END:VCARD\r\n") +
           "begin:vcard\r\nversion:2.1\r\n"
           "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8D=B2=\r\n =93=A1;=89=D4=8E=71;;;\r\n"
           "ADR;HOME;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:;;=92=86=89=9B1-1;=91=E5=8D=E3="
           "\r\n"
           "=8E=73;=91=E5=8D=E3=95=7B;530-0001;\r\nend:vcard\r\n",
       kSender,
       Encoding::Utf8,
       BookKind::VCard,
       {U"001,山田　太郎,,105-0014,東京都港区芝1-2-3,コーポ101",
        U"002,鈴木　一,,060-0001,北海道札幌市中央区北1条西2-3,メゾン， 北",
        U"003,佐藤　花子,,530-0001,大阪府大阪市中央1-1,"},
       {U"1 山田　太郎: ほかの住所（1 件）を省きました",
        U"2 鈴木　一: ほかの住所（1 件）を省きました"}},
      // Cut off, a line that is no property, a card begun inside another: every card is kept.
      {"BrokenVCard",
       "BEGIN:VCARD\nN:Kato;Ken;;;\nthis is not a property\nADR:;;1-1;Kyoto;;6000000;\n"
       "BEGIN:VCARD\nFN:Ono\nADR:;;2-2;Nara;;6300000;\nEND:VCARD\nBEGIN:VCARD\nN:Ito;Aki\n"
       "ADR:;;3-3;Kobe;;6500000",
       U"",
       Encoding::Ascii,
       BookKind::VCard,
       {U"001,Kato　Ken,,600-0000,Kyoto1-1,", U"002,Ono,,630-0000,Nara2-2,",
        U"003,Ito　Aki,,650-0000,Kobe3-3,"},
       {U"1 Kato　Ken: 読めない行を飛ばしました",
        U"1 Kato　Ken: カードの終わり（END:VCARD）がありません",
        U"3 Ito　Aki: カードの終わり（END:VCARD）がありません"}},
      // A CP932 vCard with a broken byte: the line is named, the card still read.
      {"VCardInCp932WithAnInvalidByte",
       fixtures::cp932(U"BEGIN:VCARD\r\nN:田中;一\r\n") + "FN:\x81\r\n" +
           fixtures::cp932(U"ADR:;;本町1;京都市;京都府;600-8000;\r\nEND:VCARD\r\n"),
       U"",
       Encoding::Cp932,
       BookKind::VCard,
       {U"001,田中　一,,600-8000,京都府京都市本町1,"},
       {},
       {3}},
  };
}

class Import : public ::testing::TestWithParam<ImportCase> {};

TEST_P(Import, GivesTheFiveFieldsAndTheReport) {
  const ImportCase& c = GetParam();

  const address::AddressFile file = address::addressFileFromBytes(c.bytes, c.sender);

  EXPECT_EQ(file.encoding, c.encoding);
  EXPECT_EQ(file.kind, c.kind);
  ASSERT_GE(file.entries.size(), 2U);
  std::vector<std::u32string> addressees = fixtures::textsOf(file.entries);
  addressees.erase(addressees.begin(), addressees.begin() + 2);
  EXPECT_EQ(utf8(file.entries[0].text),
            utf8(c.kind == BookKind::AddressList ? file.entries[0].text
                                                 : U"-001,氏名,連名,郵便番号,住所1,住所2"));
  std::vector<std::string> got, want;
  for (const auto& a : addressees) got.push_back(utf8(a));
  for (const auto& a : c.addressees) want.push_back(utf8(a));
  EXPECT_EQ(got, want);
  std::vector<std::string> notes, wantNotes;
  for (const auto& n : file.report.notes) {
    notes.push_back(std::to_string(n.addressee) + " " + utf8(n.contact) + ": " + utf8(n.text));
  }
  for (const auto& n : c.notes) wantNotes.push_back(utf8(n));
  EXPECT_EQ(notes, wantNotes);
  EXPECT_EQ(file.linesWithInvalidBytes, c.invalidLines);
  if (c.kind != BookKind::AddressList) {
    // The sender line of the list open before, or an empty one that the report names.
    const bool senderGiven = c.sender.size() > 4;
    EXPECT_EQ(file.entries[1].text, senderGiven ? c.sender : U"000,");
    EXPECT_EQ(file.report.senderEmpty, !senderGiven);
    EXPECT_EQ(file.report.addressees, c.addressees.size());
  }
}

INSTANTIATE_TEST_SUITE_P(AddressBooks, Import, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Import, AFiveFieldListReadsTheSameInEveryEncoding) {
  const std::u32string list = U"見出し\r\n差出人,,1\r\n山田,花子,123-4567,東京都,ビル\r\n";
  const auto cp932 = address::addressFileFromBytes(fixtures::cp932(list));
  const auto utf8File = address::addressFileFromBytes(utf8(list));
  const auto bom = address::addressFileFromBytes("\xEF\xBB\xBF" + utf8(list));

  EXPECT_EQ(cp932.entries, utf8File.entries);
  EXPECT_EQ(cp932.entries, bom.entries);
  EXPECT_EQ(cp932.entries.at(2).text, U"001,山田,花子,123-4567,東京都,ビル");
  EXPECT_TRUE(cp932.report.notes.empty());
}

TEST(Import, TheKindIsToldByContentNotByName) {
  using addressbook::recogniseBook;
  EXPECT_EQ(recogniseBook(U"  begin:vcard"), BookKind::VCard);
  EXPECT_EQ(recogniseBook(U"\"氏名（姓）\",\"氏名（名）\",\"郵便番号（自宅欄）\""),
            BookKind::DesignKit);
  EXPECT_EQ(recogniseBook(U"First Name,Last Name"), BookKind::GoogleContacts);
  EXPECT_EQ(recogniseBook(U"氏名,連名,郵便番号,住所1,住所2"), BookKind::AddressList);
  EXPECT_EQ(recogniseBook(U"Given Name,Family Name are words in a heading"), BookKind::AddressList);
  // Blank lines before the first card do not hide it.
  EXPECT_EQ(address::addressFileFromBytes("\r\n\r\nBEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n").kind,
            BookKind::VCard);
}

// The report as lines "addressee line contact: text".
std::vector<std::string> reportLines(const addressbook::ImportReport& report) {
  std::vector<std::string> out;
  for (const auto& n : report.notes) {
    out.push_back(std::to_string(n.addressee) + " " + std::to_string(n.line) + " " +
                  utf8(n.contact) + ": " + utf8(n.text));
  }
  return out;
}

std::string unclosed(int line) {
  return std::to_string(line) + " 行目の「\"」が閉じていないため、この連絡先を読めませんでした";
}

TEST(Import, AQuoteNeverClosedLosesOnlyItsOwnRecord) {
  const std::string google =
      "First Name,Last Name,Address 1 - Street,Address 1 - City\r\n"  // line 1
      "Aki,Ito,1-1,Kobe\r\n"
      "\"Ken,Kato,2-2,Kyoto\r\n"  // the quote never closes
      "No,Address,,\r\n"
      "\"Multi\r\nLine\",Ono,\"3-3\r\n\",Nara\r\n"  // lines 5 and 6, a field that does close
      "Emi,Abe,\"4-4,Osaka\r\n";                    // a quote open at the very end
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> addressees;
    std::vector<std::string> notes;
  } cases[] = {
      {"Google contacts",
       google,
       {"001,Ito　Aki,,,Kobe1-1,", "002,Ono　Multi　Line,,,Nara3-3,"},
       {"0 3 : " + unclosed(3), "0 4 Address　No: 郵便の住所がないため宛名に入れませんでした",
        "0 8 : " + unclosed(8)}},
      {"the design application's export",
       "氏名(姓),氏名(名),郵便番号(自宅欄),自宅住所(番地等)\r\n大野,一郎,5300001,梅田1\r\n"
       "川口,\"健,3330001,本町4\r\n森,正,1000001,千代田9\r\n",
       {"001,大野　一郎,,530-0001,梅田1,", "002,森　正,,100-0001,千代田9,"},
       {"0 3 : " + unclosed(3)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = address::addressFileFromBytes(c.bytes);

    std::vector<std::string> addressees;
    for (std::size_t i = 2; i < file.entries.size(); ++i)
      addressees.push_back(utf8(file.entries[i].text));
    EXPECT_EQ(addressees, c.addressees);
    EXPECT_EQ(reportLines(file.report), c.notes);
    EXPECT_EQ(file.report.contacts,
              file.report.addressees + file.report.leftOut + file.report.unreadable);
  }
}

// A file with no honorifics is written to as cards usually are; one whose honorific column is
// empty keeps it empty, and a round trip gives the cell back as it was.
TEST(Import, HonorificsAreGivenOnlyWhereTheSourceHasNone) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> honorifics;  // per entry: its own, then its first joint name's
  } cases[] = {
      {"vCard",
       "BEGIN:VCARD\r\nN:Kato;Ken;;;\r\nX-POMEKI-JOINT:;Emi;\r\nADR:;;1-1;Kyoto;;6000000;\r\n"
       "END:VCARD\r\nBEGIN:VCARD\r\nKIND:org\r\nFN:Kaku Shoji\r\nORG:Kaku Shoji\r\n"
       "ADR:;;2-2;Nara;;6300000;\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:Ono;Aki;;;先生\r\n"
       "ADR:;;3-3;Kobe;;6500000;\r\nEND:VCARD\r\n",
       {"様", "様", "御中", "", "先生", ""}},
      {"the design application's export",
       "氏名(姓),氏名(名),郵便番号(自宅欄),自宅住所(番地等),敬称\r\n大野,一郎,5300001,梅田1,\r\n",
       {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = address::addressFileFromBytes(c.bytes);
    ASSERT_NE(file.book, nullptr);
    std::vector<std::string> got;
    for (const auto& entry : file.book->entries) {
      got.push_back(entry[address::Field::Honorific]);
      got.push_back(entry[address::jointHonorific(0)]);
    }
    EXPECT_EQ(got, c.honorifics);
  }
}

// A contact without an address is named once, as left out, whatever else its reader noted of
// it (here, a card without its BEGIN).
TEST(Import, AContactLeftOutIsNamedOnce) {
  const auto file = address::addressFileFromBytes(
      "BEGIN:VCARD\nN:Ito;Aki\nADR:;;1-0;Kobe;;6500000;\nEND:VCARD\nN:Ono;Ken\nEND:VCARD\n");

  EXPECT_EQ(reportLines(file.report),
            (std::vector<std::string>{"0 5 Ono　Ken: 郵便の住所がないため宛名に入れませんでした"}));
  EXPECT_EQ(file.report.leftOut, 1U);
  EXPECT_EQ(file.report.contacts,
            file.report.addressees + file.report.leftOut + file.report.unreadable);
}

TEST(Import, AMillionContactsAfterAnUnclosedQuoteAreAllKept) {
  std::string bytes = "First Name,Last Name,Address 1 - Street\n\"Broken,Name,1-1\n";
  constexpr std::size_t kContacts = 1'000'000;
  bytes.reserve(bytes.size() + kContacts * 14);
  for (std::size_t i = 0; i < kContacts; ++i) bytes += "A,B," + std::to_string(i) + "\n";

  const auto file = address::addressFileFromBytes(bytes);

  EXPECT_EQ(file.report.addressees, kContacts);
  EXPECT_EQ(file.report.contacts, kContacts + 1);
  ASSERT_EQ(file.report.notes.size(), 1U);
  EXPECT_EQ(file.report.notes[0].line, 2U);
  EXPECT_EQ(file.entries.back().text, U"1000000,B　A,,,999999,");
}

TEST(Import, QuotesOutOfPlaceAreEachReportedOrTheRestIsGivenUp) {
  const std::string header = "First Name,Last Name,Address 1 - Street\nA,B,1\n";
  // Each quote opens a field that the next line's quote meets out of place.
  std::string each = header;
  for (int i = 0; i < 20; ++i) each += "\"x\n";
  // Each line closes the field the line before left open and opens another: read from any of
  // its lines, the record runs to the end of the text.
  std::string chained = header + "\"a\n";
  for (int i = 0; i < 50; ++i) chained += "\",x,\"y\n";

  const auto eachFile = address::addressFileFromBytes(each);
  const auto chainedFile = address::addressFileFromBytes(chained);

  EXPECT_EQ(eachFile.report.addressees, 1U);
  EXPECT_EQ(eachFile.report.unreadable, 20U);
  ASSERT_EQ(eachFile.report.notes.size(), 20U);
  EXPECT_EQ(eachFile.report.notes[19].line, 22U);
  EXPECT_EQ(utf8(eachFile.report.notes[19].text), unclosed(22));

  EXPECT_EQ(chainedFile.report.addressees, 1U);
  ASSERT_FALSE(chainedFile.report.notes.empty());
  EXPECT_EQ(chainedFile.report.notes[0].line, 3U);
  // The quote still open at the end is in the last line.
  EXPECT_EQ(utf8(chainedFile.report.notes.back().text),
            "53 行目の「\"」が閉じていないため、ここから先を読めませんでした");
  EXPECT_LT(chainedFile.report.notes.size(), 8U);
  EXPECT_EQ(chainedFile.report.unreadable, chainedFile.report.notes.size());
}

TEST(Import, AVCardWithoutItsBeginIsTakenAndStrayLinesAreNamed) {
  const std::string bytes =
      "BEGIN:VCARD\nN:Ito;Aki\nADR:;;1-1;Kobe;;6500000;\nEND:VCARD\n"
      "N:Ono;Ken\nADR:;;2-2;Nara;;6300000;\nEND:VCARD\n"  // lines 5 to 7: BEGIN is lost
      "END:VCARD\n"                                       // line 8: nothing to end
      "BEGIN:VCARD\nN:Abe;Emi\nADR:;;3-3;Kyoto;;6000000;\nEND:VCARD\n"
      "X-JUNK:1\nmore junk\n";  // lines 13 and 14

  const auto file = address::addressFileFromBytes(bytes);

  std::vector<std::string> addressees;
  for (std::size_t i = 2; i < file.entries.size(); ++i)
    addressees.push_back(utf8(file.entries[i].text));
  EXPECT_EQ(addressees, (std::vector<std::string>{"001,Ito　Aki,,650-0000,Kobe1-1,",
                                                  "002,Ono　Ken,,630-0000,Nara2-2,",
                                                  "003,Abe　Emi,,600-0000,Kyoto3-3,"}));
  EXPECT_EQ(reportLines(file.report),
            (std::vector<std::string>{"2 5 Ono　Ken: カードの始まり（BEGIN:VCARD）がありません",
                                      "0 8 : 始まり（BEGIN:VCARD）も中身もないカードの終わりです",
                                      "0 13 : カードの外の行を読めませんでした"}));
  EXPECT_EQ(file.report.contacts, 5U);
  EXPECT_EQ(file.report.unreadable, 2U);
}

TEST(Import, PostcodesBecomeThreeDigitsAHyphenAndFour) {
  using addressbook::normalisedPostcode;
  EXPECT_EQ(normalisedPostcode(U"1234567"), U"123-4567");
  EXPECT_EQ(normalisedPostcode(U"〒１２３－４５６７"), U"123-4567");
  EXPECT_EQ(normalisedPostcode(U" 123 4567 "), U"123-4567");
  EXPECT_EQ(normalisedPostcode(U"123-45"), U"123-45");
  EXPECT_EQ(normalisedPostcode(U"SW1A 1AA"), U"SW1A 1AA");
}

}  // namespace
