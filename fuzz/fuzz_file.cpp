// An address file from its bytes to the printed card: line splitting, CP932 decoding, the
// numbering of the entries, the entry split and the card layout, and the check of the
// adjustments that keep all of a card's ink on the postcard. Every line becomes one numbered entry,
// every coordinate is finite, and the adjustment range named to the user is where the card lands.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "card/card_pipeline.h"
#include "card/print_plan.h"
#include "card/sheet_fit.h"
#include "formats/address_file.h"
#include "fuzz_check.h"
#include "fuzz_recording.h"
#include "layout/recording_surface.h"
#include "text/encoding.h"
#include "text/numbers.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

namespace {

// The lines of the file as the reader counts them: CR LF, LF or CR end a line.
std::size_t countLines(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  return lines;
}

// All of the card's ink lands when moved to the middle of the named range, and not beyond
// either end of it.
void checkRange(const layout::RecordingSurface& card) {
  const layout::InkBox ink = card::inkOf(card, nullptr);
  if (ink.empty) return;
  const card::PrintArea area;
  const card::OffsetRange range = card::fitInk(ink, {56, 0, 0}, area).onPostcard;
  if (!(range.rightLow <= range.rightHigh && range.downLow <= range.downHigh)) return;
  auto fit = [&](double right, double down) {
    return card::fitInk(ink, {56, right - 4, down - 4}, area).fit;
  };
  const double midX = (range.rightLow + range.rightHigh) / 2;
  const double midY = (range.downLow + range.downHigh) / 2;
  check(fit(midX, midY) == card::Fit::Inside);
  check(fit(range.rightHigh + 0.1, midY) != card::Fit::Inside);
  check(fit(range.rightLow - 0.1, midY) != card::Fit::Inside);
  check(fit(midX, range.downHigh + 0.1) != card::Fit::Inside);
  check(fit(midX, range.downLow - 0.1) != card::Fit::Inside);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::size_t reportedEntries = 0;
  address::LoadControl control;
  control.progress = [&](std::size_t done, std::size_t total,
                         const std::vector<address::ListEntry>& entries) {
    check(done <= total && total <= size);  // a byte order mark is not counted
    // Another kind of address book is read into a book whose list is made at the end: its
    // progress comes with no entries.
    check(entries.empty() || entries.size() > reportedEntries);
    reportedEntries = entries.size();
  };
  const address::AddressFile file = address::addressFileFromBytes(bytes, {}, &control);

  check(file.error == files::FileError::None);
  // A five-field list has an entry per line (after a byte order mark); another kind of
  // address book is converted into a heading, a sender and its contacts.
  if (file.kind == addressbook::BookKind::AddressList) {
    const std::string_view body = text::withoutBom(bytes, file.encoding);
    const bool utf16 =
        file.encoding == text::Encoding::Utf16Le || file.encoding == text::Encoding::Utf16Be;
    check(file.entries.size() ==
          countLines(utf16 ? text::utf16ToUtf8(body, file.encoding == text::Encoding::Utf16Be)
                           : std::string(body)));
  }
  for (std::size_t k = 0; k < file.entries.size(); ++k) {
    const std::u32string number = text::formatListNumber(static_cast<long long>(k) - 1) + U",";
    check(file.entries[k].text.compare(0, number.size(), number) == 0);
  }
  // Lines of the file, in order; in a five-field list each is an entry that shows what could
  // not be read. A converted book's lines are not its entries.
  for (std::size_t i = 0; i < file.linesWithInvalidBytes.size(); ++i) {
    const std::size_t line = file.linesWithInvalidBytes[i];
    check(line >= 1);
    if (i > 0) check(line > file.linesWithInvalidBytes[i - 1]);
    if (file.kind == addressbook::BookKind::AddressList) {
      check(line <= file.entries.size());
      check(text::holdsUnreadable(file.entries[address::entryOfLine(line)].text));
    }
  }

  // The first cards as the window makes and prints them, the sender from line 2.
  const std::u32string sender = file.entries.size() >= 2 ? file.entries[1].text : std::u32string();
  const layout::FontChoice font{U"ＭＳ 明朝", 12, false};
  address::CurrentCard card;
  layout::RecordingSurface surface;
  for (std::size_t k = 2; k < file.entries.size() && k < 34; ++k) {
    const card::CardOutcome outcome = card::makeCard(file.entries[k].text, sender, true, card);
    check(card.refused == (outcome != card::CardOutcome::Made));
    if (outcome != card::CardOutcome::Made) continue;
    surface.clear();
    card::drawCard(surface, card, font, true, {56, 0, 0}, card::Sheet::Paper);
    check(fuzz::everyCoordinateFinite(surface));
    checkRange(surface);
  }

  // The print plan over the same addressees: a card is kept back for unreadable bytes exactly
  // when its own text holds them, whatever the file's lines were.
  if (file.entries.size() > address::kFirstAddresseeEntry) {
    const std::size_t last =
        std::min<std::size_t>(address::addresseeCount(file.entries.size()), 32);
    const card::PrintPlan plan = card::planRange(file.entries, 1, last, {});
    check(plan.decisions.size() == last);
    for (const card::Decision& decision : plan.decisions) {
      const std::u32string& entry = file.entries[address::entryOfAddressee(decision.number)].text;
      if (decision.fate == card::Fate::InvalidBytes) check(text::holdsUnreadable(entry));
      if (decision.fate == card::Fate::Printed) check(!text::holdsUnreadable(entry));
    }
  }
  return 0;
}
