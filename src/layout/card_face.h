#pragma once

#include <cstddef>
#include <string_view>

#include "book/book_addressee.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"
#include "layout/target.h"
#include "list/address_entry.h"

namespace pomeki::layout {

// The addressee: address lines at the right, the name column(s) ending in "様", the postcode
// digits in the top boxes, drawn at the target's scale and offsets.
void atena(DrawingSurface& ob, const address::AddressEntry& addressee, const FontChoice& font,
           const Target& target);

// The addressee of an address-book entry, set from its own fields: the address at the right
// (the building in a column of its own, a third column before the size goes below the
// smallest), then the company, department and a long title, then the names centred on the
// card's centre line: given names top-aligned and spaced out to the longest, honorifics
// bottom-aligned, a short title above the first name; for an organisation its names with 御中.
// The name size shrinks until every column fits; senderOn keeps the names clear of the sender
// block. The postcode digits are set as atena sets them.
void atenaBook(DrawingSurface& ob, const address::BookAddressee& addressee, const FontChoice& font,
               bool senderOn, const Target& target);

// The size of the addressee's address lines: the chosen size, reduced for long lines.
double addressSize(double chosenSize, std::size_t length1, std::size_t length2);

// The size of the sender's address lines: `size`, or smaller when at that size the columns of
// lines of these lengths would reach down into the sender's postcode boxes; then the largest
// that keeps them above the boxes.
double senderAddressSize(double size, std::size_t length1, std::size_t length2);

// The rows of each of the five-field sender's two name columns: a longer name loses its first
// characters.
inline constexpr std::size_t kSenderNameRows = 6;

// Whether sasidasi leaves out some of the name's characters other than blanks.
bool senderNameCut(std::u32string_view name);

// The sender block in the lower left; nothing at all when senderOn is false.
void sasidasi(DrawingSurface& ob, const address::AddressEntry& sender, const FontChoice& font,
              bool senderOn, const Target& target);

// The sender block of a book's sender entry, set from its own fields: the address and the
// postcode as sasidasi sets them, and in the room of sasidasi's name columns the whole names,
// right to left, the first name's family and given name and each joint name beside it, given
// names ending on the block's last row, aligned and spaced out to the longest, a joint name of
// the first name's family with its given name alone; for a person with a company, the company
// and department in smaller columns right of the names; for an organisation its company and
// department as the names. No honorific. The names shrink until every column fits the room.
void sasidasiBook(DrawingSurface& ob, const address::BookSender& sender, const FontChoice& font,
                  bool senderOn, const Target& target);

// The red guide frame of the postcard: postcode boxes, corner rectangle and circle. Never
// printed; it takes no offsets.
void yubinwaku(DrawingSurface& ob, double bai);

}  // namespace pomeki::layout
