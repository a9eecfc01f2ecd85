#pragma once

#include <string_view>

#include "book/book_entry.h"
#include "card/sheet_fit.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"
#include "layout/henkan.h"
#include "layout/target.h"
#include "list/address_entry.h"
#include "list/addressee.h"

namespace pomeki::card {

enum class CardOutcome { Made, AddresseeRefused, SenderRefused };

// Makes the card of an addressee and the sender's entry text. A five-field addressee's line is
// split and its address lines converted to kanji numerals when convertOn; a book addressee's
// entry sets its own fields, its address converted likewise, and nothing is split. The sender
// block sets the addressee's sender entry when it has one, else the sender line's five fields.
// A refused addressee line leaves the whole card as it was; a refused sender line leaves the
// sender as it was, with the addressee already replaced; either way the card is marked refused.
// The card's storage is reused, so a refresh allocates nothing once the card has grown. `zero`
// is how the conversion writes zero.
CardOutcome makeCard(const address::Addressee& addressee, std::u32string_view senderLine,
                     bool convertOn, address::CurrentCard& card,
                     layout::Zero zero = layout::Zero::Circle);

// The same for a five-field addressee line.
inline CardOutcome makeCard(std::u32string_view addresseeLine, std::u32string_view senderLine,
                            bool convertOn, address::CurrentCard& card,
                            layout::Zero zero = layout::Zero::Circle) {
  return makeCard(address::Addressee{addresseeLine}, senderLine, convertOn, card, zero);
}

// What a card is drawn for: the preview shows the sender, the addressee over it and the guide
// frame over both; paper gets the addressee, then the sender, and never the guide frame.
enum class Sheet { Preview, Paper };

// Where a card goes on the preview to show where it lands on the card: the preview's scale,
// moved as far on the card as the adjustments (as typed) and the printer's origin move it on
// paper, compared with a sheet whose printing origin is kFileOriginMm in (where the design puts
// it: a PDF file at adjustments 0 and 0 is the preview).
layout::Target previewTarget(std::u32string_view right, std::u32string_view down,
                             const PrintArea& area);

// Faintly, the postcard's outline and, where it differs from it, the printable area, at a
// scale of bai device units per millimetre of the card. Drawn under a preview's card.
void drawSheetEdges(layout::DrawingSurface& ob, double bai, const PrintArea& area);

// Where a card goes on paper: the printer's scale, and the print adjustments (layout
// millimetres, as typed in the right and down boxes) less the origin allowance.
layout::Target paperTarget(std::u32string_view right, std::u32string_view down);

// The adjustment, as typed in the right or down box, that moves a card by `offsetMm` on paper:
// the inverse of paperTarget's offsets.
double adjustmentForOffset(double offsetMm);

// Draws a card on a surface at the target's scale and offsets (the guide frame ignores the
// offsets). senderOn leaves the sender block in or out.
void drawCard(layout::DrawingSurface& ob, const address::CurrentCard& card,
              const layout::FontChoice& font, bool senderOn, const layout::Target& target,
              Sheet sheet);

}  // namespace pomeki::card
