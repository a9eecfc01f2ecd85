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
