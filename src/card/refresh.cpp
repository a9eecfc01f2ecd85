/*
 * Builds the card for the list box's current text and draws it in the preview. kosin clears the
 * preview and the message, then has makeCard build the card. It passes the text, the selected
 * addressee's sender line and, when the text is still the book's, that entry and its sender. It
 * then shows a message for a refused field count, or draws the card. redrawPreview only draws
 * again a card already made.
 */
#include "address/address_file.h"
#include "card/card_pipeline.h"
#include "card/commands.h"
#include "card/print_plan.h"

namespace pomeki::card {

namespace {

// The entry of the open book the list box's current text is, as the list shows it; nullptr for
// a text edited since, or a list that is no book.
const address::BookEntry* currentBookEntry(Window& window) {
  const OpenBook* book = window.openBook();
  const long long selected = window.selectedIndex();
  // An index below the first addressee entry, an index past the list's end, or a current text that
  // differs from the list's text at that index all mean the text is not that book entry.
  if (book == nullptr || selected < static_cast<long long>(address::kFirstAddresseeEntry) ||
      static_cast<std::size_t>(selected) >= window.entryCount() ||
      window.currentText() != window.listEntries()[static_cast<std::size_t>(selected)]) {
    return nullptr;
  }
  return bookEntryOf(&book->book, &book->places, selectedAddressee(window));
}

}  // namespace

void drawPreview(Window& window, const address::CurrentCard& card) {
  layout::DrawingSurface& preview = window.preview();
  const PrintArea area = window.printArea();
  const layout::Target target =
      previewTarget(window.text(TextBox::Right), window.text(TextBox::Down), area);
  drawSheetEdges(preview, target.bai, area);
  drawCard(preview, card, window.fontChoice(), window.option(Option::SenderOn), target,
           Sheet::Preview);
}

void redrawPreview(Window& window) {
  if (window.card().refused) return;  // the preview stays blank
  // Cleared first so that the new drawing does not land on the previous one.
  window.preview().Cls();
  drawPreview(window, window.card());
}

CardOutcome kosin(Window& window) {
  layout::DrawingSurface& preview = window.preview();
  preview.Cls();
  window.setMessage(U"");

  const std::u32string senderLine = senderLineOf(window, selectedAddressee(window));
  const address::BookEntry* entry = currentBookEntry(window);
  // The sender is looked up only when an entry was found; otherwise makeCard gets nullptr for both
  // the entry and its sender.
  const CardOutcome outcome = makeCard(
      window.currentText(), senderLine, window.option(Option::ConvertOn), window.card(),
      window.zero(), entry, entry != nullptr ? window.openBook()->book.senderOf(*entry) : nullptr);
  switch (outcome) {
    case CardOutcome::AddresseeRefused:
      window.setMessage(kTooManyFields);
      break;
    case CardOutcome::SenderRefused:
      window.setMessage(kSenderTooManyFields);
      break;
    case CardOutcome::Made:
      drawPreview(window, window.card());
      break;
  }
  return outcome;
}

}  // namespace pomeki::card
