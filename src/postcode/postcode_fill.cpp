/*
 * Turns a typed postcode into the address parts it stands for, through Table::lookup, and the
 * start of an address into postcodes, through Table::find.
 */
#include "postcode/postcode_fill.h"

#include <algorithm>

#include "postcode/address_key.h"

namespace pomeki::postcode {

std::vector<AddressFill> addressFills(const Table& table, std::u32string_view postcode) {
  std::vector<AddressFill> fills;
  const std::optional<std::uint32_t> code = readPostcode(postcode);
  if (!code) return fills;
  for (const Area& area : table.lookup(*code)) {
    AddressFill fill{std::string(prefectureName(area.prefecture)), std::string(area.city),
                     std::string(area.town), std::string(area.office)};
    // Identical choices are kept once, in lookup's order, which puts areas before businesses.
    if (std::find(fills.begin(), fills.end(), fill) == fills.end()) fills.push_back(fill);
  }
  return fills;
}

std::vector<std::uint32_t> postcodesForAddress(const Table& table, std::u32string_view address,
                                               std::size_t most) {
  std::vector<std::uint32_t> codes;
  // find already keeps each postcode once and returns at most `most` areas, so its order is passed
  // on unchanged.
  for (const Area& match : table.find(address, most)) codes.push_back(match.postcode);
  return codes;
}

}  // namespace pomeki::postcode
