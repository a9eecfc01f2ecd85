// The entry split, the numeral conversion and the whole card layout, from arbitrary text:
// every coordinate is finite and nothing is drawn that did not come from the text or from the
// layout's own blanks and honorific.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "card/card_pipeline.h"
#include "fuzz_check.h"
#include "fuzz_recording.h"
#include "layout/henkan.h"
#include "layout/recording_surface.h"
#include "text/numbers.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const float fontSize = 0.5F * static_cast<float>(data[1] % 160);  // 0 to 79.5 points
  const std::u32string input =
      text::fromUtf8(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  // The first line is the list box's text, the rest the sender line; the adjustment boxes are
  // read from the same text as the window reads them.
  const std::size_t newline = input.find(U'\n');
  const std::u32string addresseeText = input.substr(0, newline);
  const std::u32string senderText =
      newline == std::u32string::npos ? std::u32string() : input.substr(newline + 1);
  const double dx = text::readNumber(senderText) - 4;
  const double dy = static_cast<double>(static_cast<std::int8_t>(data[2])) - 4;

  address::CurrentCard card;
  const card::CardOutcome outcome = card::makeCard(addresseeText, senderText, flags & 1, card);
  check(outcome != card::CardOutcome::AddresseeRefused ||
        card.addressee == address::AddressEntry{});
  const layout::FontChoice font{U"ＭＳ 明朝", fontSize, (flags & 2) != 0};

  // A refused line leaves its person empty here, and an empty person is still laid out.
  layout::RecordingSurface surface;
  const layout::Target target{(flags & 4) ? 56.0 : 40.0, dx, dy};
  card::drawCard(surface, card, font, (flags & 8) != 0, target,
                 (flags & 16) ? card::Sheet::Paper : card::Sheet::Preview);

  std::set<char32_t> allowed(input.begin(), input.end());
  const std::u32string converted = layout::henkan(input, true);
  allowed.insert(converted.begin(), converted.end());
  allowed.insert(U'　');
  allowed.insert(U'様');
  check(fuzz::everyCoordinateFinite(surface));
  for (const auto& op : surface.ops()) {
    if (op.is<layout::recorded::FontSize>()) check(op.as<layout::recorded::FontSize>().points >= 0);
  }
  surface.forEachGlyph([&](const layout::RecordingSurface::GlyphView& glyph) {
    check(glyph.text.size() == 1);
    check(allowed.count(glyph.text[0]) == 1);
  });
  return 0;
}
