#include "card/card_pipeline.h"

#include "card/commands.h"
#include "layout/card_face.h"
#include "layout/henkan.h"
#include "layout/units.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace units = layout::units;

namespace {

void convertAddressLines(address::AddressEntry& entry, bool convertOn) {
  layout::henkanInPlace(entry.address1, convertOn);
  layout::henkanInPlace(entry.address2, convertOn);
}

}  // namespace

CardOutcome makeCard(std::u32string_view addresseeLine, std::u32string_view senderLine,
                     bool convertOn, address::CurrentCard& card) {
  card.refused = true;
  if (address::splitEntry(addresseeLine, card.addressee) == address::SplitOutcome::TooManyFields) {
    return CardOutcome::AddresseeRefused;
  }
  convertAddressLines(card.addressee, convertOn);
  if (address::splitEntry(senderLine, card.sender) == address::SplitOutcome::TooManyFields) {
    return CardOutcome::SenderRefused;
  }
  convertAddressLines(card.sender, convertOn);
  card.refused = false;
  return CardOutcome::Made;
}

layout::Target previewTarget() { return {units::kPreviewTwipsPerLayoutMm, 0, 0}; }

layout::Target paperTarget(std::u32string_view right, std::u32string_view down) {
  return {units::kPrinterTwipsPerLayoutMm, text::readNumber(right) - units::kOriginAllowanceMm,
          text::readNumber(down) - units::kOriginAllowanceMm};
}

double adjustmentForOffset(double offsetMm) { return offsetMm + units::kOriginAllowanceMm; }

void drawCard(layout::DrawingSurface& ob, const address::CurrentCard& card,
              const layout::FontChoice& font, bool senderOn, const layout::Target& target,
              Sheet sheet) {
  if (sheet == Sheet::Paper) {
    layout::atena(ob, card.addressee, font, target);
    layout::sasidasi(ob, card.sender, font, senderOn, target);
    return;
  }
  layout::sasidasi(ob, card.sender, font, senderOn, target);
  layout::atena(ob, card.addressee, font, target);
  layout::yubinwaku(ob, target.bai);
}

}  // namespace pomeki::card
