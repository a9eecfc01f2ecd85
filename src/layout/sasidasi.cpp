#include <cmath>

#include "layout/card_face.h"
#include "layout/card_text.h"
#include "layout/character_runs.h"
#include "layout/postcode.h"

namespace pomeki::layout {

void sasidasi(DrawingSurface& ob, const address::AddressEntry& sender, const FontChoice& font,
              bool senderOn, const Target& target) {
  if (!senderOn) return;
  const auto [bai, dx, dy] = target;
  const double chosen = font.size;
  const std::u32string_view typeface = font.name;
  const double addressFf = std::floor(0.82 * chosen);
  const double nameFf = std::floor(1.18 * chosen);

  tategaki(ob, sender.address1, bai, dx + 33, dy + 50, addressFf, typeface, font.bold);
  tategaki(ob, detail::alignedAddress2(sender.address1, sender.address2), bai, dx + 28, dy + 50,
           addressFf, typeface, font.bold);
  // Both name columns are six rows long and end on the same row; the second is drawn even
  // when empty.
  tategaki(ob, Pieces(detail::kSixBlanks, sender.name1).tail(6), bai, dx + 18, dy + 65, nameFf,
           typeface, font.bold);
  tategaki(ob, Pieces(detail::kSixBlanks, sender.name2).tail(6), bai, dx + 10, dy + 65, nameFf,
           typeface, font.bold);
  yokogaki(ob, postcodeDigits(sender.postcode), bai, dx + 2.5, dy + 125, 7, 1.2, kPGothic,
           font.bold);
}

}  // namespace pomeki::layout
