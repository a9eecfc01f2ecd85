#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "postcode/postcode_table.h"

namespace pomeki::postcode {

// What is wrong with a card's postcode by the postal data.
struct PostcodeWarning {
  enum class Kind {
    Unknown,    // no such postcode
    OtherArea,  // the postcode exists, but its area is not where the address begins
  };
  Kind kind = Kind::Unknown;
  std::uint32_t postcode = 0;
  std::vector<std::uint32_t> suggested;  // the address's own postcodes, best first (at most 3)
};

// Checks a card's postcode against its address. A postcode that is not 3 + 4 digits is not
// checked here (the card's own rules warn of it), nor an empty address against an existing
// postcode. A business postcode matches an address in its city.
std::optional<PostcodeWarning> checkPostcode(const Table& table, std::u32string_view postcode,
                                             std::u32string_view address);

}  // namespace pomeki::postcode
