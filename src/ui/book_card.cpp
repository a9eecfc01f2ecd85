#include "ui/book_card.h"

#include <QPainter>
#include <algorithm>

#include "address/address_file.h"
#include "address/book_convert.h"
#include "card/card_pipeline.h"
#include "layout/units.h"

namespace pomeki::ui {

namespace {
// The main window's preview panel, in twips: the card and the margin around it.
constexpr double kPanelWidth = 4000;
constexpr double kPanelHeight = 5880;
}  // namespace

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

CardPreview::CardPreview(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 295);
}

void CardPreview::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  const double scale = std::min(width() / kPanelWidth, height() / kPanelHeight);
  painter.translate((width() - kPanelWidth * scale) / 2, 0);
  painter.scale(scale, scale);
  paint::PainterSurface surface(painter, fonts_);
  drawn_.replay(surface);
  surface.finish();
}

}  // namespace pomeki::ui
