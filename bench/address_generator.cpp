#include "address_generator.h"

#include <array>
#include <string_view>

#include "text/cp932.h"
#include "text/unicode.h"

namespace pomeki::bench {

namespace {

// A small generator of its own, so that the files are the same with every standard library.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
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
  out += text::fromUtf8(std::to_string(value));
}

void appendDigits(std::u32string& out, SplitMix& random, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char32_t>(U'0' + random.below(10)));
}

std::u32string person(SplitMix& random) {
  std::u32string line;
  line += random.pick(kFamily);
  line += U'　';
  line += random.pick(kGiven);
  line += U',';
  if (random.below(3) == 0) line += random.pick(kGiven);  // joint name
  line += U',';
  appendDigits(line, random, 3);
  line += U'-';
  appendDigits(line, random, 4);
  line += U',';
  line += random.pick(kPrefecture);
  line += random.pick(kTown);
  appendNumber(line, 1 + random.below(30));
  line += U'-';
  appendNumber(line, 1 + random.below(99));
  line += U'-';
  appendNumber(line, 1 + random.below(999));
  line += U',';
  const std::u32string_view building = random.pick(kBuilding);
  if (!building.empty()) {
    line += building;
    appendNumber(line, 101 + random.below(1200));
    line += U"号室";
  }
  return line;
}

}  // namespace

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

}  // namespace pomeki::bench
