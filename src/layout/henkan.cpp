/*
 * Turns digits into kanji numerals and hyphens into "｜": henkan converts a copy through
 * henkanInPlace, which maps each character by convertChar.
 */
#include "layout/henkan.h"

namespace pomeki::layout {

namespace {

constexpr char32_t kNumerals[10] = {U'○',  U'一', U'二', U'三', U'四',
                                    U'五', U'六', U'七', U'八', U'九'};

char32_t convertChar(char32_t c, Zero zero) {
  // Zero is tested first so the Zero setting picks between kNumerals[0] and 〇.
  if (c == U'0' || c == U'０') return zero == Zero::Kanji ? U'〇' : kNumerals[0];
  if (c >= U'0' && c <= U'9') return kNumerals[c - U'0'];
  if (c >= U'０' && c <= U'９') return kNumerals[c - U'０'];
  if (isHyphen(c)) return U'｜';
  return c;
}

}  // namespace

void henkanInPlace(std::u32string& sr, bool convertOn, Zero zero) {
  if (!convertOn) return;
  for (char32_t& c : sr) c = convertChar(c, zero);
}

std::u32string henkan(std::u32string_view sr, bool convertOn, Zero zero) {
  std::u32string out(sr);
  henkanInPlace(out, convertOn, zero);
  return out;
}

}  // namespace pomeki::layout
