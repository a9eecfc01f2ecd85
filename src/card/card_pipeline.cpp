/*
 * Turns an addressee and a sender into a card and places it on paper or on the preview. makeCard
 * fills the reused CurrentCard from either a book entry or a five-field line, converting the
 * street lines as convertOn and zero say. paperTarget and previewTarget give the scale and offsets
 * that drawCard draws at, and drawSheetEdges frames the preview underneath. adjustmentForOffset
 * undoes paperTarget's offset, so a wanted paper shift can be written back as an adjustment.
 */
#include "card/card_pipeline.h"

#include "layout/card_face.h"
#include "layout/henkan.h"
#include "layout/units.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace units = layout::units;

namespace {

void convertAddressLines(address::AddressEntry& entry, bool convertOn, layout::Zero zero) {
  layout::henkanInPlace(entry.address1, convertOn, zero);
  layout::henkanInPlace(entry.address2, convertOn, zero);
}

}  // namespace

CardOutcome makeCard(const address::Addressee& addressee, std::u32string_view senderLine,
                     bool convertOn, address::CurrentCard& card, layout::Zero zero) {
  // Set first so every early return leaves the card marked refused; it is cleared only once both
  // blocks are filled.
  card.refused = true;
  if (addressee.entry != nullptr) {
    // Emptied so the line fields of an earlier five-field card do not linger beside the book
    // fields.
    for (std::u32string* field :
         {&card.addressee.name1, &card.addressee.name2, &card.addressee.postcode,
          &card.addressee.address1, &card.addressee.address2}) {
      field->clear();
    }
    address::readBookAddressee(*addressee.entry, card.book);
    // Taken before the conversion, so typedAddress keeps the address as written, with street and
    // building joined by an ideographic space.
    card.typedAddress = card.book.address;
    if (!card.book.building.empty()) {
      card.typedAddress += U'　';
      card.typedAddress += card.book.building;
    }
    // The street follows the conversion; the building is set as written.
    layout::henkanInPlace(card.book.address, convertOn, zero);
  } else {
    if (address::splitEntry(addressee.line, card.addressee) ==
        address::SplitOutcome::TooManyFields) {
      return CardOutcome::AddresseeRefused;
    }
    card.book.present = false;
    // Here the two lines are joined with no separator, again before the conversion.
    card.typedAddress = card.addressee.address1;
    card.typedAddress += card.addressee.address2;
    convertAddressLines(card.addressee, convertOn, zero);
  }
  // Reset so an earlier card's book sender is not drawn when this card's sender comes from the
  // line.
  card.bookSender.present = false;
  if (addressee.sender != nullptr) {
    address::readBookSender(*addressee.sender, card.bookSender);
    // As the addressee's: the street follows the conversion, the building is set as written.
    layout::henkanInPlace(card.bookSender.address, convertOn, zero);
  } else {
    if (address::splitEntry(senderLine, card.sender) == address::SplitOutcome::TooManyFields) {
      return CardOutcome::SenderRefused;
    }
    convertAddressLines(card.sender, convertOn, zero);
  }
  card.refused = false;
  return CardOutcome::Made;
}

layout::Target paperTarget(std::u32string_view right, std::u32string_view down) {
  return {units::kPrinterTwipsPerLayoutMm, text::readNumber(right) - units::kOriginAllowanceMm,
          text::readNumber(down) - units::kOriginAllowanceMm};
}

layout::Target previewTarget(std::u32string_view right, std::u32string_view down,
                             const PrintArea& area) {
  // Paper millimetres per millimetre of adjustment.
  constexpr double kScale = units::kPrinterTwipsPerLayoutMm / units::kTwipsPerPaperMm;
  return {units::kPreviewTwipsPerLayoutMm,
          area.originLeft - kFileOriginMm + text::readNumber(right) * kScale,
          area.originTop - kFileOriginMm + text::readNumber(down) * kScale};
}

void drawSheetEdges(layout::DrawingSurface& ob, double bai, const PrintArea& area) {
  constexpr layout::Rgb kFaint{200, 200, 200};
  auto rectangle = [&](const MmBox& box) {
    ob.Line(box.left * bai, box.top * bai, box.right * bai, box.top * bai, kFaint);
    ob.Line(box.right * bai, box.top * bai, box.right * bai, box.bottom * bai, kFaint);
    ob.Line(box.right * bai, box.bottom * bai, box.left * bai, box.bottom * bai, kFaint);
    ob.Line(box.left * bai, box.bottom * bai, box.left * bai, box.top * bai, kFaint);
  };
  const MmBox card;
  rectangle(card);
  const MmBox& p = area.printable;
  // The printable area is drawn only when at least one side differs, so an area covering the whole
  // card does not draw the same outline twice.
  if (p.left != card.left || p.top != card.top || p.right != card.right ||
      p.bottom != card.bottom) {
    rectangle(p);
  }
}

// paperTarget given this adjustment yields an offset of offsetMm again, because one adds
// kOriginAllowanceMm and the other takes it off.
double adjustmentForOffset(double offsetMm) { return offsetMm + units::kOriginAllowanceMm; }

void drawCard(layout::DrawingSurface& ob, const address::CurrentCard& card,
              const layout::FontChoice& font, bool senderOn, const layout::Target& target,
              Sheet sheet) {
  auto addressee = [&] {
    if (card.book.present) {
      layout::atenaBook(ob, card.book, font, senderOn, target);
    } else {
      layout::atena(ob, card.addressee, font, target);
    }
  };
  auto sender = [&] {
    if (card.bookSender.present) {
      layout::sasidasiBook(ob, card.bookSender, font, senderOn, target);
    } else {
      layout::sasidasi(ob, card.sender, font, senderOn, target);
    }
  };
  if (sheet == Sheet::Paper) {
    addressee();
    sender();
    return;
  }
  // On the preview the sender is drawn first so the addressee overlaps it, and the guide frame,
  // given only the scale, is drawn last on top of both.
  sender();
  addressee();
  layout::yubinwaku(ob, target.bai);
}

}  // namespace pomeki::card
