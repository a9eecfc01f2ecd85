/*
 * Builds the card from the list box's current text and draws it in the preview. kosin clears the
 * preview and the message, then makes the window's card from the current addressee and the list's
 * sender line. It then either shows why the card was refused or draws it. redrawPreview draws the
 * card already made again without rebuilding it, and drawPreview places it by the adjustment
 * boxes' text over the sheet's edges.
 */
#include "card/card_pipeline.h"
#include "card/print_plan.h"
#include "formats/address_file.h"
#include "session/commands.h"

namespace pomeki::card {

namespace {

// The addressee the list box's current text is: the selected entry's book entry as the list
// shows it, or the text as typed (a five-field line, or a book entry's text edited since).
address::Addressee currentAddressee(Window& window, const std::u32string& text) {
  const OpenBook* book = window.openBook();
  const long long selected = window.selectedIndex();
  // The book's own entry is used only when a book is open and the selection is an addressee entry
  // within the list; otherwise the text is read as typed.
  if (book == nullptr || selected < static_cast<long long>(address::kFirstAddresseeEntry) ||
      static_cast<std::size_t>(selected) >= window.entryCount()) {
    return {text};
  }
  const address::ListEntry& entry = window.listEntries()[static_cast<std::size_t>(selected)];
  // Text edited since the entry was selected no longer matches it, so the edit wins over the book
  // entry.
  if (text != entry.text) return {text};
  return address::addresseeOf(entry, &book->book, nullptr);
}

}  // namespace

void drawPreview(Window& window, const address::CurrentCard& card) {
  layout::DrawingSurface& preview = window.preview();
  const PrintArea area = window.printArea();
  // The offsets come from the boxes' text as it stands, so a preview drawn after typing shows the
  // new position.
  const layout::Target target =
      previewTarget(window.text(TextBox::Right), window.text(TextBox::Down), area);
  drawSheetEdges(preview, target.bai, area);
  drawCard(preview, card, window.fontChoice(), window.option(Option::SenderOn), target,
           Sheet::Preview);
}

void redrawPreview(Window& window) {
  if (window.card().refused) return;  // the preview stays blank
  window.preview().Cls();
  drawPreview(window, window.card());
}

CardOutcome kosin(Window& window) {
  layout::DrawingSurface& preview = window.preview();
  preview.Cls();
  // Cleared first so that an earlier refusal does not stay once a card is made.
  window.setMessage(U"");

  const std::u32string text = window.currentText();
  // A list too short to have a sender entry gives an empty sender line.
  const std::u32string senderLine = window.entryCount() > address::kSenderEntry
                                        ? window.entryText(address::kSenderEntry)
                                        : std::u32string();
  const CardOutcome outcome =
      makeCard(currentAddressee(window, text), senderLine, window.option(Option::ConvertOn),
               window.card(), window.zero());
  // A refused card leaves the preview as cleared above, blank.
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
