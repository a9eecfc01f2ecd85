#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "postcode/postcode_table.h"

namespace pomeki::postcode {

// What is wrong with a card's postcode by the postal data.
struct PostcodeWarning {
  enum class Kind {
    Unknown,    // no such postcode
    OtherArea,  // the postcode is another area's
    CityWide,   // the postcode is its city's, for towns the data does not list; the address's
                // town has a postcode of its own
    Business,   // the postcode is a business's own, and the address is not that business's
    NoCity,     // the data knows no city the address begins with: the postcode cannot be checked
  };
  Kind kind = Kind::Unknown;
  std::uint32_t postcode = 0;
  // What the postcode stands for, in UTF-8: its area (prefecture, city and town) or the
  // business's name and address; empty for Unknown.
  std::string place;
  // Every postcode the address fits by the data, by postcode; each passes the check itself.
  // More than one: the data cannot tell which (a town split by its numbers, or several towns
  // of that name in the city).
  std::vector<std::uint32_t> suggested;
};

// Checks a card's postcode against its address as the user typed it (before any conversion;
// a building after the street may follow). A postcode that is not 3 + 4 digits is not checked
// here (the card's own rules warn of it), nor an empty address against an existing postcode.
//
// The address's town is the longest town of the data it begins with (a town whose name only
// begins the address's town never matches); the postcode fits when it is one of that town's,
// when it is a floor's of a building the address names after the town's numbers, or, where the
// address begins with no town of its city, when it is a town's whose name follows later in the
// address. A business's postcode fits that business's own address only.
std::optional<PostcodeWarning> checkPostcode(const Table& table, std::u32string_view postcode,
                                             std::u32string_view address);

}  // namespace pomeki::postcode
