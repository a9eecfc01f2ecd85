// Reading arbitrary bytes as an address book of this program's own: never a crash; a refused
// file keeps nothing and names a line; a book read writes bytes that read back as the same
// book and write again byte for byte; its five-field form has a line for every addressee; each
// addressee's card, set from the entry's own fields, has finite coordinates and no character
// that did not come from the file or from the layout's own blanks and honorifics.
#include <cstdint>
#include <set>
#include <string>

#include "book/book_file.h"
#include "card/card_pipeline.h"
#include "formats/book_convert.h"
#include "fuzz_check.h"
#include "fuzz_recording.h"
#include "layout/henkan.h"
#include "layout/recording_surface.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const address::BookRead read = address::bookFromBytes(bytes);
  if (!read.ok()) {
    check(read.refusal->line >= 1);
    check(!read.refusal->text.empty());
    check(read.book.entries.empty() && read.book.columns.empty() && read.notes.empty());
    return 0;
  }
  const std::string written = address::bookBytes(read.book);
  const address::BookRead again = address::bookFromBytes(written);
  check(again.ok());
  check(again.book == read.book);
  check(address::bookBytes(again.book) == written);

  std::size_t addressees = 0;
  for (const auto& entry : read.book.entries) {
    check(entry.id > 0);
    if (!entry.isSender()) ++addressees;
  }
  const address::BookList list = address::fiveFieldList(read.book);
  check(list.entries.size() == list.report.addressees + 2);
  check(list.report.contacts == addressees);

  const std::u32string input = text::fromUtf8(bytes);
  std::set<char32_t> allowed(input.begin(), input.end());
  for (layout::Zero zero : {layout::Zero::Circle, layout::Zero::Kanji}) {
    const std::u32string converted = layout::henkan(input, true, zero);
    allowed.insert(converted.begin(), converted.end());
  }
  // The five-field sender line writes a comma of a field full-width.
  for (char32_t c : std::u32string_view(U"　様御中ご家族一同-｜，")) allowed.insert(c);
  address::CurrentCard card;
  layout::RecordingSurface surface;
  constexpr std::size_t kCardsChecked = 8;
  for (std::size_t i = 0;
       i + address::kFirstAddresseeEntry < list.entries.size() && i < kCardsChecked; ++i) {
    const address::Addressee addressee =
        address::addresseeOf(list.entries[i + address::kFirstAddresseeEntry], &read.book, nullptr);
    check(addressee.entry != nullptr && !addressee.entry->isSender());
    const address::BookEntry* sender = addressee.sender;
    const layout::Zero zero = i % 2 == 0 ? layout::Zero::Circle : layout::Zero::Kanji;
    if (card::makeCard(addressee, list.entries[address::kSenderEntry].text, true, card, zero) !=
        card::CardOutcome::Made) {
      continue;
    }
    check(card.book.present);
    check(card.bookSender.present == (sender != nullptr));
    surface.clear();
    const layout::FontChoice font{U"ＭＳ 明朝", i % 3 == 0 ? 10.5F : 12.0F, false};
    card::drawCard(surface, card, font, i % 2 == 0, {56, 0, 0}, card::Sheet::Paper);
    check(fuzz::everyCoordinateFinite(surface));
    surface.forEachGlyph([&](const layout::RecordingSurface::GlyphView& glyph) {
      check(glyph.text.size() == 1);
      check(allowed.count(glyph.text[0]) == 1);
    });
  }
  return 0;
}
