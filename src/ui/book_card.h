#pragma once

#include <QWidget>
#include <cstddef>

#include "address/book_entry.h"
#include "card/print_plan.h"
#include "card/sheet_fit.h"
#include "layout/drawing_surface.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::ui {

// Draws the card of the book's entry at `place` as it prints, on a surface at the preview's
// scale: the entry's own fields with its sender's, through the card pipeline the main window's
// preview uses. The one place the address book editor draws a card.
void drawBookCard(layout::DrawingSurface& surface, const address::AddressBook& book,
                  std::size_t place, const card::PrintSettings& settings,
                  const card::PrintArea& area);

// A large preview of a card: what is drawn is kept as operations and painted scaled to fit the
// widget, the card's whole height shown.
class CardPreview final : public QWidget {
  Q_OBJECT

 public:
  explicit CardPreview(QWidget* parent = nullptr);

  // Where the card is drawn before update() shows it.
  layout::RecordingSurface& surface() { return drawn_; }
  QSize sizeHint() const override { return {400, 590}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  layout::RecordingSurface drawn_;
  paint::FontCache fonts_;
};

}  // namespace pomeki::ui
