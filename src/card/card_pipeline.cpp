#include "card/card_pipeline.h"

#include "card/commands.h"
#include "layout/card_face.h"
#include "text/numbers.h"
#include "layout/henkan.h"

namespace pomeki::card {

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

layout::Target paperTarget(std::u32string_view right, std::u32string_view down) {
  return {kPrinterBai, text::readNumber(right) - 4, text::readNumber(down) - 4};
}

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
