#include <algorithm>
#include <cmath>

#include "layout/card_face.h"
#include "layout/card_text.h"
#include "layout/character_runs.h"
#include "layout/postcode.h"

namespace pomeki::layout {

namespace {

// Layout millimetres: the top of the sender's address columns (the first cell starts one step
// lower) and the top of the sender's postcode boxes, which the columns must stay above.
constexpr double kSenderAddressTop = 50;
constexpr double kSenderBoxesTop = 124;

}  // namespace

double senderAddressSize(double size, std::size_t length1, std::size_t length2) {
  // The rows the two columns take: the second line ends one row below the first, or higher
  // when it is more than twenty characters shorter.
  const std::size_t tail2 = std::min(length1 + 1, detail::kTwentyBlanks.size() + length2);
  const std::size_t rows = std::max(length1, length2 > 0 ? tail2 : 0);
  // The last cell ends (rows + 1) steps of half the size below the top.
  const double largest = 2 * (kSenderBoxesTop - kSenderAddressTop) / static_cast<double>(rows + 1);
  return std::min(size, largest);
}

void sasidasi(DrawingSurface& ob, const address::AddressEntry& sender, const FontChoice& font,
              bool senderOn, const Target& target) {
  if (!senderOn) return;
  const auto [bai, dx, dy] = target;
  const double chosen = font.size;
  const std::u32string_view typeface = font.name;
  const double addressFf =
      senderAddressSize(std::floor(0.82 * chosen), sender.address1.size(), sender.address2.size());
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
