#include <algorithm>
#include <cmath>

#include "layout/card_face.h"
#include "layout/card_text.h"
#include "layout/character_runs.h"
#include "layout/name_columns.h"
#include "layout/postcode.h"

namespace pomeki::layout {

namespace {

using detail::cells;
using detail::NameColumn;

// Layout millimetres: the top of the sender's address columns (the first cell starts one step
// lower) and the top of the sender's postcode boxes, which the columns must stay above.
constexpr double kSenderAddressTop = 50;
constexpr double kSenderBoxesTop = 124;
// The sender's name columns hang from kSenderNameTop, the first one's left edge at kSenderNameX;
// a book's sender's names keep kNamesAboveBoxes clear of the boxes and no column of them starts
// left of kSenderLeft.
constexpr double kSenderNameTop = 65;
constexpr double kSenderNameX = 18;
constexpr double kNamesAboveBoxes = 2;
constexpr double kSenderLeft = 3;

// The sender's address columns: the first line, and the second ending a step below it.
void setSenderAddress(DrawingSurface& ob, std::u32string_view address1,
                      std::u32string_view address2, const FontChoice& font, const Target& target) {
  const auto [bai, dx, dy] = target;
  const double addressFf =
      senderAddressSize(std::floor(0.82 * font.size), address1.size(), address2.size());
  tategaki(ob, address1, bai, dx + 33, dy + kSenderAddressTop, addressFf, font.name, font.bold);
  tategaki(ob, detail::alignedAddress2(address1, address2), bai, dx + 28, dy + kSenderAddressTop,
           addressFf, font.name, font.bold);
}

void setSenderPostcode(DrawingSurface& ob, std::u32string_view postcode, const FontChoice& font,
                       const Target& target) {
  yokogaki(ob, postcodeDigits(postcode), target.bai, target.dx + 2.5, target.dy + 125, 7, 1.2,
           kPGothic, font.bold);
}

constexpr std::size_t kMaxNames = 1 + address::kJointNames;
using Runs = detail::Runs<2 * kMaxNames + 2>;

// The columns of a book's sender: its names, or for an organisation its company and department
// as names; for a person, the company and department in smaller columns beside the names.
struct SenderColumns {
  std::array<NameColumn, kMaxNames> names{};
  std::size_t nameCount = 0;
  bool organisation = false;
  std::array<std::u32string_view, 2> org{};
  std::size_t orgCount = 0;
};

SenderColumns senderColumnsOf(const address::BookSender& s) {
  SenderColumns out;
  out.organisation =
      (s.fromOrganisation || s.nameCount == 0) && !(s.company.empty() && s.department.empty());
  for (std::u32string_view text :
       {std::u32string_view(s.company), std::u32string_view(s.department)}) {
    if (text.empty()) continue;
    if (out.organisation) {
      out.names[out.nameCount++].given = text;
    } else {
      out.org[out.orgCount++] = text;
    }
  }
  if (out.organisation) return out;
  for (std::size_t i = 0; i < s.nameCount; ++i) {
    out.names[out.nameCount++] = detail::nameColumnOf(s.names[i], s.names[0], i > 0);
  }
  return out;
}

// The room of the names: from `top` to `bottom` and from `left` to `right`.
struct NameRoom {
  double top = 0;
  double bottom = 0;
  double left = 0;
  double right = 0;
};

// Sets the columns at name size `ff` in the room, right to left: the organisation's at the
// smaller size hanging from the top, then the names, their given names ending at the bottom,
// aligned and spaced out to the longest, each family name above its given name. False when a
// column does not fit the room.
bool setSenderNames(const SenderColumns& columns, double ff, double chosen, const NameRoom& room,
                    Runs& runs) {
  const double step = 0.5 * ff;
  const double gap = detail::nameColumnGap(step);
  const double orgFf = detail::organisationSize(ff, chosen);
  const double orgStep = 0.5 * orgFf;
  bool fits = true;

  double x = room.right;
  for (std::size_t i = 0; i < columns.orgCount; ++i) {
    x -= orgStep;
    runs.add(columns.org[i], x, room.top, orgFf);
    if (room.top + cells(columns.org[i].size(), orgFf) > room.bottom) fits = false;
    x -= i + 1 == columns.orgCount ? detail::kGroupGap : gap;
  }

  const detail::NameLengths longest = detail::longestOf(columns.names.data(), columns.nameCount);
  const double familyGap = longest.family > 0 ? 0.5 * step : 0;
  const double givenTop = room.bottom - cells(longest.given, ff);
  if (givenTop - familyGap - cells(longest.family, ff) < room.top) fits = false;
  for (std::size_t i = 0; i < columns.nameCount; ++i) {
    const NameColumn& c = columns.names[i];
    if (i > 0) x -= gap;
    x -= step;
    runs.add(c.family, x, givenTop - familyGap - cells(c.family.size(), ff), ff);
    const double advance =
        columns.organisation ? step : detail::givenAdvance(c.given.size(), longest.given, step);
    runs.add(c.given, x, givenTop, ff, advance);
  }
  if (x < room.left) fits = false;
  return fits;
}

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

bool senderNameCut(std::u32string_view name) {
  if (name.size() <= kSenderNameRows) return false;
  const std::u32string_view lost = name.substr(0, name.size() - kSenderNameRows);
  return lost.find_first_not_of(U" 　") != std::u32string_view::npos;
}

void sasidasi(DrawingSurface& ob, const address::AddressEntry& sender, const FontChoice& font,
              bool senderOn, const Target& target) {
  if (!senderOn) return;
  const auto [bai, dx, dy] = target;
  const double chosen = font.size;
  const std::u32string_view typeface = font.name;
  const double nameFf = std::floor(1.18 * chosen);

  setSenderAddress(ob, sender.address1, sender.address2, font, target);
  // Both name columns are six rows long and end on the same row; the second is drawn even
  // when empty.
  tategaki(ob, Pieces(detail::kSixBlanks, sender.name1).tail(kSenderNameRows), bai,
           dx + kSenderNameX, dy + kSenderNameTop, nameFf, typeface, font.bold);
  tategaki(ob, Pieces(detail::kSixBlanks, sender.name2).tail(kSenderNameRows), bai, dx + 10,
           dy + kSenderNameTop, nameFf, typeface, font.bold);
  setSenderPostcode(ob, sender.postcode, font, target);
}

void sasidasiBook(DrawingSurface& ob, const address::BookSender& sender, const FontChoice& font,
                  bool senderOn, const Target& target) {
  if (!senderOn) return;
  const double chosen = font.size;
  setSenderAddress(ob, sender.address, sender.building, font, target);

  // The room of the five fields' name columns at the chosen size: six rows below the first,
  // from its right edge leftwards; clear of the postcode boxes at any size.
  const double nameFf = std::floor(1.18 * chosen);
  const double step = 0.5 * nameFf;
  const double bottom = std::min(kSenderNameTop + static_cast<double>(kSenderNameRows + 1) * step,
                                 kSenderBoxesTop - kNamesAboveBoxes);
  const NameRoom room{kSenderNameTop + step, bottom, kSenderLeft, kSenderNameX + step};
  const SenderColumns columns = senderColumnsOf(sender);
  // The largest size up to the five fields' at which every column fits, down to the smallest;
  // at the smallest the names are set whole even where they do not fit.
  constexpr double kLargest = 2 * (kSenderBoxesTop - kSenderNameTop);
  double ff = std::min(nameFf, kLargest);
  if (!(ff >= detail::kSmallestSize)) ff = detail::kSmallestSize;
  Runs runs;
  for (; ff >= detail::kSmallestSize; ff -= 1) {
    runs.count = 0;
    if (setSenderNames(columns, ff, chosen, room, runs)) break;
  }
  runs.draw(ob, font, target);
  setSenderPostcode(ob, sender.postcode, font, target);
}

}  // namespace pomeki::layout
