#include <cmath>

#include "layout/card_face.h"
#include "layout/card_text.h"
#include "layout/character_runs.h"
#include "layout/postcode.h"

namespace pomeki::layout {

double addressSize(double chosenSize, std::size_t length1, std::size_t length2) {
  struct Rule {
    std::size_t length1;
    std::size_t length2;
    double size;
  };
  // Applied in order: a later rule that holds overrides an earlier one.
  static constexpr Rule kRules[] = {{19, 16, 11}, {21, 18, 10}, {23, 20, 9},
                                    {25, 22, 8},  {27, 24, 7},  {28, 26, 6}};
  double size = chosenSize;
  // Example: with length1 22 and length2 10, rules {19,16} and {21,18} hold and {23,20} does not,
  // so the size is 10. With shorter lines than every rule, the chosen size is kept.
  for (const Rule& rule : kRules) {
    if (length1 >= rule.length1 || length2 >= rule.length2) size = rule.size;
  }
  return size;
}

void atena(DrawingSurface& ob, const address::AddressEntry& addressee, const FontChoice& font,
           const Target& target) {
  const auto [bai, dx, dy] = target;
  const double chosen = font.size;
  const std::u32string_view typeface = font.name;
  const double addressFf =
      addressSize(chosen, addressee.address1.size(), addressee.address2.size());
  // A chosen size of 10 gives a name size of 16.
  const double nameFf = std::floor(1.64 * chosen);

  tategaki(ob, addressee.address1, bai, dx + 85, dy + 20, addressFf, typeface, font.bold);
  tategaki(ob, detail::alignedAddress2(addressee.address1, addressee.address2), bai, dx + 75,
           dy + 20, addressFf, typeface, font.bold);

  static constexpr std::u32string_view kHonorific = U"　様";
  tategaki(ob, Pieces(addressee.name1, kHonorific), bai, dx + 55, dy + 25, nameFf, typeface,
           font.bold);
  if (!addressee.name2.empty()) {
    // Both name columns end with 様 on the same row.
    const Pieces second =
        Pieces(detail::kSixBlanks, addressee.name2, kHonorific).tail(addressee.name1.size() + 2);
    tategaki(ob, second, bai, dx + 45, dy + 25, nameFf, typeface, font.bold);
  }

  yokogaki(ob, postcodeDigits(addressee.postcode), bai, dx + 38, dy + 12, 10, 1.45, kPGothic,
           font.bold);
}

}  // namespace pomeki::layout
