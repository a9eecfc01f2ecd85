#include "postcode/postcode_check.h"

#include <algorithm>
#include <string>

#include "postcode/address_key.h"
#include "postcode/postcode_fill.h"

namespace pomeki::postcode {

namespace {

constexpr std::size_t kMostSuggested = 3;

}  // namespace

std::optional<PostcodeWarning> checkPostcode(const Table& table, std::u32string_view postcode,
                                             std::u32string_view address) {
  const std::optional<std::uint32_t> code = readPostcode(postcode);
  if (!code) return std::nullopt;
  const std::vector<Area> areas = table.lookup(*code);

  int prefecture = 0;
  const std::string keyText = keyAfterPrefecture(address, prefecture);
  const std::string_view key = keyText;
  if (!areas.empty()) {
    if (key.empty()) return std::nullopt;
    for (const Area& area : areas) {
      if (prefecture != 0 && area.prefecture != prefecture) continue;
      const std::string areaKey = area.office.empty()
                                      ? addressKey(std::string(area.city) + std::string(area.town))
                                      : addressKey(area.city);
      if (key.starts_with(areaKey)) return std::nullopt;
    }
  }
  return PostcodeWarning{
      areas.empty() ? PostcodeWarning::Kind::Unknown : PostcodeWarning::Kind::OtherArea, *code,
      postcodesForAddress(table, address, kMostSuggested)};
}

}  // namespace pomeki::postcode
