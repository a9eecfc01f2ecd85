#include "postcode/table_builder.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "postcode/address_key.h"
#include "postcode/table_format.h"
#include "text/cp932.h"
#include "text/csv_rows.h"
#include "text/encoding.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

std::string tooMany() {
  return "郵便番号の行が多すぎます（" + std::to_string(format::kMostEntries) + " 行まで）";
}
// Seven ASCII digits as a number, or -1.
long sevenDigits(std::string_view text) {
  if (text.size() != 7) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string eucJis2004ToUtf8(std::string_view bytes, bool& ok) {
  ok = false;
  iconv_t cd = iconv_open("UTF-8", "EUC-JISX0213");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  ok = true;
  return out;
}

// An error of the line given: "3 行目: …".
std::string rowError(std::size_t line, std::string_view what) {
  return std::to_string(line) + " 行目: " + std::string(what);
}

template <typename T>
void appendRaw(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

std::string tooManyRows() { return tooMany(); }

// The most text the rows hold: far beyond any postal data, and short enough that the offsets of
// the text and of its keys (at most three times its size: a malformed byte keys as U+FFFD) fit
// 32 bits.
constexpr std::size_t kMostText = std::size_t{1} << 30;

void TableBuilder::cityKey(int prefecture, std::string_view name, std::string& key) {
  key.assign(reinterpret_cast<const char*>(&prefecture), sizeof prefecture);
  key += name;
}

bool TableBuilder::add(Row row) {
  if (rows_.size() >= format::kMostEntries) return false;
  const std::size_t size = row.town.size() + row.office.size();
  if (textEnd_ + size > kMostText) return false;
  // Room for as many rows as a table holds, taken at once: its pages become memory only as rows
  // fill them, and the rows are never copied to grow.
  if (rows_.capacity() == 0) rows_.reserve(format::kMostEntries);
  cityKey(row.prefecture, row.city, cityKey_);
  auto [number, added] =
      cityNumbers_.try_emplace(cityKey_, static_cast<std::uint32_t>(heldCities_.size()));
  if (added) heldCities_.push_back({row.prefecture, std::move(row.city), rows_.size()});

  const std::size_t offset = textEnd_ % kTextPiece;
  if (offset > 0 && offset + size > kTextPiece) textEnd_ += kTextPiece - offset;
  const std::size_t piece = textEnd_ >> kTextPieceBits;
  if (text_.size() <= piece) {
    text_.resize(piece + 1);  // the pieces a longer row runs over stay empty
    text_.back().reserve(std::max(size, kTextPiece));
  }
  text_[piece] += row.town;
  text_[piece] += row.office;
  rows_.push_back({row.postcode, number->second, static_cast<std::uint32_t>(textEnd_),
                   static_cast<std::uint32_t>(row.town.size())});
  textEnd_ += size;
  // A row longer than a piece: the next row begins a piece of its own.
  if (textEnd_ >> kTextPieceBits > piece && textEnd_ % kTextPiece > 0) {
    textEnd_ += kTextPiece - textEnd_ % kTextPiece;
  }
  return true;
}

std::string_view TableBuilder::rowText(std::size_t row) const {
  const std::size_t start = rows_[row].text;
  const std::string& piece = text_[start >> kTextPieceBits];
  const std::size_t offset = start % kTextPiece;
  const bool nextInPiece =
      row + 1 < rows_.size() && rows_[row + 1].text >> kTextPieceBits == start >> kTextPieceBits;
  const std::size_t end = nextInPiece ? rows_[row + 1].text % kTextPiece : piece.size();
  return std::string_view(piece).substr(offset, end - offset);
}

void TableBuilder::truncate(std::size_t rows) {
  if (rows >= rows_.size()) return;
  textEnd_ = rows_[rows].text;
  text_.resize((textEnd_ >> kTextPieceBits) + 1);
  text_.back().resize(textEnd_ % kTextPiece);
  rows_.resize(rows);
  // The cities first spelled so in the rows dropped are the last held.
  while (!heldCities_.empty() && heldCities_.back().firstRow >= rows) {
    cityKey(heldCities_.back().prefecture, heldCities_.back().name, cityKey_);
    cityNumbers_.erase(cityKey_);
    heldCities_.pop_back();
  }
}

std::string TableBuilder::cityOf(int prefecture, const std::string& rest) const {
  std::string best;
  for (auto it = cities_.lower_bound({prefecture, std::string()});
       it != cities_.end() && it->first == prefecture; ++it) {
    if (it->second.size() > best.size() && rest.starts_with(it->second)) best = it->second;
  }
  if (!best.empty()) return best;
  // A city the data names no whole-city postcode for: by how Japanese city names end (a
  // district's town or village, a city and its ward, a ward of Tokyo).
  const std::u32string text = text::fromUtf8(rest);
  std::size_t end = 0;
  if (const std::size_t gun = text.find(U'郡'); gun != std::u32string::npos) {
    end = text.find_first_of(U"町村", gun + 1);
  } else if (const std::size_t shi = text.find(U'市'); shi != std::u32string::npos) {
    end = shi;
    const std::size_t ku = text.find(U'区', shi + 1);
    if (ku != std::u32string::npos && ku <= shi + 4) end = ku;
  } else {
    end = text.find_first_of(U"区町村");
  }
  if (end == std::u32string::npos) return {};
  return text::toUtf8(text.substr(0, end + 1));
}

namespace {

// Counts the bytes a section takes, so that the table is written into a string of its size.
class ByteCount {
 public:
  void push_back(char) { ++size_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

template <typename Out>
void appendVarint(Out& out, std::uint32_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>(value | 0x80));
  out.push_back(static_cast<char>(value));
}

// A postcode whole at a block's first entry, else as the difference from the previous one.
template <typename Out>
void appendPostcode(Out& out, bool head, std::uint32_t postcode, std::uint32_t previous) {
  if (head) {
    for (int b = 0; b < 3; ++b) out.push_back(static_cast<char>(postcode >> (8 * b)));
    return;
  }
  const std::int64_t step = std::int64_t{postcode} - previous;
  appendVarint(out, static_cast<std::uint32_t>(step < 0 ? -2 * step - 1 : 2 * step));
}

// The characters of the table, most frequent first, so that most take one byte.
class Alphabet {
 public:
  void count(std::u32string_view text) {
    for (char32_t c : text) {
      if (c < kPlane) {
        ++plane_[c];
      } else {
        ++beyond_[c];
      }
    }
  }
  // Orders the characters counted; code() takes only those.
  void rank() {
    for (char32_t c = 0; c < kPlane; ++c) {
      if (plane_[c] > 0) byCount_.emplace_back(c, plane_[c]);
    }
    byCount_.insert(byCount_.end(), beyond_.begin(), beyond_.end());
    std::sort(byCount_.begin(), byCount_.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    // The counts make way for the ranks.
    for (std::size_t i = 0; i < byCount_.size(); ++i) {
      const char32_t c = byCount_[i].first;
      (c < kPlane ? plane_[c] : beyond_[c]) = i;
    }
  }
  const std::vector<std::pair<char32_t, std::size_t>>& characters() const { return byCount_; }

  // Appends `text` coded (table_format.h), ended by a 0.
  template <typename Out>
  void code(std::u32string_view text, Out& out) const {
    using namespace format;
    for (char32_t c : text) {
      const std::size_t r = c < kPlane ? plane_[c] : beyond_.at(c);
      if (r < kOneByteCodes) {
        out.push_back(static_cast<char>(r + 1));
      } else if (r < kOneByteCodes + kTwoByteCodes) {
        const std::size_t s = r - kOneByteCodes;
        out.push_back(static_cast<char>(kTwoByteLead + s / 255));
        out.push_back(static_cast<char>(1 + s % 255));
      } else {
        const std::size_t s = r - kOneByteCodes - kTwoByteCodes;
        out.push_back(static_cast<char>(kLongLead));
        out.push_back(static_cast<char>(1 + s / (255 * 255) % 255));
        out.push_back(static_cast<char>(1 + s / 255 % 255));
        out.push_back(static_cast<char>(1 + s % 255));
      }
    }
    out.push_back('\0');
  }

 private:
  // The first plane's characters, nearly all of the table's, are counted and ranked by index.
  static constexpr char32_t kPlane = 0x10000;
  std::vector<std::size_t> plane_ = std::vector<std::size_t>(kPlane, 0);  // counts, then ranks
  std::unordered_map<char32_t, std::size_t> beyond_;                      // the same
  std::vector<std::pair<char32_t, std::size_t>> byCount_;
};

// UTF-8 decoded into `out`, whose room is used again from string to string.
void decode(std::string_view utf8, std::u32string& out) {
  out.clear();
  text::appendFromUtf8(utf8, out);
}

}  // namespace

std::string TableBuilder::bytes() const {
  using namespace format;
  const auto town = [&](std::uint32_t r) { return rowText(r).substr(0, rows_[r].townSize); };
  const auto office = [&](std::uint32_t r) { return rowText(r).substr(rows_[r].townSize); };

  // The cities in key order. Two spellings of one city (the same key) are one city, named as
  // first met: the spelling held first.
  std::vector<std::string> heldKeys;
  heldKeys.reserve(heldCities_.size());
  for (const HeldCity& city : heldCities_) heldKeys.push_back(addressKey(city.name));
  std::vector<std::uint32_t> byKey(heldCities_.size());
  std::iota(byKey.begin(), byKey.end(), 0u);
  std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tie(heldKeys[a], heldCities_[a].prefecture, a) <
           std::tie(heldKeys[b], heldCities_[b].prefecture, b);
  });
  std::vector<std::uint32_t> cityNumber(heldCities_.size());  // held → written
  std::vector<City> cities;
  std::string names;
  for (std::size_t i = 0; i < byKey.size(); ++i) {
    const std::uint32_t held = byKey[i];
    const std::string& key = heldKeys[held];
    const HeldCity& spelling = heldCities_[held];
    if (i == 0 || key != heldKeys[byKey[i - 1]] ||
        spelling.prefecture != heldCities_[byKey[i - 1]].prefecture) {
      City city{static_cast<std::uint32_t>(names.size()), 0,
                static_cast<std::uint32_t>(spelling.prefecture), 0, 0};
      names += spelling.name;
      names.push_back('\0');
      city.key = city.name;
      if (key != spelling.name) {
        city.key = static_cast<std::uint32_t>(names.size());
        names += key;
        names.push_back('\0');
      }
      cities.push_back(city);
    }
    cityNumber[held] = static_cast<std::uint32_t>(cities.size() - 1);
  }
  heldKeys = {};
  const auto cityOfRow = [&](std::uint32_t r) { return cityNumber[rows_[r].city]; };

  // The rows of areas and of businesses. An area's key is held once, and only where it is not
  // its town as written (kanji numerals, full-width digits, ヶ…).
  std::vector<std::uint32_t> areas, businesses;
  std::string keys;
  std::vector<std::uint32_t> keyStart(rows_.size() + 1, 0);
  std::vector<bool> ownKey(rows_.size(), false);
  {
    std::size_t areaCount = 0;
    for (std::uint32_t r = 0; r < rows_.size(); ++r) areaCount += office(r).empty() ? 1 : 0;
    areas.reserve(areaCount);
    businesses.reserve(rows_.size() - areaCount);
  }
  for (std::uint32_t r = 0; r < rows_.size(); ++r) {
    keyStart[r] = static_cast<std::uint32_t>(keys.size());
    if (!office(r).empty()) {
      businesses.push_back(r);
      continue;
    }
    areas.push_back(r);
    const std::string key = addressKey(town(r));
    if (key != town(r)) {
      ownKey[r] = true;
      keys += key;
    }
  }
  keyStart[rows_.size()] = static_cast<std::uint32_t>(keys.size());
  const auto keyOf = [&](std::uint32_t r) {
    return ownKey[r] ? std::string_view(keys).substr(keyStart[r], keyStart[r + 1] - keyStart[r])
                     : town(r);
  };

  // The areas in city and key order, the businesses in postcode order; rows that tie keep the
  // order they were added in. Keys are UTF-8, whose byte order is their characters' order.
  std::sort(areas.begin(), areas.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (cityOfRow(a) != cityOfRow(b)) return cityOfRow(a) < cityOfRow(b);
    if (const int order = keyOf(a).compare(keyOf(b)); order != 0) return order < 0;
    return std::tie(rows_[a].postcode, a) < std::tie(rows_[b].postcode, b);
  });
  std::sort(businesses.begin(), businesses.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::tie(rows_[a].postcode, a) < std::tie(rows_[b].postcode, b);
  });
  for (std::size_t i = 0; i < areas.size(); ++i) {
    City& city = cities[cityOfRow(areas[i])];
    if (city.count == 0) city.first = static_cast<std::uint32_t>(i);
    ++city.count;
  }

  // An area's key and its town, decoded; the town is written too when it is not the key.
  std::u32string key, previousKey, name;
  const auto decodeArea = [&](std::uint32_t r) {
    decode(keyOf(r), key);
    if (!ownKey[r]) return false;
    decode(town(r), name);
    return name != key;
  };

  Alphabet alphabet;
  for (const std::uint32_t r : areas) {
    if (decodeArea(r)) alphabet.count(name);
    alphabet.count(key);
  }
  for (const std::uint32_t r : businesses) {
    decode(town(r), name);
    alphabet.count(name);
    decode(office(r), name);
    alphabet.count(name);
  }
  alphabet.rank();

  // Each section is written twice: counted, and then into the table.
  const auto writeAreas = [&](auto& out, std::vector<std::uint32_t>* blocks) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const std::uint32_t r = areas[i];
      std::swap(key, previousKey);
      const bool ownName = decodeArea(r);
      std::size_t shared = 0;
      if (i % kBlock == 0) {
        if (blocks != nullptr) blocks->push_back(static_cast<std::uint32_t>(out.size() - start));
      } else if (cityOfRow(areas[i - 1]) == cityOfRow(r)) {
        while (shared < kSharedMask && shared < previousKey.size() && shared < key.size() &&
               previousKey[shared] == key[shared]) {
          ++shared;
        }
      }
      out.push_back(static_cast<char>((ownName ? kOwnName : 0) | shared));
      appendPostcode(out, i % kBlock == 0, rows_[r].postcode,
                     i == 0 ? 0 : rows_[areas[i - 1]].postcode);
      alphabet.code(std::u32string_view(key).substr(shared), out);
      if (ownName) alphabet.code(name, out);
    }
  };
  const auto writeBusinesses = [&](auto& out, std::vector<std::uint32_t>* blocks) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < businesses.size(); ++i) {
      const std::uint32_t r = businesses[i];
      const bool head = i % kBusinessBlock == 0;
      if (head && blocks != nullptr) {
        blocks->push_back(static_cast<std::uint32_t>(out.size() - start));
      }
      appendPostcode(out, head, rows_[r].postcode, i == 0 ? 0 : rows_[businesses[i - 1]].postcode);
      appendVarint(out, cityOfRow(r));
      decode(office(r), name);
      alphabet.code(name, out);
      decode(town(r), name);
      alphabet.code(name, out);
    }
  };
  std::vector<std::uint32_t> areaBlocks, businessBlocks;
  areaBlocks.reserve(blockCount(static_cast<std::uint32_t>(areas.size()), kBlock));
  businessBlocks.reserve(blockCount(static_cast<std::uint32_t>(businesses.size()), kBusinessBlock));
  ByteCount areaBytes, businessBytes;
  writeAreas(areaBytes, &areaBlocks);
  writeBusinesses(businessBytes, &businessBlocks);

  Header header{};
  std::memcpy(header.magic, kMagic, sizeof header.magic);
  header.byteOrder = kByteOrder;
  header.alphabetSize = static_cast<std::uint32_t>(alphabet.characters().size());
  header.cityCount = static_cast<std::uint32_t>(cities.size());
  header.areaCount = static_cast<std::uint32_t>(areas.size());
  header.businessCount = static_cast<std::uint32_t>(businesses.size());
  header.cityNamesSize = static_cast<std::uint32_t>(names.size());
  header.areaBytes = static_cast<std::uint32_t>(areaBytes.size());
  header.businessBytes = static_cast<std::uint32_t>(businessBytes.size());
  std::strncpy(header.date, date_.c_str(), sizeof header.date - 1);

  const std::size_t size = sizeof header + 4 * alphabet.characters().size() +
                           sizeof(City) * cities.size() + 4 * (kGroups + 1) + 4 * areas.size() +
                           4 * (areaBlocks.size() + businessBlocks.size()) + names.size() +
                           areaBytes.size() + businessBytes.size();
  std::string out;
  // A little room to spare, so that a few bytes added at the end do not copy the table.
  out.reserve(size + 64);
  appendRaw(out, header);
  for (const auto& [c, count] : alphabet.characters()) {
    appendRaw(out, static_cast<std::uint32_t>(c));
  }
  for (const City& city : cities) appendRaw(out, city);

  // Where each group of postcodes starts in byPostcode, and the areas in postcode order: put in
  // their groups in area order, then each group sorted, area numbers breaking ties.
  std::vector<std::uint32_t> groups(kGroups + 1, 0);
  for (const std::uint32_t r : areas) ++groups[rows_[r].postcode / 10000 + 1];
  std::partial_sum(groups.begin(), groups.end(), groups.begin());
  for (std::uint32_t start : groups) appendRaw(out, start);
  {
    std::vector<std::uint32_t> byPostcode(areas.size());
    std::vector<std::uint32_t> next(groups.begin(), groups.end() - 1);
    for (std::uint32_t i = 0; i < areas.size(); ++i) {
      const std::uint32_t postcode = rows_[areas[i]].postcode;
      byPostcode[next[postcode / 10000]++] = (postcode % 10000) << kEntryBits | i;
    }
    for (std::size_t g = 0; g < kGroups; ++g) {
      std::sort(byPostcode.begin() + groups[g], byPostcode.begin() + groups[g + 1]);
    }
    for (std::uint32_t entry : byPostcode) appendRaw(out, entry);
  }
  for (std::uint32_t offset : areaBlocks) appendRaw(out, offset);
  for (std::uint32_t offset : businessBlocks) appendRaw(out, offset);
  out += names;
  writeAreas(out, nullptr);
  writeBusinesses(out, nullptr);
  return seal(std::move(out));
}

std::string readSkkDictionary(std::string_view bytes, bool businesses, TableBuilder& builder) {
  bool ok = false;
  const std::string text = eucJis2004ToUtf8(bytes, ok);
  if (!ok) return "郵便番号の辞書が EUC-JIS-2004 として読めません";

  // An area entry without a town names a city (a whole city's postcode): those names split the
  // other entries into city and town.
  struct Entry {
    std::uint32_t postcode;
    int prefecture;
    std::string rest;  // after the prefecture
    std::string office;
  };
  std::vector<Entry> entries;
  std::size_t line = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view row(text.data() + start, end - start);
    start = end + 1;
    ++line;
    if (row.starts_with(";;")) {
      if (const std::size_t stamp = row.find("Time-stamp: <"); stamp != std::string_view::npos) {
        const std::size_t close = row.find('>', stamp);
        if (close != std::string_view::npos) {
          builder.setDate(std::string(row.substr(stamp + 13, close - stamp - 13)));
        }
      }
      continue;
    }
    if (row.empty()) continue;
    const long code = sevenDigits(row.substr(0, 7));
    if (code < 0 || row.size() < 10 || row.substr(7, 2) != " /" || row.back() != '/') {
      return rowError(line, "郵便番号の辞書の行として読めません");
    }
    // Several candidates: one postcode for several areas (or businesses), each kept.
    std::string_view candidates = row.substr(9, row.size() - 10);
    std::size_t ofLine = 0;
    while (!candidates.empty()) {
      const std::size_t slash = candidates.find('/');
      std::string_view candidate = candidates.substr(0, slash);
      candidates =
          slash == std::string_view::npos ? std::string_view() : candidates.substr(slash + 1);
      if (const std::size_t note = candidate.find(';'); note != std::string_view::npos) {
        candidate = candidate.substr(0, note);
      }
      std::string office;
      if (businesses) {
        const std::size_t at = candidate.find(" @ ");
        if (at == std::string_view::npos) return rowError(line, "事業所の行に「@」がありません");
        office = std::string(candidate.substr(0, at));
        candidate = candidate.substr(at + 3);
      }
      std::size_t length = 0;
      const int prefecture = prefectureAt(candidate, length);
      if (prefecture == 0) return rowError(line, "都道府県名で始まりません");
      Entry entry{static_cast<std::uint32_t>(code), prefecture,
                  std::string(candidate.substr(length)), std::move(office)};
      const bool again = std::any_of(entries.end() - static_cast<std::ptrdiff_t>(ofLine),
                                     entries.end(), [&](const Entry& other) {
                                       return other.prefecture == entry.prefecture &&
                                              other.rest == entry.rest &&
                                              other.office == entry.office;
                                     });
      if (!again) {
        entries.push_back(std::move(entry));
        ++ofLine;
      }
    }
  }
  if (entries.empty()) return "郵便番号の辞書に郵便番号がありません";

  std::set<std::pair<int, std::string>> cities;
  if (!businesses) {
    for (const Entry& entry : entries) {
      const std::u32string rest = text::fromUtf8(entry.rest);
      if (entry.postcode % 100 == 0 && !rest.empty() &&
          std::u32string_view(U"市区町村").find(rest.back()) != std::u32string_view::npos) {
        cities.insert({entry.prefecture, entry.rest});
      }
    }
    builder.setCities(cities);
  }
  if (builder.size() + entries.size() > format::kMostEntries) return tooMany();
  for (Entry& entry : entries) {
    const std::string city = builder.cityOf(entry.prefecture, entry.rest);
    Row row{entry.postcode, entry.prefecture, city, entry.rest.substr(city.size()),
            std::move(entry.office)};
    row.town = text::toUtf8(townWithoutNotes(text::fromUtf8(row.town)));
    builder.add(std::move(row));
  }
  return {};
}

namespace {

// A record longer than this is no postal data (their longest are a few hundred bytes): it is
// refused rather than held.
constexpr std::size_t kLongestRecord = std::size_t{1} << 20;
// How much of a piece in CP932 is decoded at a time.
constexpr std::size_t kDecodedPart = std::size_t{64} << 10;
// The first bytes of a file, which tell UTF-16 apart.
constexpr std::size_t kStartBytes = 4096;

constexpr const char* kUtf16 =
    "UTF-16 の郵便番号データは読めません。CP932（Shift_JIS）か UTF-8 のファイルを指定してください";

// Whether a file beginning with `start` is UTF-16: by its byte order mark, or by the NUL that
// every ASCII character (the digits, commas and quotes of the CSV) has as one of its two bytes.
bool isUtf16(std::string_view start) {
  if (start.starts_with(text::kUtf16LeBom) || start.starts_with(text::kUtf16BeBom)) return true;
  start = start.substr(0, kStartBytes);
  std::size_t nuls[2] = {0, 0};
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (start[i] == '\0') ++nuls[i % 2];
  }
  const std::size_t more = std::max(nuls[0], nuls[1]);
  const std::size_t fewer = std::min(nuls[0], nuls[1]);
  // NULs in one byte of many pairs and hardly in the other: a file of NULs is no text at all.
  return more > 0 && more * 8 >= start.size() / 2 && fewer * 8 <= more;
}

// The line ends in `text` (CR LF, LF, or CR alone, as the CSV reader counts lines).
template <typename Char>
std::size_t lineEnds(std::basic_string_view<Char> text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Char('\n')) ++count;
    if (text[i] == Char('\r') && (i + 1 == text.size() || text[i + 1] != Char('\n'))) ++count;
  }
  return count;
}

// One record of a postal CSV file that passed the checks every such file shares.
struct PostalRecord {
  const text::CsvRecord& fields;
  std::size_t line;
  std::uint32_t postcode;
  int prefecture;
};

// Reads a postal CSV file (CP932 or UTF-8) whose records have `fieldCount` fields, the postcode
// and the prefecture in the columns given, whole lines at a time, and hands each record to
// take(). The encoding is decided on the first piece with a byte beyond ASCII; a later piece
// must read in it too.
class PostalCsv : public PostalCsvReader {
 public:
  PostalCsv(TableBuilder& builder, std::size_t fieldCount, std::size_t postcodeColumn,
            std::size_t prefectureColumn)
      : builder_(builder),
        first_(builder.size()),
        fieldCount_(fieldCount),
        postcodeColumn_(postcodeColumn),
        prefectureColumn_(prefectureColumn) {}

  std::string read(std::string_view bytes) override {
    if (!error_.empty()) return error_;
    pending_.append(bytes);
    if (!started_ && pending_.size() < kStartBytes) return {};
    return readLines(false);
  }

  std::string end() override {
    if (!error_.empty()) return error_;
    if (std::string error = readLines(true); !error.empty()) return error;
    if (!pending_.empty()) {
      const std::size_t line = lines_ + lineEnds(std::string_view(pending_)) + 1;
      return failed(rowError(line, "ファイルが途中で切れています（最後の行が終わっていません）"));
    }
    if (std::string error = finish(); !error.empty()) return failed(std::move(error));
    return {};
  }

 protected:
  // Takes a record: an error text or nothing.
  virtual std::string take(const PostalRecord& record) = 0;
  // Checks the file once it is read whole: an error text or nothing.
  virtual std::string finish() = 0;

  // Adds a row to the table, or says that it holds no more.
  std::string add(Row row) { return builder_.add(std::move(row)) ? std::string() : tooManyRows(); }
  // The rows this file added.
  std::size_t added() const { return builder_.size() - first_; }

 private:
  // Reads the whole lines pending, or at the end of the file all lines; an error text.
  std::string readLines(bool atEnd) {
    if (!started_) {
      started_ = true;
      if (isUtf16(pending_)) return failed(kUtf16);
      if (std::string_view(pending_).starts_with(text::kUtf8Bom)) {
        pending_.erase(0, text::kUtf8Bom.size());
        encoding_ = text::Encoding::Utf8;
      }
    }
    // Where the last line outside a quoted field ends, and where the last line of all ends; the
    // scan goes on from where it stopped, so that a long record is not scanned again.
    for (; scanned_ < pending_.size(); ++scanned_) {
      const char c = pending_[scanned_];
      if (c == '"') quoted_ = !quoted_;
      if (c == '\n') {
        last_ = scanned_ + 1;
        if (!quoted_) whole_ = scanned_ + 1;
      }
    }
    std::size_t upTo = whole_;
    // A quote left open: the CSV reader tells where, once nothing can close it.
    if (atEnd || (whole_ == 0 && pending_.size() > kLongestRecord)) upTo = last_;
    if (upTo == 0) {
      if (pending_.size() > kLongestRecord) return failed(rowError(lines_ + 1, "行が長すぎます"));
      return {};
    }
    std::string error = parse(std::string_view(pending_).substr(0, upTo));
    if (!error.empty()) return failed(std::move(error));
    pending_.erase(0, upTo);
    // What is left begins a record, scanned from its start.
    scanned_ = whole_ = last_ = 0;
    quoted_ = false;
    return {};
  }

  // Decodes and parses lines that end with a line end; an error text.
  std::string parse(std::string_view lines) {
    if (const std::size_t nul = lines.find('\0'); nul != std::string_view::npos) {
      return rowError(lineAt(lines, nul), "NUL 文字があります（CSV のテキストではありません）");
    }
    if (!encoding_ && !std::all_of(lines.begin(), lines.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      const text::Encoding decided = text::decideEncoding(lines).encoding;
      encoding_ = decided == text::Encoding::Cp932 ? decided : text::Encoding::Utf8;
    }
    if (encoding_ == text::Encoding::Utf8 && !text::isValidUtf8(lines)) {
      return rowError(lineAt(lines, firstInvalidLine(lines)),
                      "UTF-8 として読めないバイトがあります");
    }
    if (encoding_ != text::Encoding::Cp932) return parseRecords(lines);
    // Decoded a part of whole records at a time: the decoded text (four bytes a character, then
    // UTF-8, three bytes for each half-width kana) is held for a small part of the piece only.
    while (!lines.empty()) {
      const std::string_view part = lines.substr(0, partEnd(lines));
      lines.remove_prefix(part.size());
      decoded_.clear();
      if (decoder_.decodeAppend(part, decoded_)) {
        const std::size_t bad = decoded_.find(text::kReplacementCharacter);
        return rowError(lines_ + lineEnds(std::u32string_view(decoded_).substr(0, bad)) + 1,
                        "Shift_JIS（CP932）としても UTF-8 としても読めません");
      }
      text_.clear();
      for (const char32_t c : decoded_) text::appendUtf8(c, text_);
      if (std::string error = parseRecords(text_); !error.empty()) return error;
    }
    return {};
  }

  // Parses UTF-8 lines that end with a line end; an error text.
  std::string parseRecords(std::string_view utf8) {
    std::string error;
    text::CsvReader reader;
    reader.onRecord = [&](const text::CsvRecord& record, std::size_t line) {
      if (error.empty()) error = check(record, lines_ + line);
    };
    reader.onUnclosedQuote = [&](std::size_t record, std::size_t, bool) {
      if (error.empty()) error = rowError(lines_ + record, "「\"」が閉じていません");
    };
    reader.goOn = [&](std::size_t) { return error.empty(); };
    text::readCsvRecords(utf8, reader);
    lines_ += lineEnds(utf8);
    return error;
  }

  // Where the whole records of the first kDecodedPart bytes of `lines` end (further when one
  // record is longer), or the end of all: a line end outside quotes, as readLines() finds them.
  // No byte of a CP932 character but its first is a quote or a line end.
  static std::size_t partEnd(std::string_view lines) {
    bool quoted = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == '"') quoted = !quoted;
      if (lines[i] == '\n' && !quoted && i + 1 >= kDecodedPart) return i + 1;
    }
    return lines.size();
  }

  // Checks the frame every postal CSV shares (the fields, the postcode, a known prefecture)
  // and takes the record; an error text.
  std::string check(const text::CsvRecord& record, std::size_t line) {
    if (record.size() != fieldCount_) {
      return rowError(line, "項目が " + std::to_string(fieldCount_) + " 個ではありません（" +
                                std::to_string(record.size()) + " 個）");
    }
    const long code = sevenDigits(record[postcodeColumn_]);
    std::size_t length = 0;
    const int prefecture = prefectureAt(record[prefectureColumn_], length);
    if (code < 0) return rowError(line, "郵便番号が 7 桁の数字ではありません");
    if (prefecture == 0 || length != record[prefectureColumn_].size()) {
      return rowError(line, "都道府県名が読めません（文字コードが違うか、壊れています）");
    }
    return take({record, line, static_cast<std::uint32_t>(code), prefecture});
  }

  // The line of the byte at `offset` of lines that begin a line.
  std::size_t lineAt(std::string_view lines, std::size_t offset) const {
    return lines_ + lineEnds(lines.substr(0, offset)) + 1;
  }

  // Where the first line that is no valid UTF-8 begins.
  static std::size_t firstInvalidLine(std::string_view lines) {
    for (std::size_t start = 0; start < lines.size();) {
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      if (!text::isValidUtf8(lines.substr(start, end - start))) return start;
      start = end + 1;
    }
    return 0;
  }

  // Refuses the file: its rows are taken out again and nothing more is read.
  std::string failed(std::string error) {
    builder_.truncate(first_);
    error_ = std::move(error);
    pending_ = std::string();
    return error_;
  }

  TableBuilder& builder_;
  std::size_t first_;  // the builder's rows before this file
  std::size_t fieldCount_, postcodeColumn_, prefectureColumn_;
  std::string pending_;      // bytes read and not yet parsed: the start of a line
  std::size_t scanned_ = 0;  // the bytes of pending_ scanned for line ends
  std::size_t whole_ = 0;    // the end of its last line outside a quoted field
  std::size_t last_ = 0;     // the end of its last line
  bool quoted_ = false;      // a quote left open where the scan stopped
  std::size_t lines_ = 0;    // the lines parsed
  bool started_ = false;
  std::optional<text::Encoding> encoding_;  // Utf8 or Cp932, once a byte beyond ASCII decided it
  text::Cp932Decoder decoder_;
  std::u32string decoded_;  // the piece being parsed, decoded from CP932
  std::string text_;        // the same in UTF-8
  std::string error_;
};

// KEN_ALL.CSV: 2 the postcode, 6 the prefecture, 7 the city, 8 the town.
class AreaCsv final : public PostalCsv {
 public:
  explicit AreaCsv(TableBuilder& builder) : PostalCsv(builder, 15, 2, 6) {}

 private:
  std::string take(const PostalRecord& r) override {
    const std::string_view town = r.fields[8];
    if (open_) {
      if (open_->row.postcode != r.postcode) {
        return rowError(open_->line, "町域名の「（」が閉じていません");
      }
      open_->town += town;
    } else {
      open_ = Open{Row{r.postcode, r.prefecture, r.fields[7], {}, {}}, std::string(town), r.line};
    }
    // Counted a row at a time: a name split over many rows is not read again for each.
    open_->parentheses += count(town, "（") - count(town, "）");
    if (open_->parentheses > 0) return {};  // the name goes on in the next row
    Row row = std::move(open_->row);
    std::u32string plain = townWithoutNotes(text::fromUtf8(open_->town));
    if (plain == text::fromUtf8(row.city) + U"一円") plain.clear();
    row.town = text::toUtf8(plain);
    open_.reset();
    return add(std::move(row));
  }

  std::string finish() override {
    if (open_) return rowError(open_->line, "町域名の「（」が閉じないままファイルが終わっています");
    if (added() == 0) return "郵便番号のデータがありません";
    return {};
  }

  static long count(std::string_view text, std::string_view what) {
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size())) {
      ++n;
    }
    return n;
  }

  // A town whose name goes on in the next rows.
  struct Open {
    Row row;
    std::string town;
    std::size_t line = 0;
    long parentheses = 0;  // opened and not yet closed
  };
  std::optional<Open> open_;
};

// JIGYOSYO.CSV: 2 the name, 3 the prefecture, 4 the city, 5 the town, 6 the street and number,
// 7 the postcode.
class BusinessCsv final : public PostalCsv {
 public:
  explicit BusinessCsv(TableBuilder& builder) : PostalCsv(builder, 13, 7, 3) {}

 private:
  std::string take(const PostalRecord& r) override {
    return add(Row{r.postcode, r.prefecture, r.fields[4], r.fields[5] + r.fields[6], r.fields[2]});
  }
  std::string finish() override {
    return added() == 0 ? "事業所の郵便番号のデータがありません" : std::string();
  }
};

// Reads text held whole as a file is read, a piece at a time.
std::string readWhole(PostalCsvReader& reader, std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kPostalPiece) {
    if (std::string error = reader.read(bytes.substr(at, kPostalPiece)); !error.empty()) {
      return error;
    }
  }
  return reader.end();
}

// The columns of the first row of a CSV file (commas inside quotes are no separators).
std::size_t columnsOfFirstRow(std::string_view bytes) {
  std::size_t columns = 1;
  bool quoted = false;
  for (const char c : bytes) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) break;
    if (!quoted && c == ',') ++columns;
  }
  return columns;
}

}  // namespace

std::unique_ptr<PostalCsvReader> areaCsvReader(TableBuilder& builder) {
  return std::make_unique<AreaCsv>(builder);
}

std::unique_ptr<PostalCsvReader> businessCsvReader(TableBuilder& builder) {
  return std::make_unique<BusinessCsv>(builder);
}

PostalFile postalFileKind(std::string_view start, std::string& error) {
  if (isUtf16(start)) {
    error = kUtf16;
    return PostalFile::Unknown;
  }
  switch (columnsOfFirstRow(start)) {
    case 15:
      return PostalFile::Areas;
    case 13:
      return PostalFile::Businesses;
    default:
      error =
          "日本郵便の郵便番号データ（KEN_ALL.CSV、utf_ken_all.csv、JIGYOSYO.CSV）ではありません";
      return PostalFile::Unknown;
  }
}

std::string readAreaCsv(std::string_view bytes, TableBuilder& builder) {
  AreaCsv reader(builder);
  return readWhole(reader, bytes);
}

std::string readBusinessCsv(std::string_view bytes, TableBuilder& builder) {
  BusinessCsv reader(builder);
  return readWhole(reader, bytes);
}

}  // namespace pomeki::postcode
