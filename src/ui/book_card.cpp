#include "ui/book_card.h"

#include "address/address_file.h"
#include "address/book_convert.h"
#include "card/card_pipeline.h"

namespace pomeki::ui {

void drawBookCard(layout::DrawingSurface& surface, const address::AddressBook& book,
                  std::size_t place, const card::PrintSettings& settings,
                  const card::PrintArea& area) {
  surface.Cls();
  if (place >= book.entries.size()) return;
  std::u32string addressee;
  std::u32string sender;
  const address::BookEntry* entry = nullptr;  // the addressee's own fields, set as it prints
  if (book.entries[place].isSender()) {
    // A sender's card: its own sender block, no addressee yet.
    address::AddressBook alone;
    alone.columns = book.columns;
    alone.yearColumns = book.yearColumns;
    alone.otherColumns = book.otherColumns;
    alone.entries = {book.entries[place]};
    sender = address::fiveFieldList(alone).entries.at(address::kSenderEntry);
  } else {
    addressbook::ImportedList list = address::fiveFieldList(book, {place});
    if (list.entries.size() <= address::kFirstAddresseeEntry) return;  // no address: no card
    addressee = std::move(list.entries[address::kFirstAddresseeEntry]);
    const bool own = !list.senders.empty() && !list.senders.front().empty();
    sender = own ? std::move(list.senders.front()) : std::move(list.entries[address::kSenderEntry]);
    entry = &book.entries[place];
  }
  address::CurrentCard made;
  // A sender's card has its own sender block, an addressee's that of its sender.
  if (card::makeCard(addressee, sender, settings.convertOn, made, settings.zero, entry,
                     book.senderOf(book.entries[place])) != card::CardOutcome::Made) {
    return;
  }
  const layout::Target target = card::previewTarget(settings.right, settings.down, area);
  card::drawSheetEdges(surface, target.bai, area);
  card::drawCard(surface, made, settings.font, settings.senderOn, target, card::Sheet::Preview);
}

}  // namespace pomeki::ui
