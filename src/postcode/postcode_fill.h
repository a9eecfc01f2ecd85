#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "postcode/postcode_table.h"

namespace pomeki::postcode {

// The address parts a postcode stands for, in UTF-8, as an entry of the address book holds
// them: one choice per area (or business) of the postcode.
struct AddressFill {
  std::string prefecture;
  std::string city;
  std::string street;  // the town; for a business, its street and number
  std::string office;  // the business's name; empty for an area
  bool operator==(const AddressFill&) const = default;
};

// The choices a typed postcode offers, areas before businesses; none when the text is not a
// postcode or the postcode does not exist.
std::vector<AddressFill> addressFills(const Table& table, std::u32string_view postcode);

// The postcodes the start of an address suggests, best first, each once, at most `most`.
std::vector<std::uint32_t> postcodesForAddress(const Table& table, std::u32string_view address,
                                               std::size_t most = 3);

}  // namespace pomeki::postcode
