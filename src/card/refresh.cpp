#include "card/card_pipeline.h"
#include "card/commands.h"

namespace pomeki::card {

CardOutcome kosin(Window& window) {
  layout::DrawingSurface& preview = window.preview();
  preview.Cls();
  window.setMessage(U"");

  const std::u32string senderLine =
      window.entryCount() >= 2 ? window.entryText(1) : std::u32string();
  const CardOutcome outcome = makeCard(window.currentText(), senderLine,
                                       window.option(Option::ConvertOn), window.card());
  switch (outcome) {
    case CardOutcome::AddresseeRefused:
      window.setMessage(kTooManyFields);
      break;
    case CardOutcome::SenderRefused:
      window.setMessage(kSenderTooManyFields);
      break;
    case CardOutcome::Made:
      drawCard(preview, window.card(), window.fontChoice(), window.option(Option::SenderOn),
               previewTarget(), Sheet::Preview);
      break;
  }
  return outcome;
}

}  // namespace pomeki::card
