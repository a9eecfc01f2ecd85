#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "postcode/address_key.h"
#include "postcode/data_date.h"
#include "postcode/postcode_check.h"
#include "postcode/postcode_fill.h"
#include "postcode/postcode_table.h"
#include "postcode/table_builder.h"
#include "postcode/table_format.h"
#include "postcode/table_location.h"
#include "test_files.h"
#include "text/cp932.h"
#include "text/unicode.h"

using namespace pomeki;
using postcode::PostcodeWarning;

namespace {

// The table built from the SKK dictionaries, as installed.
const postcode::Table& installedTable() {
  static const std::unique_ptr<postcode::Table> table = [] {
    std::string error;
    auto t = postcode::Table::open(POMEKI_POSTCODE_TABLE, error);
    if (!t) ADD_FAILURE() << error;
    return t;
  }();
  return *table;
}

std::string whole(const postcode::Area& area) {
  return std::string(postcode::prefectureName(area.prefecture)) + std::string(area.city) +
         std::string(area.town);
}

bool holds(const std::vector<postcode::Area>& areas, std::uint32_t code) {
  for (const postcode::Area& area : areas) {
    if (area.postcode == code) return true;
  }
  return false;
}

// One area in each prefecture, as the postal data gives it.
struct Known {
  std::uint32_t postcode;
  const char* address;
};
constexpr Known kKnown[] = {
    {960078, "北海道名寄市内淵"},
    {382745, "青森県西津軽郡鰺ヶ沢町新地町"},
    {286506, "岩手県九戸郡九戸村山屋"},
    {9880361, "宮城県気仙沼市本吉町下要害"},
    {181525, "秋田県南秋田郡井川町赤沢"},
    {9910043, "山形県寒河江市島"},
    {9600725, "福島県伊達市梁川町赤五輪"},
    {3130032, "茨城県常陸太田市沢目町"},
    {3213234, "栃木県宇都宮市桑島町"},
    {3710202, "群馬県前橋市粕川町室沢"},
    {3500161, "埼玉県比企郡川島町長楽"},
    {2991753, "千葉県富津市上後"},
    {1450062, "東京都大田区北千束"},
    {2510051, "神奈川県藤沢市白旗"},
    {9523546, "新潟県佐渡市東立島"},
    {9301331, "富山県富山市田畠"},
    {9220103, "石川県加賀市山中温泉長谷田町"},
    {9100374, "福井県坂井市丸岡町北横地"},
    {4093302, "山梨県南巨摩郡身延町手打沢"},
    {3892601, "長野県飯山市照岡"},
    {5008306, "岐阜県岐阜市鍵屋東町"},
    {4101316, "静岡県駿東郡小山町下古城"},
    {4940006, "愛知県一宮市起"},
    {5110286, "三重県いなべ市大安町宇賀"},
    {5230048, "滋賀県近江八幡市緑町"},
    {6150845, "京都府京都市右京区西京極末広町"},
    {5798015, "大阪府東大阪市北石切町"},
    {6620823, "兵庫県西宮市神呪町"},
    {6340137, "奈良県高市郡明日香村真弓"},
    {6496542, "和歌山県紀の川市東野"},
    {6820144, "鳥取県東伯郡三朝町西小鹿"},
    {6901211, "島根県松江市島根町野井"},
    {7128005, "岡山県倉敷市水島北亀島町"},
    {7360026, "広島県安芸郡海田町幸町"},
    {7450877, "山口県周南市東金剛山"},
    {7720033, "徳島県鳴門市大津町長江"},
    {7600063, "香川県高松市多賀町"},
    {7911710, "愛媛県上浮穴郡久万高原町若山"},
    {7850009, "高知県須崎市西町"},
    {8111256, "福岡県那珂川市仲丸"},
    {8494254, "佐賀県伊万里市山代町城"},
    {8594774, "長崎県松浦市御厨町立木免"},
    {8610803, "熊本県玉名郡南関町関町"},
    {8792442, "大分県津久見市港町"},
    {8880005, "宮崎県串間市北方"},
    {8919205, "鹿児島県大島郡知名町久志検"},
    {9050401, "沖縄県国頭郡今帰仁村仲宗根"},
};

TEST(PostcodeTable, LooksUpEveryPrefectureBothWays) {
  const postcode::Table& table = installedTable();
  EXPECT_EQ(table.date(), "04 May 2022");
  for (const Known& known : kKnown) {
    SCOPED_TRACE(known.address);
    const std::vector<postcode::Area> areas = table.lookup(known.postcode);
    ASSERT_FALSE(areas.empty());
    EXPECT_EQ(whole(areas.front()), known.address);
    // An address as a card writes it, house number and all, finds its postcode.
    const std::u32string address = text::fromUtf8(known.address) + U"１２３－４";
    EXPECT_TRUE(holds(table.find(address), known.postcode));
  }
}

TEST(PostcodeTable, SplitsCityAndTownAndKnowsBusinesses) {
  const postcode::Table& table = installedTable();
  const std::vector<postcode::Area> sapporo = table.lookup(600042);
  ASSERT_EQ(sapporo.size(), 1u);
  EXPECT_EQ(sapporo[0].city, "札幌市中央区");
  EXPECT_EQ(sapporo[0].town, "大通西");

  const std::vector<postcode::Area> business = table.lookup(18555);
  ASSERT_EQ(business.size(), 1u);
  EXPECT_EQ(business[0].office, "北海道ホルスタイン農業協同組合");
  EXPECT_EQ(business[0].city, "札幌市北区");
  EXPECT_EQ(business[0].town, "北十五条西５丁目１番５号");

  EXPECT_TRUE(table.lookup(1).empty());
  // Without a prefecture, written with digits where the data has kanji.
  EXPECT_TRUE(holds(table.find(U"札幌市北区北10条西3-1"), 10010));
  // A whole city's postcode when the town is unknown to the data, and not those of the
  // businesses in that city, which stand for them alone.
  const std::vector<postcode::Area> city = table.find(U"東京都千代田区どこにもない町1-1");
  ASSERT_EQ(city.size(), 1u);
  EXPECT_EQ(city[0].postcode, 1000000u);
  EXPECT_EQ(postcode::postcodesForAddress(table, U"大阪府大阪市北区どこか", 3),
            std::vector<std::uint32_t>{5300000});
}

// The address as typed, against the installed table: what passes, and for what is warned its
// kind and every postcode the address fits.
TEST(PostcodeCheck, MatchesTheLongestTownAndWarnsWithEveryPostcodeTheAddressFits) {
  const postcode::Table& table = installedTable();
  using Kind = PostcodeWarning::Kind;
  struct Case {
    const char32_t* postcode;
    const char32_t* address;
    std::optional<Kind> warned;
    std::vector<std::uint32_t> suggested;
  };
  const Case cases[] = {
      {U"060-0042", U"北海道札幌市中央区大通西8-2", {}, {}},
      {U"0600042", U"札幌市中央区大通西８丁目２", {}, {}},
      {U"０６０－００４２", U"北海道札幌市中央区大通西8-2", {}, {}},
      // ー, 0 and numbers of 条 and 丁目 in either width or in kanji.
      {U"003-0030", U"北海道札幌市白石区流通センター3-1", {}, {}},
      {U"001-0010", U"北海道札幌市北区北10条西3-1", {}, {}},
      {U"001-0010", U"北海道札幌市北区北１０条西３丁目１", {}, {}},
      {U"001-0010", U"北海道札幌市北区北十条西三丁目一番", {}, {}},
      // A building's floors: named as the data names them, or after the street's numbers.
      {U"105-6011", U"東京都港区虎ノ門城山トラストタワー11階", {}, {}},
      {U"105-6011", U"東京都港区虎ノ門4-3-1　城山トラストタワー１１Ｆ", {}, {}},
      {U"105-6011", U"東京都港区虎ノ門4-3-1", Kind::OtherArea, {1050001}},
      // A town that only begins the address's town is another town.
      {U"001-0930", U"北海道札幌市北区新川五条3丁目", Kind::OtherArea, {10925}},
      {U"290-0042", U"千葉県市原市出津西1-2", Kind::OtherArea, {2900043}},
      {U"001-0925", U"北海道札幌市北区新川五条3丁目", {}, {}},
      // A city's own postcode where the town has its own.
      {U"100-0000", U"東京都千代田区千代田1-1", Kind::CityWide, {1000001}},
      {U"100-0000", U"東京都千代田区どこにもない町1-1", {}, {}},
      // A business's postcode at its own address only.
      {U"530-8201", U"大阪府大阪市北区中之島1丁目3番20号", {}, {}},
      {U"530-8201", U"大阪府大阪市北区中之島１－３－２０　大阪市役所", {}, {}},
      {U"530-8201", U"大阪府大阪市北区梅田1-1-3", Kind::Business, {5300001}},
      {U"530-8201", U"大阪府大阪市北区中之島2-3-20", Kind::Business, {5300005}},
      {U"001-8555", U"北海道札幌市北区北15条西5-1-5", {}, {}},
      // A town the data splits by its numbers: each of its postcodes passes, and all are named.
      {U"064-0820", U"北海道札幌市中央区大通西25-1", {}, {}},
      {U"100-0001", U"北海道札幌市中央区大通西8-2", Kind::OtherArea, {600042, 640820}},
      {U"999-9999", U"北海道札幌市中央区大通西8-2", Kind::Unknown, {600042, 640820}},
      {U"612-8343", U"京都府京都市伏見区聚楽町1", {}, {}},
      // One postcode for several towns: each of them.
      {U"010-0101", U"秋田県潟上市天王追分西5", {}, {}},
      {U"010-0101", U"秋田県潟上市天王長沼1", {}, {}},
      // An address the data knows no city of.
      {U"100-0001", U"どこでもない市1-1", Kind::NoCity, {}},
      {U"060-0042", U"", {}, {}},
      {U"06-0042", U"北海道札幌市中央区大通西8-2", {}, {}},  // not a postcode: not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.postcode) + " " + text::toUtf8(c.address));
    const auto warning = postcode::checkPostcode(table, c.postcode, c.address);
    ASSERT_EQ(warning.has_value(), c.warned.has_value());
    if (!warning) continue;
    EXPECT_EQ(warning->kind, *c.warned);
    EXPECT_EQ(warning->suggested, c.suggested);
  }
}

// Every record of the installed table printed with its own postcode: an area with a house
// number after its town, a business at its own address. Not one is warned; and with the
// postcode of a record of another city, every one is, naming the record's own postcode (an
// area's) or its town's (a business's).
TEST(PostcodeCheck, PassesEveryRecordWithItsOwnPostcodeAndWarnsItWithAnotherCitys) {
  const postcode::Table& table = installedTable();
  const std::vector<std::uint32_t> codes = table.postcodes();
  ASSERT_GT(codes.size(), 100000u);
  // A postcode of another city: half the list of postcodes away.
  auto other = [&](std::size_t i) { return codes[(i + codes.size() / 2) % codes.size()]; };
  std::size_t records = 0;
  std::vector<std::string> wronglyWarned, swappedPassed, wrongSuggestions;
  auto note = [](std::vector<std::string>& list, std::uint32_t code,
                 const std::u32string& address) {
    if (list.size() < 10)
      list.push_back(postcode::formatPostcode(code) + " " + text::toUtf8(address));
  };
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (const postcode::Area& area : table.lookup(codes[i])) {
      ++records;
      const bool business = !area.office.empty();
      const std::u32string address = text::fromUtf8(whole(area) + (business ? "" : "1-2"));
      auto check = [&](std::uint32_t code) {
        return postcode::checkPostcode(table, text::fromUtf8(postcode::formatPostcode(code)),
                                       address);
      };
      if (check(codes[i])) {
        note(wronglyWarned, codes[i], address);
        continue;
      }
      const auto warning = check(other(i));
      if (!warning) {
        note(swappedPassed, other(i), address);
        continue;
      }
      // An area's own postcode; for a business, its town's (its own reaches it alone).
      const std::vector<std::uint32_t>& suggested = warning->suggested;
      if (business ? suggested.empty()
                   : std::find(suggested.begin(), suggested.end(), codes[i]) == suggested.end()) {
        note(wrongSuggestions, codes[i], address);
      }
    }
  }
  EXPECT_GT(records, 140000u);
  EXPECT_EQ(wronglyWarned, std::vector<std::string>{});
  EXPECT_EQ(swappedPassed, std::vector<std::string>{});
  EXPECT_EQ(wrongSuggestions, std::vector<std::string>{});
}

// KEN_ALL.CSV rows: JIS code, old and new postcode, three readings, prefecture, city, town, flags.
std::string areaRow(const std::string& code, const std::string& city, const std::string& town) {
  return "\"01101\",\"060  \",\"" + code + "\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ﾁｮｳ\",\"北海道\",\"" +
         city + "\",\"" + town + "\",0,0,1,0,0,0\r\n";
}

std::string sampleAreaCsv() {
  return areaRow("0600000", "札幌市中央区", "以下に掲載がない場合") +
         areaRow("0600042", "札幌市中央区", "大通西（１～１９丁目）") +
         areaRow("0640820", "札幌市中央区", "大通西（２０～２８丁目、宮の森、") +
         areaRow("0640820", "札幌市中央区", "円山西町）");
}

TEST(PostcodeData, ReadsThePostalCsvJoiningSplitRowsInEitherEncoding) {
  for (const bool cp932 : {true, false}) {
    SCOPED_TRACE(cp932 ? "CP932" : "UTF-8");
    std::string bytes = sampleAreaCsv();
    if (cp932) bytes = *text::encodeCp932(text::fromUtf8(bytes));
    postcode::TableBuilder builder;
    ASSERT_EQ(postcode::readAreaCsv(bytes, builder), "");
    builder.setDate("2026-12-01");
    std::string error;
    const auto table = postcode::Table::fromBytes(builder.bytes(), error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->size(), 3u);
    EXPECT_EQ(table->date(), "2026-12-01");
    const auto joined = table->lookup(640820);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].town, "大通西");
    EXPECT_EQ(table->lookup(600000)[0].town, "");
    EXPECT_TRUE(holds(table->find(U"北海道札幌市中央区大通西8-2"), 600042));
  }
}

// What a typed postcode offers to fill in, one choice per area; and the postcode an address
// offers.
TEST(PostcodeFill, OffersEachAreaOfAPostcodeAndThePostcodeOfAnAddress) {
  const postcode::Table& table = installedTable();
  using Fill = postcode::AddressFill;
  const struct {
    std::u32string typed;
    std::vector<Fill> fills;
  } cases[] = {
      {U"100-0001", {{"東京都", "千代田区", "千代田", ""}}},
      {U"0600042", {{"北海道", "札幌市中央区", "大通西", ""}}},
      {U"001-8555",
       {{"北海道", "札幌市北区", "北十五条西５丁目１番５号", "北海道ホルスタイン農業協同組合"}}},
      {U"100-000", {}},
      {U"000-0001", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::toUtf8(c.typed));
    EXPECT_EQ(postcode::addressFills(table, c.typed), c.fills);
  }

  const std::vector<std::uint32_t> codes =
      postcode::postcodesForAddress(table, U"北海道札幌市中央区大通西８－２");
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), 600042u);
  EXPECT_TRUE(postcode::postcodesForAddress(table, U"どこでもない").empty());

  // The postal service's own data gives one postcode several towns: each is a choice.
  postcode::TableBuilder builder;
  ASSERT_EQ(postcode::readAreaCsv(areaRow("0011111", "札幌市北区", "北一条") +
                                      areaRow("0011111", "札幌市北区", "北二条"),
                                  builder),
            "");
  std::string error;
  const auto shared = postcode::Table::fromBytes(builder.bytes(), error);
  ASSERT_TRUE(shared) << error;
  EXPECT_EQ(postcode::addressFills(*shared, U"001-1111"),
            (std::vector<Fill>{{"北海道", "札幌市北区", "北一条", ""},
                               {"北海道", "札幌市北区", "北二条", ""}}));
}

// UTF-8 text (of the Basic Multilingual Plane) as UTF-16, with or without its byte order mark.
std::string utf16(const std::string& utf8, bool bigEndian, bool mark) {
  std::string out = mark ? std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : std::string();
  for (const char32_t c : text::fromUtf8(utf8)) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Rows enough to fill several of the reader's first looks (4 KB), towns split over rows and
// stray quotes among them, so that pieces end in every kind of place.
std::string manyAreaRows() {
  std::string out;
  for (int i = 0; i < 60; ++i) {
    const std::string code = std::to_string(1000000 + i * 2);
    out += areaRow(code, "札幌市中央区", "北" + std::to_string(i) + "条");
    out += areaRow(std::to_string(1000001 + i * 2), "札幌市中央区", "南（１～" + std::to_string(i));
    out += areaRow(std::to_string(1000001 + i * 2), "札幌市中央区", "丁目、西\"）");
  }
  return out;
}

TEST(PostcodeData, PiecesEndingAnywhereReadAsTheWholeFile) {
  for (const bool cp932 : {true, false}) {
    SCOPED_TRACE(cp932 ? "CP932" : "UTF-8 with its mark");
    const std::string bytes = cp932 ? *text::encodeCp932(text::fromUtf8(manyAreaRows()))
                                    : "\xEF\xBB\xBF" + manyAreaRows();
    ASSERT_GT(bytes.size(), 3 * 4096u);
    postcode::TableBuilder whole;
    ASSERT_EQ(postcode::readAreaCsv(bytes, whole), "");
    EXPECT_EQ(whole.size(), 120u);
    for (const std::size_t size : {1u, 2u, 3u, 150u, 4095u, 4097u}) {
      SCOPED_TRACE(size);
      postcode::TableBuilder builder;
      const auto reader = postcode::areaCsvReader(builder);
      for (std::size_t at = 0; at < bytes.size(); at += size) {
        ASSERT_EQ(reader->read(std::string_view(bytes).substr(at, size)), "");
      }
      ASSERT_EQ(reader->end(), "");
      EXPECT_EQ(builder.bytes(), whole.bytes());
    }
  }
}

TEST(PostcodeData, RefusesBrokenPostalFilesByLine) {
  const std::string good = sampleAreaCsv();
  const std::string many = manyAreaRows();
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"cut in a row", good.substr(0, good.size() - 20), "4 行目: ファイルが途中で切れています"},
      {"cut after many pieces", many.substr(0, many.size() - 20), "180 行目: ファイルが途中で"},
      {"UTF-16 with its mark", utf16(good, false, true), "UTF-16"},
      {"UTF-16 without a mark", utf16(good, false, false), "UTF-16"},
      {"big-endian UTF-16 without a mark", utf16(good, true, false), "UTF-16"},
      {"a NUL in a later line", many.substr(0, 5000) + '\0' + many.substr(5000), "31 行目: NUL"},
      {"UTF-8 broken in a later line", many.substr(0, 5000) + "\xFF" + many.substr(5000),
       "31 行目: UTF-8 として読めない"},
      {"a quote never closed", good + "\"01101\",\"060\r\n", "5 行目: 「\"」が閉じていません"},
      {"a line without end", good + std::string(2u << 20, 'x'), "5 行目: 行が長すぎます"},
      {"cut inside a split town", good.substr(0, good.rfind("\"01101\"")), "閉じない"},
      {"a split town never closed",
       areaRow("0640820", "札幌市中央区", "大通西（２０") +
           areaRow("0600042", "札幌市中央区", "大通西"),
       "1 行目"},
      {"too few fields", "\"01101\",\"060  \",\"0600042\"\r\n", "1 行目"},
      {"another encoding",
       std::string("\"01101\",\"060  "
                   "\",\"0600042\",\"a\",\"b\",\"c\",\"\xCB\xCC\xB3\xA4\xC6\xBB\",\"x\",\"y\",0,0,"
                   "1,0,0,0\r\n"),
       "1 行目"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    postcode::TableBuilder builder;
    const std::string error = postcode::readAreaCsv(c.bytes, builder);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(builder.size(), 0u);
  }
}

TEST(PostcodeData, AFileBeyondTheRowsATableHoldsIsRefusedAndTakesNoneOfThem) {
  postcode::TableBuilder builder;
  for (std::uint32_t i = 0; i + 2 < postcode::format::kMostEntries; ++i) {
    ASSERT_TRUE(builder.add({i, 1, "札幌市中央区", "北", {}}));
  }
  const std::size_t before = builder.size();
  // Three rows, one too many.
  EXPECT_NE(postcode::readAreaCsv(sampleAreaCsv(), builder).find("多すぎます"), std::string::npos);
  EXPECT_EQ(builder.size(), before);
  EXPECT_EQ(postcode::readAreaCsv(areaRow("0600042", "札幌市中央区", "大通西"), builder), "");
  EXPECT_EQ(builder.size(), before + 1);
}

TEST(PostcodeData, TheDataDateReadsInJapanese) {
  const std::pair<const char*, const char*> cases[] = {
      {"04 May 2022", "2022年5月4日"},
      {"4 Dec 2023", "2023年12月4日"},
      {"2026-11-30", "2026年11月30日"},
      {"2027-01-05", "2027年1月5日"},
      // Anything else as it is.
      {"", ""},
      {"2026-13-01", "2026-13-01"},
      {"2026-1-5", "2026-1-5"},
      {"32 May 2022", "32 May 2022"},
      {"04 Mai 2022", "04 Mai 2022"},
      {"04 May 22", "04 May 22"},
      {"May 2022", "May 2022"},
      {"2026-11-30 12:00", "2026-11-30 12:00"},
      {"令和8年", "令和8年"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(postcode::japaneseDate(stored), shown);
}

TEST(PostcodeData, ReadsBusinessPostcodes) {
  const std::string row =
      "\"01102\",\"(ｶﾌﾞ)ﾎﾟﾒｷ\",\"株式会社ポメキ\",\"北海道\",\"札幌市北区\",\"北十五条西\","
      "\"５丁目１番５号\",\"0018555\",\"001  \",\"札幌北\",0,0,0\r\n";
  postcode::TableBuilder builder;
  ASSERT_EQ(postcode::readBusinessCsv(row, builder), "");
  std::string error;
  const auto table = postcode::Table::fromBytes(builder.bytes(), error);
  ASSERT_TRUE(table) << error;
  const auto found = table->lookup(18555);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].office, "株式会社ポメキ");
  EXPECT_EQ(found[0].town, "北十五条西５丁目１番５号");
  EXPECT_FALSE(postcode::checkPostcode(*table, U"001-8555", U"北海道札幌市北区北15条西5-1-5"));
}

TEST(PostcodeTable, FindsEveryRowBackWhateverItsCharactersAndNeighbours) {
  // Rows over many blocks and three cities, towns sharing their starts, keys that differ from
  // the names (北一条西 is keyed 北1条西), postcodes that rise and fall from row to row, and so
  // many characters that the rarest take the longest codes.
  struct City {
    int prefecture;
    const char* name;
  };
  constexpr City kCities[] = {{1, "札幌市中央区"}, {13, "千代田区"}, {47, "那覇市"}};
  const char32_t kFirstRare = U'\u4E00' + 0x300;  // past the kanji numerals
  postcode::TableBuilder builder;
  builder.setDate("2026-12-01");
  std::vector<postcode::Row> rows;
  for (std::uint32_t i = 0; i < 600; ++i) {
    std::u32string rare;
    for (char32_t c = 0; c < 12; ++c) rare += kFirstRare + i * 12 + c;
    const City& city = kCities[i % 3];
    postcode::Row row{1000000 + i * 7919 % 9000000, city.prefecture, city.name, {}, {}};
    if (i % 5 == 4) {
      row.office = text::toUtf8(rare) + "株式会社";
      row.town = "丸の内" + std::to_string(i) + "番";
    } else {
      row.town = (i % 2 == 0 ? "北一条西" : "北") + text::toUtf8(rare.substr(0, i % 4 + 9));
    }
    rows.push_back(row);
    ASSERT_TRUE(builder.add(row));
  }
  std::string error;
  const auto table = postcode::Table::fromBytes(builder.bytes(), error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->date(), "2026-12-01");
  EXPECT_EQ(table->size(), rows.size());
  for (const postcode::Row& row : rows) {
    const std::vector<postcode::Area> found = table->lookup(row.postcode);
    ASSERT_EQ(found.size(), 1u) << row.postcode;
    EXPECT_EQ(found[0].prefecture, row.prefecture);
    EXPECT_EQ(found[0].city, row.city);
    EXPECT_EQ(found[0].town, row.town);
    EXPECT_EQ(found[0].office, row.office);
    if (row.office.empty()) {
      const std::string address =
          std::string(postcode::prefectureName(row.prefecture)) + row.city + row.town + "1-2";
      const std::vector<postcode::Area> matches = table->find(text::fromUtf8(address));
      ASSERT_EQ(matches.size(), 1u) << address;
      EXPECT_EQ(matches[0].postcode, row.postcode);
    }
  }
  EXPECT_TRUE(table->lookup(999).empty());
  EXPECT_TRUE(table->lookup(9999999).empty());
}

TEST(PostcodeTable, RefusesADamagedTableAndSurvivesACorruptedOne) {
  postcode::TableBuilder builder;
  ASSERT_EQ(postcode::readAreaCsv(sampleAreaCsv(), builder), "");
  const std::string bytes = builder.bytes();
  std::string error;
  EXPECT_FALSE(postcode::Table::fromBytes(bytes.substr(0, bytes.size() - 1), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(
      postcode::Table::fromBytes("not a table at all, but long enough to hold a header..", error));
  std::string older = bytes;
  older[7] = '2';
  EXPECT_FALSE(postcode::Table::fromBytes(older, error));
  EXPECT_NE(error.find("古い形式"), std::string::npos) << error;
  fixtures::TemporaryFolder folder;
  EXPECT_FALSE(postcode::Table::open(folder.file("missing.table"), error));
  EXPECT_NE(error.find("ありません"), std::string::npos);

  // Every byte after the header overwritten in turn, and sealed again as though the checksum
  // had missed it: lookups give what they give, and return.
  for (std::size_t at = 64; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(0xFF);
    const auto table = postcode::Table::fromBytes(postcode::format::seal(damaged), error);
    if (!table) continue;
    (void)table->lookup(600042);
    (void)table->find(U"北海道札幌市中央区大通西8-2");
    (void)postcode::checkPostcode(*table, U"064-0820", U"札幌市中央区円山西町");
  }
}

TEST(PostcodeTable, TheFirstPlaceWithAFileIsUsedAndADamagedOneIsNotPassedOver) {
  fixtures::TemporaryFolder folder;
  postcode::TableBuilder builder;
  ASSERT_EQ(postcode::readAreaCsv(sampleAreaCsv(), builder), "");
  const std::string bytes = builder.bytes();
  fixtures::writeBytes(folder.file("good.table"), bytes);
  fixtures::writeBytes(folder.file("cut.table"), bytes.substr(0, bytes.size() / 2));
  const std::string none = folder.file("none.table");

  const postcode::FoundTable found =
      postcode::findTable({none, folder.file("good.table"), POMEKI_POSTCODE_TABLE});
  EXPECT_TRUE(found.table);
  EXPECT_EQ(found.path, folder.file("good.table"));
  const postcode::FoundTable damaged =
      postcode::findTable({folder.file("cut.table"), POMEKI_POSTCODE_TABLE});
  EXPECT_FALSE(damaged.table);
  EXPECT_EQ(damaged.path, folder.file("cut.table"));
  EXPECT_FALSE(damaged.error.empty());
  const postcode::FoundTable nowhere = postcode::findTable({none});
  EXPECT_FALSE(nowhere.table);
  EXPECT_EQ(nowhere.path, "");
  EXPECT_EQ(nowhere.error, "");

  EXPECT_EQ(postcode::installedTablePath("/opt/pomeki/bin"),
            "/opt/pomeki/share/pomeki/postcodes.table");
}

TEST(PostcodeData, ARebuildTellsTheFilesApartAndKeepsTheTableOnAnError) {
  fixtures::TemporaryFolder folder;
  const std::string destination = folder.file("data/pomeki/postcodes.table");
  const std::string areas = folder.file("KEN_ALL.CSV");
  const std::string businesses = folder.file("JIGYOSYO.CSV");
  fixtures::writeBytes(areas, *text::encodeCp932(text::fromUtf8(sampleAreaCsv())));
  // JIGYOSYO.CSV: JIS code, reading, name, prefecture, city, town, street, postcode, old
  // postcode, office, flags.
  fixtures::writeBytes(businesses,
                       "\"01101\",\"ｻｯﾎﾟﾛｼﾔｸｼﾖ\",\"札幌市役所\",\"北海道\",\"札幌市中央区\","
                       "\"北一条西\",\"２丁目\",\"0608611\",\"060  \",\"中央\",0,0,0\r\n");

  // Either order: the business file is known by its columns.
  const postcode::Rebuilt rebuilt = postcode::rebuildTable({businesses, areas}, destination);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.problem;
  EXPECT_EQ(rebuilt.rows, 4u);
  std::string error;
  const auto table = postcode::Table::open(destination, error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->lookup(608611).at(0).office, "札幌市役所");
  EXPECT_EQ(table->date().size(), 10u);  // the files' modification date, YYYY-MM-DD
  const std::string before = fixtures::readBytes(destination);

  fixtures::writeBytes(folder.file("cut.csv"), sampleAreaCsv().substr(0, 100));
  fixtures::writeBytes(folder.file("other.csv"), "a,b,c\r\n");
  struct Case {
    std::vector<std::string> files;
    std::string atFault;
    bool readError;
  };
  const Case cases[] = {
      {{areas, folder.file("cut.csv")}, folder.file("cut.csv"), false},
      {{folder.file("other.csv")}, folder.file("other.csv"), false},
      {{businesses}, businesses, false},  // no areas
      {{folder.file("none.csv")}, folder.file("none.csv"), true},
  };
  for (const Case& c : cases) {
    const postcode::Rebuilt refused = postcode::rebuildTable(c.files, destination);
    EXPECT_FALSE(refused.ok()) << c.atFault;
    EXPECT_EQ(refused.path, c.atFault);
    EXPECT_EQ(refused.readError != files::FileError::None, c.readError) << c.atFault;
    EXPECT_EQ(fixtures::readBytes(destination), before) << c.atFault;
  }
}

TEST(PostcodeKey, ReadsOnePlaceSpelledTwoWaysAlike) {
  const std::pair<const char32_t*, const char32_t*> same[] = {
      {U"北十条西", U"北10条西"}, {U"二十一", U"21"},          {U"霞ヶ関", U"霞ケ関"},
      {U"１－２－３", U"1-2-3"},  {U"大通西　８", U"大通西8"}, {U"一〇", U"10"},
  };
  for (const auto& [a, b] : same) {
    EXPECT_EQ(postcode::addressKey(std::u32string_view(a)),
              postcode::addressKey(std::u32string_view(b)))
        << text::toUtf8(a);
  }
  EXPECT_EQ(postcode::formatPostcode(600042), "060-0042");
  EXPECT_EQ(postcode::readPostcode(U"０６０ー００４２"), 600042u);
  EXPECT_FALSE(postcode::readPostcode(U" 060-0042"));
  EXPECT_FALSE(postcode::readPostcode(U"0600-042"));
  EXPECT_FALSE(postcode::readPostcode(U"060-00421"));
}

// FNV-1a (64 bits) of the bytes, in hex.
std::string digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The digest of a table's sections as its header gives their sizes: a seal appended after them
// does not change it.
std::string tableDigest(const std::string& bytes) {
  namespace format = postcode::format;
  format::Header header{};
  if (bytes.size() < sizeof header) return "short";
  std::memcpy(&header, bytes.data(), sizeof header);
  const std::size_t size =
      sizeof header + 4 * std::size_t{header.alphabetSize} +
      sizeof(format::City) * header.cityCount + 4 * std::size_t{format::kGroups + 1} +
      4 * std::size_t{header.areaCount} + 4 * format::blockCount(header.areaCount, format::kBlock) +
      4 * format::blockCount(header.businessCount, format::kBusinessBlock) + header.cityNamesSize +
      header.areaBytes + header.businessBytes;
  if (size > bytes.size()) return "short";
  return digest(std::string_view(bytes).substr(0, size));
}

// The file's bytes are what readers of earlier tables were written against: the same rows give
// the same table, byte for byte, however the builder holds them.
TEST(PostcodeTable, TheSameRowsGiveTheSameBytes) {
  // Debian's skkdic-extra 20230109-1 as installed: a fixed package, so its table's digest is
  // too. A newer package changes both digests; the table's is then taken anew from a builder
  // known to write the format as before.
  const std::string areas = fixtures::readBytes("/usr/share/skk/SKK-JISYO.zipcode");
  const std::string businesses = fixtures::readBytes("/usr/share/skk/SKK-JISYO.office.zipcode");
  ASSERT_EQ(digest(areas + businesses), "23b544c729dd7310")
      << "not the SKK dictionaries the table's digest was taken from";
  postcode::TableBuilder skk;
  ASSERT_EQ(postcode::readSkkDictionary(areas, false, skk), "");
  ASSERT_EQ(postcode::readSkkDictionary(businesses, true, skk), "");
  EXPECT_EQ(tableDigest(skk.bytes()), "6c059ab7c1f56dc5");

  // Rows the dictionaries hardly have: spellings of one city that share a key, the first of
  // them met only in rows taken back by truncate(); towns that share more characters than a
  // flags byte counts; so many characters, one of them beyond the BMP, that the rarest take
  // the longest codes and tie on their counts; equal keys of different names; an empty town; a
  // malformed byte; postcodes that fall; businesses among the areas.
  postcode::TableBuilder varied;
  varied.setDate("2026-12-01");
  std::uint32_t seed = 2026;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  const auto add = [&varied](std::uint32_t postcode, int prefecture, std::string city,
                             std::string town, std::string office) {
    ASSERT_TRUE(
        varied.add({postcode, prefecture, std::move(city), std::move(town), std::move(office)}));
  };
  add(381234, 2, "鰺ケ沢町", "舞戸町", "");
  add(9999999, 47, "竹富町", "波照間", "");
  varied.truncate(0);
  add(381235, 2, "鰺ヶ沢町", "舞戸町", "");
  const char* const kCities[] = {"鰺ヶ沢町", "鰺ケ沢町", "札幌市中央区", "千代田区", "那覇市"};
  const int kPrefectures[] = {2, 2, 1, 13, 47};
  const char* const kTowns[] = {"北一条西", "北1条西", "霞ヶ関", "霞ケ関",  "１－２－３",
                                "",         "大通西",  "𠮟山",   "字\xFF山"};
  const std::string longTown = [] {
    std::string town;
    for (int i = 0; i < 150; ++i) town += "あ";
    return town;
  }();
  for (std::uint32_t i = 0; i < 3000; ++i) {
    const std::uint32_t city = next(5);
    std::string town = kTowns[next(9)];
    if (i % 7 == 0) town = longTown + std::to_string(i % 3);
    if (i % 4 != 0) {
      for (char32_t c = 0; c < 3; ++c) text::appendUtf8(U'\u5100' + 3 * i + c, town);
    }
    const std::uint32_t postcode = i % 11 == 0 ? 9999999 - i : 600000 + next(9000000);
    const std::string office = i % 5 == 4 ? "株式会社" + std::to_string(next(40)) : "";
    add(postcode, kPrefectures[city], kCities[city], town, office);
  }
  const std::string bytes = varied.bytes();
  EXPECT_EQ(tableDigest(bytes), "1a59eb2246edcdc1");
  postcode::format::Header header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  EXPECT_GT(header.alphabetSize, postcode::format::kOneByteCodes + postcode::format::kTwoByteCodes);
}

// A file in CP932 is decoded a few records at a time: wherever those parts end (every town
// holds a quoted line end), it reads as the same file in UTF-8, and a fault in a later part is
// told by its line.
TEST(PostcodeData, ACp932FileReadsAsTheSameFileInUtf8WhereverItIsDecoded) {
  std::string utf8;
  for (int i = 0; i < 3000; ++i) {
    const std::string town = "大通西\n" + std::to_string(i) + "丁目";
    utf8 += areaRow(std::to_string(1000000 + i * 3), "札幌市中央区", town);
  }
  ASSERT_GT(utf8.size(), std::size_t{256} << 10);
  const auto cp932 = [](const std::string& bytes) {
    return fixtures::cp932(text::fromUtf8(bytes));
  };
  postcode::TableBuilder fromUtf8, fromCp932;
  ASSERT_EQ(postcode::readAreaCsv(utf8, fromUtf8), "");
  ASSERT_EQ(postcode::readAreaCsv(cp932(utf8), fromCp932), "");
  EXPECT_EQ(fromCp932.size(), 3000u);
  EXPECT_EQ(fromCp932.bytes(), fromUtf8.bytes());

  const std::size_t late = utf8.rfind('\n', utf8.find("大通西\n2500丁目")) + 1;
  const std::string line =
      std::to_string(std::count(utf8.begin(), utf8.begin() + late, '\n') + 1) + " 行目: ";
  const std::string fewFields =
      utf8.substr(0, late) + "\"01101\",\"060  \",\"0600042\"\r\n" + utf8.substr(late);
  postcode::TableBuilder builder;
  EXPECT_EQ(postcode::readAreaCsv(cp932(fewFields), builder),
            postcode::readAreaCsv(fewFields, builder));
  EXPECT_EQ(postcode::readAreaCsv(cp932(fewFields), builder).rfind(line, 0), 0u);
  const std::string badByte = cp932(utf8.substr(0, late)) + "\x81\x7F" + cp932(utf8.substr(late));
  EXPECT_EQ(postcode::readAreaCsv(badByte, builder),
            line + "Shift_JIS（CP932）としても UTF-8 としても読めません");
  EXPECT_EQ(builder.size(), 0u);
}

// The builder holds its text in pieces of 1 MB: towns and offices on either side of where a
// piece ends, towns longer than a piece, empty ones, and rows added after others were taken back
// all read back as they were added.
TEST(PostcodeTable, RowsReadBackWhereverTheBuilderHoldsTheirText) {
  postcode::TableBuilder builder;
  std::vector<postcode::Row> rows;
  const auto add = [&](std::uint32_t postcode, const std::string& town, bool business) {
    postcode::Row row{postcode, 1, "札幌市中央区", town, business ? "株式会社" + town : ""};
    ASSERT_TRUE(builder.add(row));
    rows.push_back(std::move(row));
  };
  std::string longTown;
  for (int i = 0; i < 400000; ++i) longTown += "あ";  // 1.2 MB
  for (std::uint32_t i = 0; i < 150; ++i) {
    const std::string town = i % 13 == 0 ? "" : std::string(7000 + i * 11, 'a' + i % 26) + "町";
    add(1000000 + i, i == 60 || i == 61 ? longTown + std::to_string(i) : town, i % 5 == 4);
  }
  const std::size_t kept = builder.size();
  for (std::uint32_t i = 0; i < 40; ++i) add(2000000 + i, longTown.substr(0, i * 30000), i % 2);
  builder.truncate(kept);
  rows.resize(kept);
  for (std::uint32_t i = 0; i < 20; ++i) add(3000000 + i, std::string(40000, 'z') + "村", i == 3);

  std::string error;
  const auto table = postcode::Table::fromBytes(builder.bytes(), error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->size(), rows.size());
  for (const postcode::Row& row : rows) {
    const std::vector<postcode::Area> found = table->lookup(row.postcode);
    ASSERT_EQ(found.size(), 1u) << row.postcode;
    EXPECT_EQ(found[0].town, row.town) << row.postcode;
    EXPECT_EQ(found[0].office, row.office) << row.postcode;
  }
  EXPECT_TRUE(table->lookup(2000001).empty());
}

// One byte flipped anywhere in the installed table: in the header, at each section's first and
// last byte and across it. Each flip is refused; after the header, by the checksum.
TEST(PostcodeTable, AFlippedByteAnywhereInTheInstalledTableIsRefused) {
  using namespace postcode::format;
  const std::string bytes = fixtures::readBytes(POMEKI_POSTCODE_TABLE);
  ASSERT_GT(bytes.size(), sizeof(Header));
  Header header{};
  std::memcpy(&header, bytes.data(), sizeof header);
  std::string error;
  ASSERT_TRUE(postcode::Table::fromBytes(bytes, error)) << error;
  ASSERT_GT(header.businessCount, 0u);  // every section holds bytes
  const std::size_t sections[] = {
      sizeof(Header),
      std::size_t{header.alphabetSize} * 4,
      std::size_t{header.cityCount} * sizeof(City),
      (std::size_t{kGroups} + 1) * 4,
      std::size_t{header.areaCount} * 4,
      blockCount(header.areaCount, kBlock) * 4,
      blockCount(header.businessCount, kBusinessBlock) * 4,
      header.cityNamesSize,
      header.areaBytes,
      header.businessBytes,
  };
  std::size_t start = 0;
  for (const std::size_t size : sections) {
    ASSERT_GT(size, 0u);
    for (std::size_t step = 0; step <= 16; ++step) {
      const std::size_t at = start + (size - 1) * step / 16;
      const char mask = static_cast<char>(step % 2 == 0 ? 0x01 : 0xA5);
      std::string flipped = bytes;
      flipped[at] = static_cast<char>(flipped[at] ^ mask);
      EXPECT_FALSE(postcode::Table::fromBytes(std::move(flipped), error)) << "byte " << at;
      if (at >= sizeof(Header)) {
        EXPECT_NE(error.find("チェックサムが合いません"), std::string::npos) << at << ": " << error;
      }
    }
    start += size;
  }
  EXPECT_EQ(start, bytes.size());
}

// What stands in the user's table's place and is not a table is not passed over for the next
// place: it is refused by its path, and the reason says what it is.
TEST(PostcodeTable, WhatIsNoTableInTheFirstPlaceIsRefusedByName) {
  fixtures::TemporaryFolder folder;
  postcode::TableBuilder builder;
  ASSERT_EQ(postcode::readAreaCsv(sampleAreaCsv(), builder), "");
  const std::string bytes = builder.bytes();
  std::string flipped = bytes;
  flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x10);
  // The table as format 3 wrote it: no checksum after the date.
  constexpr std::size_t at = offsetof(postcode::format::Header, checksum);
  std::string older = bytes.substr(0, at) + bytes.substr(at + 4);
  older[7] = '3';
  fixtures::writeBytes(folder.file("good.table"), bytes);
  fixtures::writeBytes(folder.file("flipped.table"), flipped);
  fixtures::writeBytes(folder.file("older.table"), older);
  ASSERT_EQ(::mkfifo(folder.file("fifo.table").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder.file("nowhere.table"), folder.file("dangling.table"));
  std::filesystem::create_symlink(folder.file("loop-b.table"), folder.file("loop-a.table"));
  std::filesystem::create_symlink(folder.file("loop-a.table"), folder.file("loop-b.table"));
  std::filesystem::create_symlink(folder.file("good.table"), folder.file("link.table"));

  const std::pair<const char*, const char*> refused[] = {
      {"fifo.table", "は通常のファイルではありません"},
      {"flipped.table", "が壊れています: 中身が作られたときと違います（チェックサムが合いません）"},
      {"older.table", "は古い形式です。郵便番号データを更新し直してください"},
      {"dangling.table", "はリンクですが、リンク先のファイルがありません"},
      {"loop-a.table", "はリンクが輪になっていて、ファイルに行き着きません"},
  };
  for (const auto& [name, reason] : refused) {
    const postcode::FoundTable found =
        postcode::findTable({folder.file(name), POMEKI_POSTCODE_TABLE});
    EXPECT_FALSE(found.table) << name;
    EXPECT_EQ(found.path, folder.file(name));
    EXPECT_EQ(found.error, "郵便番号データ（" + folder.file(name) + "）" + reason);
  }
  // A link to a table is the table.
  const postcode::FoundTable linked =
      postcode::findTable({folder.file("link.table"), POMEKI_POSTCODE_TABLE});
  ASSERT_TRUE(linked.table) << linked.error;
  EXPECT_EQ(linked.path, folder.file("link.table"));
  EXPECT_EQ(linked.table->size(), builder.size());
}

}  // namespace
