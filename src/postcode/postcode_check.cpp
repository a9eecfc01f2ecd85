#include "postcode/postcode_check.h"

#include <algorithm>
#include <string>

#include "postcode/address_key.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A key with the words that end a number of a street (丁目, 番地, 番, 号, and の between two
// numbers) written as "-", and none at its end: 中之島1丁目3番20号 and 中之島1-3-20 read alike.
std::string streetForm(std::string_view key) {
  static constexpr std::string_view kEnders[] = {"丁目", "番地", "番", "号"};
  std::string out;
  for (std::size_t i = 0; i < key.size();) {
    if (!out.empty() && isDigit(out.back())) {
      bool ended = false;
      for (std::string_view ender : kEnders) {
        if (key.substr(i).starts_with(ender)) {
          out.push_back('-');
          i += ender.size();
          ended = true;
          break;
        }
      }
      if (ended) continue;
      if (key.substr(i).starts_with("の") && i + 3 < key.size() && isDigit(key[i + 3])) {
        out.push_back('-');
        i += 3;
        continue;
      }
    }
    if (key[i] == '-' && !out.empty() && out.back() == '-') {
      ++i;
      continue;
    }
    out.push_back(key[i++]);
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// The numbers a street form begins with ("1-3-20ビル" → 1, 3, 20).
std::vector<std::string_view> leadingNumbers(std::string_view form) {
  std::vector<std::string_view> numbers;
  std::size_t i = 0;
  while (i < form.size() && isDigit(form[i])) {
    const std::size_t start = i;
    while (i < form.size() && isDigit(form[i])) ++i;
    numbers.push_back(form.substr(start, i - start));
    if (i + 1 < form.size() && form[i] == '-' && isDigit(form[i + 1])) ++i;
  }
  return numbers;
}

// True when one form begins with the other at a boundary of its numbers, and the shorter names
// a number (or is the longer's whole text).
bool sameStreet(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (!a.starts_with(b)) return false;
  if (a.size() == b.size()) return true;
  return !b.empty() && !(isDigit(b.back()) && isDigit(a[b.size()]));
}

// A floor as the data writes it (11階) however the address writes it (11F).
std::string floorForm(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if ((key[i] == 'F' || key[i] == 'f') && i > 0 && isDigit(key[i - 1])) {
      out += "階";
    } else {
      out.push_back(key[i]);
    }
  }
  return out;
}

std::string wholeAddress(const Area& area) {
  return std::string(prefectureName(area.prefecture)) + std::string(area.city) + area.town;
}

bool sameCity(const Area& a, const Area& b) {
  return a.prefecture == b.prefecture && a.city == b.city;
}

// An address as the check reads it: its key after the prefecture, and the areas of the longest
// town of the data it begins with, one for each of their postcodes.
struct ReadAddress {
  int prefecture = 0;
  std::string key;
  std::vector<Area> town;
};

ReadAddress readAddress(const Table& table, std::u32string_view address) {
  ReadAddress read;
  read.key = keyAfterPrefecture(address, read.prefecture);
  if (!read.key.empty()) read.town = table.find(address);
  return read;
}

// Where an area's (or business's) city ends in the address's key, or npos when the address is
// not in that city.
std::size_t cityEnd(const Area& area, const ReadAddress& read) {
  if (read.prefecture != 0 && area.prefecture != read.prefecture) return std::string::npos;
  const std::string cityKey = addressKey(area.city);
  return std::string_view(read.key).starts_with(cityKey) ? cityKey.size() : std::string::npos;
}

// The key of the address's town in the city of `area` ("" for the city itself), or none when
// the address begins with no town of that city.
std::optional<std::string> townIn(const Area& area, const ReadAddress& read) {
  for (const Area& found : read.town) {
    if (sameCity(found, area)) return addressKey(found.town);
  }
  return std::nullopt;
}

// True when the area's postcode fits the address although it is not its town's: the area's
// name is the address's town followed by what the address writes after it (a building's floor
// after the street's numbers, or, where the address begins with no town, a town written later).
bool fitsLater(const Area& area, const ReadAddress& read) {
  const std::size_t city = cityEnd(area, read);
  if (city == std::string::npos) return false;
  const std::string town = townIn(area, read).value_or(std::string());
  const std::string own = addressKey(area.town);
  if (own.size() <= town.size() || !own.starts_with(town)) return false;
  const std::string after = floorForm(std::string_view(read.key).substr(city + town.size()));
  return after.find(floorForm(std::string_view(own).substr(town.size()))) != std::string::npos;
}

// True when the business's postcode fits the address: the same town of the same city, and
// numbers that agree as far as both give them.
bool fitsBusiness(const Table& table, const Area& business, const ReadAddress& read) {
  const std::size_t city = cityEnd(business, read);
  if (city == std::string::npos) return false;
  const std::string town = townIn(business, read).value_or(std::string());
  // The business's own street read as an address of its city.
  ReadAddress own;
  own.prefecture = business.prefecture;
  own.key = addressKey(business.city) + addressKey(business.town);
  own.town = table.find(text::fromUtf8(wholeAddress(business)));
  if (townIn(business, own).value_or(std::string()) != town) return false;
  const std::string streetA = streetForm(std::string_view(read.key).substr(city + town.size()));
  const std::string streetB =
      streetForm(std::string_view(own.key).substr(addressKey(business.city).size() + town.size()));
  const std::vector<std::string_view> numbersA = leadingNumbers(streetA);
  const std::vector<std::string_view> numbersB = leadingNumbers(streetB);
  if (numbersA.empty() || numbersB.empty()) return !town.empty() || sameStreet(streetA, streetB);
  const std::size_t common = std::min(numbersA.size(), numbersB.size());
  return std::equal(numbersA.begin(), numbersA.begin() + static_cast<std::ptrdiff_t>(common),
                    numbersB.begin());
}

// Why the postcode does not fit the address, or nothing when it does. `entries` are the
// postcode's areas, then its businesses.
std::optional<PostcodeWarning> judge(const Table& table, std::uint32_t code,
                                     const std::vector<Area>& entries, const ReadAddress& read) {
  PostcodeWarning warning;
  warning.postcode = code;
  if (entries.empty()) return warning;
  if (read.key.empty()) return std::nullopt;
  if (std::any_of(read.town.begin(), read.town.end(),
                  [&](const Area& area) { return area.postcode == code; })) {
    return std::nullopt;
  }
  for (const Area& entry : entries) {
    if (entry.office.empty() ? fitsLater(entry, read) : fitsBusiness(table, entry, read)) {
      return std::nullopt;
    }
  }
  const auto area = std::find_if(entries.begin(), entries.end(),
                                 [](const Area& entry) { return entry.office.empty(); });
  if (area == entries.end()) {
    const Area& business = entries.front();
    warning.kind = PostcodeWarning::Kind::Business;
    warning.place = business.office + "（" + wholeAddress(business) + "）";
    return warning;
  }
  warning.place = wholeAddress(*area);
  if (read.town.empty()) {
    warning.kind = PostcodeWarning::Kind::NoCity;
    return warning;
  }
  warning.kind = PostcodeWarning::Kind::OtherArea;
  for (auto it = area; it != entries.end(); ++it) {
    if (it->office.empty() && it->town.empty() && townIn(*it, read).has_value()) {
      warning.kind = PostcodeWarning::Kind::CityWide;
    }
  }
  return warning;
}

}  // namespace

std::optional<PostcodeWarning> checkPostcode(const Table& table, std::u32string_view postcode,
                                             std::u32string_view address) {
  const std::optional<std::uint32_t> code = readPostcode(postcode);
  if (!code) return std::nullopt;
  const ReadAddress read = readAddress(table, address);
  std::optional<PostcodeWarning> warning = judge(table, *code, table.lookup(*code), read);
  if (!warning) return warning;
  // Only what the check itself would pass is suggested.
  for (const Area& area : read.town) {
    if (std::find(warning->suggested.begin(), warning->suggested.end(), area.postcode) !=
        warning->suggested.end()) {
      continue;
    }
    if (!judge(table, area.postcode, table.lookup(area.postcode), read)) {
      warning->suggested.push_back(area.postcode);
    }
  }
  std::sort(warning->suggested.begin(), warning->suggested.end());
  return warning;
}

}  // namespace pomeki::postcode
