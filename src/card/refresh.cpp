#include "card/commands.h"
#include "layout/card_face.h"
#include "layout/henkan.h"

namespace pomeki::card {

namespace {

void convertAddressLines(address::AddressEntry& entry, bool convertOn) {
  layout::henkanInPlace(entry.address1, convertOn);
  layout::henkanInPlace(entry.address2, convertOn);
}

}  // namespace

RefreshOutcome kosin(Window& window) {
  layout::DrawingSurface& preview = window.preview();
  preview.Cls();
  window.setMessage(U"");
  address::CurrentCard& card = window.card();

  // A refused split leaves that person of the card as it was.
  if (address::splitEntry(window.currentText(), card.addressee) ==
      address::SplitOutcome::TooManyFields) {
    window.setMessage(kTooManyFields);
    return RefreshOutcome::AddresseeRefused;
  }
  convertAddressLines(card.addressee, window.option(kConvertOn));

  const std::u32string senderLine =
      window.entryCount() >= 2 ? window.entryText(1) : std::u32string();
  if (address::splitEntry(senderLine, card.sender) == address::SplitOutcome::TooManyFields) {
    window.setMessage(kSenderTooManyFields);
    return RefreshOutcome::SenderRefused;
  }
  convertAddressLines(card.sender, window.option(kConvertOn));

  // The sender first and the addressee over it where they overlap; the guide frame over both.
  const layout::FontChoice font = window.fontChoice();
  layout::sasidasi(preview, card.sender, font, window.option(kSenderOn), kPreviewBai, 0, 0);
  layout::atena(preview, card.addressee, font, kPreviewBai, 0, 0);
  layout::yubinwaku(preview, kPreviewBai);
  return RefreshOutcome::Drawn;
}

}  // namespace pomeki::card
