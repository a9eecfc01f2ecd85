#include "ui/book_card.h"

#include "card/card_pipeline.h"
#include "formats/address_file.h"
#include "formats/book_convert.h"

namespace pomeki::ui {

void drawBookCard(layout::DrawingSurface& surface, const address::AddressBook& book,
                  std::size_t place, const card::PrintSettings& settings,
                  const card::PrintArea& area) {
  surface.Cls();
  if (place >= book.entries.size()) return;
  const address::BookEntry& entry = book.entries[place];
  // A sender's card has its own sender block and no addressee yet; an addressee's card, which
  // needs an address, the entry's own fields and its sender's.
  address::Addressee addressee{{}, nullptr, &entry};
  if (!entry.isSender()) {
    if (!addressbook::hasPostalAddress(address::contactFromEntry(entry, book))) return;
    addressee = {{}, &entry, book.senderOf(entry)};
  }
  address::CurrentCard made;
  if (card::makeCard(addressee, {}, settings.convertOn, made, settings.zero) !=
      card::CardOutcome::Made) {
    return;
  }
  const layout::Target target = card::previewTarget(settings.right, settings.down, area);
  card::drawSheetEdges(surface, target.bai, area);
  card::drawCard(surface, made, settings.font, settings.senderOn, target, card::Sheet::Preview);
}

}  // namespace pomeki::ui
