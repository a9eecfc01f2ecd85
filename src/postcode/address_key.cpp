/*
 * Turns addresses and the postal data's area names into keys that can be compared, and reads the
 * prefecture at the start of an address. addressKey does the main work: it walks the text once,
 * replaces each run of kanji numerals with its digits through kanjiNumber, and folds width,
 * spaces, hyphens and the small ケ forms. keyAfterPrefecture reads the prefecture before keying,
 * because keying would turn numerals inside a prefecture's name into digits. prefectureName and
 * prefectureAt share kPrefectures, and an entry's index plus one is the prefecture's number.
 */
#include "postcode/address_key.h"

#include <array>

#include "layout/henkan.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

// An entry's index plus one is the prefecture number used throughout; prefectureAt tests the
// entries in this order and takes the first that begins the text.
constexpr std::array<std::string_view, 47> kPrefectures = {
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県",   "福島県", "茨城県",
    "栃木県", "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県",
    "石川県", "福井県", "山梨県", "長野県", "岐阜県", "静岡県",   "愛知県", "三重県",
    "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県", "鳥取県", "島根県",
    "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県",   "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

// The value of a kanji digit, or -1.
int kanjiDigit(char32_t c) {
  switch (c) {
    case U'〇':
    case U'○':  // as a conversion writes zero
      return 0;
    case U'一':
      return 1;
    case U'二':
      return 2;
    case U'三':
      return 3;
    case U'四':
      return 4;
    case U'五':
      return 5;
    case U'六':
      return 6;
    case U'七':
      return 7;
    case U'八':
      return 8;
    case U'九':
      return 9;
    default:
      return -1;
  }
}

// Returns the place value of 十, 百 or 千, or 0 for any other character; no larger unit is read.
int kanjiUnit(char32_t c) {
  switch (c) {
    case U'十':
      return 10;
    case U'百':
      return 100;
    case U'千':
      return 1000;
    default:
      return 0;
  }
}

bool isKanjiNumeral(char32_t c) { return kanjiDigit(c) >= 0 || kanjiUnit(c) > 0; }

// A run of kanji numerals as digits: with 十百千 read by place (二十一 → 21), without them
// digit by digit (一〇 → 10).
std::string kanjiNumber(std::u32string_view run) {
  // One unit anywhere in the run makes the whole run positional; a run such as 一〇 has no unit and
  // is copied digit by digit, with 〇 and ○ both giving 0.
  bool positional = false;
  for (char32_t c : run) positional = positional || kanjiUnit(c) > 0;
  std::string out;
  if (!positional) {
    for (char32_t c : run) out.push_back(static_cast<char>('0' + kanjiDigit(c)));
    return out;
  }
  long value = 0;
  int digit = -1;
  for (char32_t c : run) {
    if (const int unit = kanjiUnit(c); unit > 0) {
      // A unit with no digit before it counts once: 千二百 adds 1000 at 千, then 200 when 百 follows 二,
      // giving 1200.
      value += (digit < 0 ? 1 : digit) * unit;
      digit = -1;
    } else {
      // Digits before a unit gather as one decimal number; a digit left over at the end is the
      // ones place and is added after the loop.
      digit = (digit < 0 ? 0 : digit * 10) + kanjiDigit(c);
    }
  }
  if (digit >= 0) value += digit;
  return std::to_string(value);
}

}  // namespace

std::string_view prefectureName(int number) {
  // Any number outside 1–47 gives an empty view.
  if (number < 1 || number > static_cast<int>(kPrefectures.size())) return {};
  return kPrefectures[static_cast<std::size_t>(number - 1)];
}

int prefectureAt(std::string_view utf8, std::size_t& length) {
  for (std::size_t i = 0; i < kPrefectures.size(); ++i) {
    if (utf8.substr(0, kPrefectures[i].size()) == kPrefectures[i]) {
      length = kPrefectures[i].size();
      return static_cast<int>(i) + 1;
    }
  }
  // length is set to 0 as well when nothing matches, so callers never read a stale value.
  length = 0;
  return 0;
}

std::string addressKey(std::u32string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = text[i];
    // Numerals are taken before the width folding below, and each run is converted as a whole, so
    // 二十 becomes 20 rather than 2 and 10.
    if (isKanjiNumeral(c)) {
      std::size_t end = i;
      while (end < text.size() && isKanjiNumeral(text[end])) ++end;
      out += kanjiNumber(text.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
    // The full-width block ！ to ～ lies at a fixed distance from ASCII ! to ~, so one subtraction
    // folds letters, digits and signs; the ideographic space lies outside that block and is
    // dropped by the next test.
    if (c >= U'！' && c <= U'～') c = c - U'！' + U'!';
    if (c == U' ' || c == U'　' || c == U'\t') continue;
    if (layout::isHyphen(c)) c = U'-';
    if (c == U'ヶ' || c == U'ヵ' || c == U'ｹ') c = U'ケ';
    text::appendUtf8(c, out);
  }
  return out;
}

std::string addressKey(std::string_view utf8) { return addressKey(text::fromUtf8(utf8)); }

std::string keyAfterPrefecture(std::u32string_view address, int& prefecture) {
  while (!address.empty() && (address.front() == U' ' || address.front() == U'　')) {
    address.remove_prefix(1);
  }
  // Four characters cover the longest names (神奈川県, 和歌山県, 鹿児島県); the byte length of the match is
  // turned back into a count of characters to skip in `address`.
  const std::string start = text::toUtf8(address.substr(0, 4));
  std::size_t length = 0;
  prefecture = prefectureAt(start, length);
  return addressKey(address.substr(text::fromUtf8(start.substr(0, length)).size()));
}

std::u32string townWithoutNotes(std::u32string_view town) {
  std::u32string out;
  // Parentheses may nest and may be full-width or half-width; a closing one with no opening is
  // dropped without changing depth.
  int depth = 0;
  for (char32_t c : town) {
    if (c == U'（' || c == U'(') {
      ++depth;
    } else if (c == U'）' || c == U')') {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      out.push_back(c);
    }
  }
  // This test runs after the notes are removed, so a marker followed by a parenthesised note still
  // becomes empty.
  if (out == U"以下に掲載がない場合" || out.ends_with(U"の次に番地がくる場合")) return {};
  return out;
}

}  // namespace pomeki::postcode
