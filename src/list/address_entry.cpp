#include "list/address_entry.h"

#include <array>

namespace pomeki::address {

SplitOutcome splitEntry(std::u32string_view text, AddressEntry& out) {
  // Nine slots, all empty at the start of every split; a field past the ninth is counted but
  // not stored.
  std::array<std::u32string_view, 9> slots{};
  std::size_t n = 0;
  std::u32string_view rest = text;
  for (auto comma = rest.find(U','); comma != std::u32string_view::npos; comma = rest.find(U',')) {
    if (n < slots.size()) slots[n] = rest.substr(0, comma);
    ++n;
    rest.remove_prefix(comma + 1);
  }
  if (n >= 6) return SplitOutcome::TooManyFields;

  out.name1.assign(slots[1]);
  out.name2.assign(slots[2]);
  out.postcode.assign(slots[3]);
  out.address1.assign(slots[4]);
  out.address2.assign(rest);
  return SplitOutcome::Ok;
}

}  // namespace pomeki::address
