#pragma once

#include <cstddef>

#include "book/book_entry.h"
#include "card/print_plan.h"
#include "card/sheet_fit.h"
#include "layout/drawing_surface.h"

namespace pomeki::ui {

// Draws the card of the book's entry at `place` as it prints, on a surface at the preview's
// scale: the entry's own fields with its sender's, through the card pipeline the main window's
// preview uses. The one place the address book editor draws a card.
void drawBookCard(layout::DrawingSurface& surface, const address::AddressBook& book,
                  std::size_t place, const card::PrintSettings& settings,
                  const card::PrintArea& area);

}  // namespace pomeki::ui
