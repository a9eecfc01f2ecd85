#pragma once

#include <string>
#include <string_view>

namespace pomeki::postcode {

// The 47 prefectures in the postal data's order (北海道 = 1 … 沖縄県 = 47), in UTF-8.
std::string_view prefectureName(int number);

// The prefecture an address begins with (1–47), or 0; `length` receives its length in bytes.
int prefectureAt(std::string_view utf8, std::size_t& length);

// The form in which addresses and the postal data's areas are compared: full-width letters,
// digits and signs as ASCII, spaces dropped, numbers in kanji as digits (十条 and 10条 read the
// same), every hyphen and dash (layout::isHyphen) as "-", ヶ and ヵ as ケ. Both sides are keyed the same way, so
// the key only has to be the same for two spellings of one place.
std::string addressKey(std::u32string_view text);
std::string addressKey(std::string_view utf8);

// The key of an address after its prefecture, which is read first (keying would turn the 千 of
// 千葉県 into a number); `prefecture` receives it (1–47) or 0 when the address names none.
std::string keyAfterPrefecture(std::u32string_view address, int& prefecture);

// A town name of the postal data as an address writes it: a note in parentheses is dropped
// (大通西（１～１９丁目） → 大通西), and the data's words for "no town" become empty.
std::u32string townWithoutNotes(std::u32string_view town);

}  // namespace pomeki::postcode
