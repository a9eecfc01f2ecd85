// Reading arbitrary bytes as an address file, of whatever kind their first line makes them:
// never a crash; a converted list is a heading, the sender given and one five-field line per
// addressee, numbered in order, and every note belongs to an addressee that exists or to a
// contact left out; every contact read is counted once, as an addressee, one left out or one
// that could not be read, and every report line is bounded.
#include <cstdint>
#include <string>

#include "formats/address_file.h"
#include "fuzz_check.h"
#include "session/messages.h"
#include "text/numbers.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const address::AddressFile file = address::addressFileFromBytes(bytes, U"000,差出人,,,,");
  if (file.kind == addressbook::BookKind::AddressList) {
    check(file.report.notes.empty());
    return 0;
  }
  // This program's own books have their own target, which checks their sender and refusals.
  if (file.kind == addressbook::BookKind::OwnBook) return 0;
  const auto& report = file.report;
  check(file.entries.size() == report.addressees + 2);
  check(file.entries[1].text == U"000,差出人,,,,");
  for (std::size_t i = 2; i < file.entries.size(); ++i) {
    const std::u32string& entry = file.entries[i].text;
    const std::u32string number = text::formatListNumber(static_cast<long long>(i - 1)) + U",";
    check(entry.starts_with(number));
    std::size_t commas = 0;
    for (char32_t c : entry) {
      check(c != U'\r' && c != U'\n');
      if (c == U',') ++commas;
    }
    check(commas == 5);
  }
  check(report.contacts == report.addressees + report.leftOut + report.unreadable);
  std::size_t leftOut = 0;
  std::size_t unreadable = 0;
  for (const auto& note : report.notes) {
    check(note.addressee <= report.addressees);
    check(!note.text.empty());
    check(note.line >= 1 && note.line <= bytes.size());
    if (note.contact.empty()) {
      check(note.addressee == 0);
      ++unreadable;
    } else if (note.addressee == 0) {
      ++leftOut;
    }
    check(card::messages::importReportLine(note).size() < 3 * card::messages::kLongestItem);
  }
  check(leftOut == report.leftOut);
  check(unreadable == report.unreadable);
  return 0;
}
