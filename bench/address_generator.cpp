/*
 * Builds reproducible benchmark input of invented Japanese contacts in four layouts: a five-field
 * list, a design application's CSV export, a Google Contacts CSV and vCard 3.0 cards. Each public
 * generator starts its own SplitMix from the seed and draws each person through makePerson. For
 * one seed, the k-th person is therefore the same in every format; the list's heading draws
 * nothing. Text is assembled as UTF-32 and converted once at the end: to CP932 for the list and
 * the design kit file, and to UTF-8 for the other two. The CSV layouts go through appendRecord,
 * whose fields are views that must still point at live strings when it runs.
 */
#include "address_generator.h"

#include <array>
#include <string_view>
#include <vector>

#include "text/cp932.h"
#include "text/unicode.h"

namespace pomeki::bench {

namespace {

// A small generator of its own, so that the files are the same with every standard library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // Each call advances the state by a fixed increment, then scrambles the sum with two
    // xor-shift-and-multiply rounds and a final xor-shift. The unsigned 64-bit arithmetic wraps,
    // so any seed is valid, and equal seeds give equal sequences.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Reduces a draw modulo n to 0..n-1, so below(10) gives one decimal digit.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    // N comes from the array's type, so the index is always below the array's size.
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::u32string_view, 16> kFamily{
    U"佐藤", U"鈴木", U"高橋", U"田中", U"伊藤",   U"渡辺",   U"山本",   U"中村",
    U"小林", U"加藤", U"吉田", U"山田", U"佐々木", U"長谷川", U"五十嵐", U"勅使河原"};
constexpr std::array<std::u32string_view, 12> kGiven{U"誠",     U"翔太", U"さくら", U"健一",
                                                     U"由紀",   U"大輔", U"美穂",   U"陽介",
                                                     U"真理子", U"浩",   U"千尋",   U"恵美"};
constexpr std::array<std::u32string_view, 8> kPrefecture{
    U"東京都", U"北海道", U"大阪府", U"京都府", U"神奈川県", U"愛知県", U"福岡県", U"鹿児島県"};
// Towns of mixed lengths, from a few characters to one long enough to be set smaller.
constexpr std::array<std::u32string_view, 12> kTown{U"港区芝",
                                                    U"中央区銀座",
                                                    U"那覇市久茂地",
                                                    U"千代田区丸の内",
                                                    U"札幌市中央区大通西",
                                                    U"大阪市北区梅田",
                                                    U"京都市下京区烏丸通",
                                                    U"横浜市西区みなとみらい",
                                                    U"名古屋市中区栄",
                                                    U"福岡市博多区博多駅前",
                                                    U"仙台市青葉区一番町",
                                                    U"上伊那郡南箕輪村大字南箕輪字北原"};
// Most people live where the first line says it all; some name a building and a room.
constexpr std::array<std::u32string_view, 8> kBuilding{
    U"", U"", U"", U"", U"コーポ", U"ハイツ", U"グリーンヒルズ一番館", U"タワーレジデンス"};

void appendNumber(std::u32string& out, std::size_t value) {
  // std::to_string gives ASCII digits, which map one to one into UTF-32; there are no leading
  // zeros, unlike appendDigits.
  out += text::fromUtf8(std::to_string(value));
}

void appendDigits(std::u32string& out, SplitMix& random, int count) {
  // Each digit is drawn separately, so leading zeros survive: seven draws can give 0012345. This
  // is why postcodes are built here rather than with appendNumber.
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char32_t>(U'0' + random.below(10)));
}

// One invented person, in parts, so that every kind of address book can be written from it.
struct Person {
  std::u32string_view family;
  std::u32string_view given;
  std::u32string_view joint;  // may be empty
  std::u32string postcode;    // seven digits
  std::u32string_view prefecture;
  std::u32string_view town;
  std::u32string number;    // 1-2-3
  std::u32string building;  // may be empty
};

// The order of the draws below fixes what every seed produces. Adding, removing or reordering a
// draw changes every later person in all four formats.
Person makePerson(SplitMix& random) {
  Person p;
  p.family = random.pick(kFamily);
  p.given = random.pick(kGiven);
  // About one person in three gets a joint given name, drawn from the same list as the given name,
  // so it can equal it.
  if (random.below(3) == 0) p.joint = random.pick(kGiven);
  appendDigits(p.postcode, random, 7);
  p.prefecture = random.pick(kPrefecture);
  p.town = random.pick(kTown);
  // The house number has three parts, in 1..30, 1..99 and 1..999, for example 12-5-731.
  appendNumber(p.number, 1 + random.below(30));
  p.number += U'-';
  appendNumber(p.number, 1 + random.below(99));
  p.number += U'-';
  appendNumber(p.number, 1 + random.below(999));
  // Half of kBuilding is empty, so about half the people have no building. The others get a room
  // from 101 to 1300, for example コーポ457号室.
  const std::u32string_view building = random.pick(kBuilding);
  if (!building.empty()) {
    p.building = building;
    appendNumber(p.building, 101 + random.below(1200));
    p.building += U"号室";
  }
  return p;
}

// Writes one line of the five-field list: name with an ideographic space between family and given
// name, joint name, postcode split three and four around a hyphen (0012345 becomes 001-2345), the
// first address line as prefecture, town and number run together, then the building. Nothing is
// quoted, and none of the word lists holds a comma.
std::u32string person(SplitMix& random) {
  const Person p = makePerson(random);
  std::u32string line;
  line += p.family;
  line += U'　';
  line += p.given;
  line += U',';
  line += p.joint;
  line += U',';
  line += std::u32string_view(p.postcode).substr(0, 3);
  line += U'-';
  line += std::u32string_view(p.postcode).substr(3);
  line += U',';
  line += p.prefecture;
  line += p.town;
  line += p.number;
  line += U',';
  line += p.building;
  return line;
}

// Appends a CSV record: fields joined by commas, each quoted when it holds a comma or a quote.
void appendRecord(std::u32string& out, const std::vector<std::u32string_view>& fields) {
  bool first = true;
  for (std::u32string_view field : fields) {
    if (!first) out += U',';
    first = false;
    // A field without comma, quote or line feed is written bare; an empty field leaves nothing
    // between its commas.
    if (field.find_first_of(U",\"\n") == std::u32string_view::npos) {
      out += field;
      continue;
    }
    out += U'"';
    for (char32_t c : field) {
      // Inner quotes are doubled, so a"b is written as "a""b".
      if (c == U'"') out += U'"';
      out += c;
    }
    out += U'"';
  }
  out += U"\r\n";
}

}  // namespace

// The heading is the first of `lines` lines, so lines-1 people follow; zero lines gives empty
// output and one gives only the heading. The 48 characters per line is a size guess for reserve,
// and longer lines just let the string grow.
std::string generateAddressFile(std::size_t lines, std::uint64_t seed) {
  SplitMix random(seed);
  std::u32string text;
  text.reserve(lines * 48);
  for (std::size_t i = 0; i < lines; ++i) {
    if (i == 0) {
      text += U"氏名,連名,郵便番号,住所1,住所2";
    } else {
      text += person(random);
    }
    text += U"\r\n";
  }
  return text::encodeCp932(text).value();
}

// Here the postcode is written without a hyphen, and the joint honorific column is filled only
// when there is a joint name.
std::string generateDesignKitFile(std::size_t contacts, std::uint64_t seed) {
  SplitMix random(seed);
  std::u32string text =
      U"氏名(姓),氏名(名),フリガナ(姓),フリガナ(名),リスト表示用氏名,リスト表示用フリガナ,"
      U"郵便番号(自宅欄),自宅住所(都道府県),自宅住所(市区町村),自宅住所(番地等),"
      U"自宅住所(建物名),会社名(会社欄),部署名(会社欄),役職(会社欄),郵便番号(会社欄),"
      U"会社住所(都道府県),会社住所(市区町村),会社住所(番地等),会社住所(建物名),敬称,"
      U"連名1(姓:自宅欄),連名1(名:自宅欄),連名1(姓名:自宅欄),連名1(敬称:自宅欄),"
      U"連名2(姓:自宅欄),連名2(名:自宅欄),連名2(姓名:自宅欄),連名2(敬称:自宅欄),"
      U"連名3(姓:自宅欄),連名3(名:自宅欄),連名3(姓名:自宅欄),連名3(敬称:自宅欄),"
      U"連名4(姓:会社欄),連名4(名:会社欄),連名4(姓名:会社欄),連名4(敬称:会社欄),"
      U"連名5(姓:会社欄),連名5(名:会社欄),連名5(姓名:会社欄),連名5(敬称:会社欄),"
      U"連名6(姓:会社欄),連名6(名:会社欄),連名6(姓名:会社欄),連名6(敬称:会社欄),カテゴリ,"
      U"送受履歴\r\n";
  text.reserve(contacts * 120);
  for (std::size_t i = 0; i < contacts; ++i) {
    const Person p = makePerson(random);
    const std::u32string_view jointHonorific = p.joint.empty() ? U"" : U"様";
    // The columns of the header above; the others stay empty.
    std::vector<std::u32string_view> record(46);
    // Indices follow the 46 heading columns: 0-1 name, 6-10 home postcode and address, 19
    // honorific, 21 and 23 the first joint's given name and honorific, 44 the category. The views
    // point into p, so the record must be appended before p dies at the end of the iteration.
    record[0] = p.family;
    record[1] = p.given;
    record[6] = p.postcode;
    record[7] = p.prefecture;
    record[8] = p.town;
    record[9] = p.number;
    record[10] = p.building;
    record[19] = U"様";
    record[21] = p.joint;
    record[23] = jointHonorific;
    record[44] = U"個人";
    appendRecord(text, record);
  }
  return text::encodeCp932(text).value();
}

// The joint name is drawn but never written, which keeps the draws in step with the other formats.
std::string generateGoogleContactsFile(std::size_t contacts, std::uint64_t seed) {
  SplitMix random(seed);
  std::u32string text =
      U"First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
      U"Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
      U"Organization Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,"
      U"E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Address 1 - Label,"
      U"Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,"
      U"Address 1 - Region,Address 1 - Postal Code,Address 1 - Country,"
      U"Address 1 - Extended Address\r\n";
  text.reserve(contacts * 160);
  // Reused across contacts, with assign clearing the previous address. record[22] views it, so it
  // must not change between filling the record and appendRecord.
  std::u32string formatted;
  for (std::size_t i = 0; i < contacts; ++i) {
    const Person p = makePerson(random);
    formatted.assign(p.prefecture);
    formatted += p.town;
    formatted += p.number;
    // The line feed puts the formatted address over two lines and makes appendRecord quote the
    // field. With no building, the second line is empty.
    formatted += U'\n';
    formatted += p.building;
    std::vector<std::u32string_view> record(30);
    // Indices follow the 30 heading columns: 0 given name, 2 family name, 16-22 label, e-mail,
    // phone and formatted address, then 23 street, 24 city, 26 region, 27 postcode, 28 country and
    // 29 extended address.
    record[0] = p.given;
    record[2] = p.family;
    record[16] = U"* myContacts";
    record[17] = U"Home";
    record[18] = U"someone@example.com";
    record[19] = U"Mobile";
    record[20] = U"090-0000-0000";
    record[21] = U"Home";
    record[22] = formatted;
    record[23] = p.number;
    record[24] = p.town;
    record[26] = p.prefecture;
    record[27] = p.postcode;
    record[28] = U"日本";
    record[29] = p.building;
    appendRecord(text, record);
  }
  return text::toUtf8(text);
}

std::string generateVCardFile(std::size_t contacts, std::uint64_t seed) {
  SplitMix random(seed);
  std::u32string text;
  text.reserve(contacts * 200);
  for (std::size_t i = 0; i < contacts; ++i) {
    const Person p = makePerson(random);
    text += U"BEGIN:VCARD\r\nVERSION:3.0\r\nN:";
    text += p.family;
    text += U';';
    text += p.given;
    text += U";;;\r\nFN:";
    text += p.family;
    text += U' ';
    text += p.given;
    // ADR fields run as: empty PO box, building as extended address, house number as street, town,
    // prefecture, postcode, country. None of the word lists holds a semicolon or comma, so values
    // go in as they are.
    text += U"\r\nTEL;TYPE=CELL:090-0000-0000\r\nADR;TYPE=HOME:;";
    text += p.building;
    text += U';';
    text += p.number;
    text += U';';
    text += p.town;
    text += U';';
    text += p.prefecture;
    text += U';';
    text += p.postcode;
    // A long line is folded, as phones write them.
    text +=
        U";日本\r\nNOTE:年賀状のやりとりがある方。\r\n  住所は去年のものです。\r\nEND:VCARD\r\n";
  }
  return text::toUtf8(text);
}

}  // namespace pomeki::bench
