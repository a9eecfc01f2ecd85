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

#include "addressbook/csv_rows.h"
#include "postcode/address_key.h"
#include "postcode/table_format.h"
#include "text/cp932.h"
#include "text/encoding.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

std::string tooMany() {
  return "郵便番号の行が多すぎます（" + std::to_string(format::kMostEntries) + " 行まで）";
}
constexpr const char* kCutShort = "ファイルが途中で切れています（最後の行が終わっていません）";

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

// The text of a file of the postal service in UTF-8, or an error.
std::string decodePostalCsv(std::string_view bytes, std::string& error) {
  const text::EncodingDecision decision = text::decideEncoding(bytes);
  switch (decision.encoding) {
    case text::Encoding::Ascii:
    case text::Encoding::Utf8:
    case text::Encoding::Utf8WithBom:
      if (decision.evidence.invalidBytes > 0) {
        error = "UTF-8 として読めないバイトがあります";
        return {};
      }
      return std::string(text::withoutBom(bytes, decision.encoding));
    case text::Encoding::Cp932: {
      const std::u32string decoded = text::decodeCp932(bytes);
      if (decoded.find(text::kReplacementCharacter) != std::u32string::npos) {
        error = "Shift_JIS（CP932）としても UTF-8 としても読めません";
        return {};
      }
      return text::toUtf8(decoded);
    }
    default:
      error =
          "UTF-16 の郵便番号データは読めません。CSV のまま（Shift_JIS か UTF-8）で指定してください";
      return {};
  }
}

// Checks the frame every postal CSV shares: whole lines, the postcode, a known prefecture.
std::string rowError(std::size_t line, std::string_view what) {
  return std::to_string(line) + " 行目: " + std::string(what);
}

template <typename T>
void appendRaw(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

bool TableBuilder::add(Row row) {
  if (rows_.size() >= format::kMostEntries) return false;
  rows_.push_back(std::move(row));
  return true;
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

void appendVarint(std::string& out, std::uint32_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>(value | 0x80));
  out.push_back(static_cast<char>(value));
}

// A postcode whole at a block's first entry, else as the difference from the previous one.
void appendPostcode(std::string& out, bool head, std::uint32_t postcode, std::uint32_t previous) {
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
    for (char32_t c : text) ++counts_[c];
  }
  // Orders the characters counted; code() takes only those.
  void rank() {
    byCount_.assign(counts_.begin(), counts_.end());
    std::sort(byCount_.begin(), byCount_.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    for (std::size_t i = 0; i < byCount_.size(); ++i) rank_.emplace(byCount_[i].first, i);
  }
  const std::vector<std::pair<char32_t, std::size_t>>& characters() const { return byCount_; }

  // Appends `text` coded (table_format.h), ended by a 0.
  void code(std::u32string_view text, std::string& out) const {
    using namespace format;
    for (char32_t c : text) {
      const std::size_t r = rank_.at(c);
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
  std::unordered_map<char32_t, std::size_t> counts_;
  std::vector<std::pair<char32_t, std::size_t>> byCount_;
  std::unordered_map<char32_t, std::size_t> rank_;
};

}  // namespace

std::string TableBuilder::bytes() const {
  using namespace format;
  // The cities in key order. Two spellings of one city (the same key) are one city, named as
  // first met.
  std::map<std::pair<std::string, int>, std::string> cityNames;  // (key, prefecture) → name
  for (const Row& row : rows_)
    cityNames.try_emplace({addressKey(row.city), row.prefecture}, row.city);
  std::map<std::pair<std::string, int>, std::uint32_t> cityOfKey;
  for (const auto& [key, name] : cityNames) {
    cityOfKey.emplace(key, static_cast<std::uint32_t>(cityOfKey.size()));
  }

  // The areas in city and key order, the businesses in postcode order.
  struct Item {
    std::uint32_t city;
    std::u32string key, name, office;
    std::uint32_t postcode;
  };
  std::vector<Item> areas, businesses;
  for (const Row& row : rows_) {
    const std::uint32_t city = cityOfKey.at({addressKey(row.city), row.prefecture});
    if (row.office.empty()) {
      areas.push_back(
          {city, text::fromUtf8(addressKey(row.town)), text::fromUtf8(row.town), {}, row.postcode});
    } else {
      businesses.push_back(
          {city, {}, text::fromUtf8(row.town), text::fromUtf8(row.office), row.postcode});
    }
  }
  std::stable_sort(areas.begin(), areas.end(), [](const Item& a, const Item& b) {
    return std::tie(a.city, a.key, a.postcode) < std::tie(b.city, b.key, b.postcode);
  });
  std::stable_sort(businesses.begin(), businesses.end(),
                   [](const Item& a, const Item& b) { return a.postcode < b.postcode; });

  Alphabet alphabet;
  for (const Item& item : areas) {
    alphabet.count(item.key);
    if (item.name != item.key) alphabet.count(item.name);
  }
  for (const Item& item : businesses) {
    alphabet.count(item.name);
    alphabet.count(item.office);
  }
  alphabet.rank();
  std::vector<City> cities;
  std::string names;
  for (const auto& [key, name] : cityNames) {
    City city{static_cast<std::uint32_t>(names.size()), 0, static_cast<std::uint32_t>(key.second),
              0, 0};
    names += name;
    names.push_back('\0');
    city.key = city.name;
    if (key.first != name) {
      city.key = static_cast<std::uint32_t>(names.size());
      names += key.first;
      names.push_back('\0');
    }
    cities.push_back(city);
  }

  std::string areaBytes;
  std::vector<std::uint32_t> areaBlocks;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const Item& item = areas[i];
    City& city = cities[item.city];
    if (city.count == 0) city.first = static_cast<std::uint32_t>(i);
    ++city.count;
    std::size_t shared = 0;
    if (i % kBlock == 0) {
      areaBlocks.push_back(static_cast<std::uint32_t>(areaBytes.size()));
    } else if (areas[i - 1].city == item.city) {
      const std::u32string& previous = areas[i - 1].key;
      while (shared < kSharedMask && shared < previous.size() && shared < item.key.size() &&
             previous[shared] == item.key[shared]) {
        ++shared;
      }
    }
    const bool ownName = item.name != item.key;
    areaBytes.push_back(static_cast<char>((ownName ? kOwnName : 0) | shared));
    appendPostcode(areaBytes, i % kBlock == 0, item.postcode, i == 0 ? 0 : areas[i - 1].postcode);
    alphabet.code(std::u32string_view(item.key).substr(shared), areaBytes);
    if (ownName) alphabet.code(item.name, areaBytes);
  }
  std::string businessBytes;
  std::vector<std::uint32_t> businessBlocks;
  for (std::size_t i = 0; i < businesses.size(); ++i) {
    const Item& item = businesses[i];
    const bool head = i % kBusinessBlock == 0;
    if (head) businessBlocks.push_back(static_cast<std::uint32_t>(businessBytes.size()));
    appendPostcode(businessBytes, head, item.postcode, i == 0 ? 0 : businesses[i - 1].postcode);
    appendVarint(businessBytes, item.city);
    alphabet.code(item.office, businessBytes);
    alphabet.code(item.name, businessBytes);
  }

  std::vector<std::uint32_t> byPostcode(areas.size());
  std::iota(byPostcode.begin(), byPostcode.end(), 0u);
  std::stable_sort(byPostcode.begin(), byPostcode.end(), [&](std::uint32_t a, std::uint32_t b) {
    return areas[a].postcode < areas[b].postcode;
  });
  std::vector<std::uint32_t> groups(kGroups + 1, 0);
  for (const Item& item : areas) ++groups[item.postcode / 10000 + 1];
  std::partial_sum(groups.begin(), groups.end(), groups.begin());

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

  std::string out;
  appendRaw(out, header);
  for (const auto& [c, count] : alphabet.characters()) {
    appendRaw(out, static_cast<std::uint32_t>(c));
  }
  for (const City& city : cities) appendRaw(out, city);
  for (std::uint32_t start : groups) appendRaw(out, start);
  for (std::uint32_t number : byPostcode) {
    appendRaw(out, (areas[number].postcode % 10000) << kEntryBits | number);
  }
  for (std::uint32_t offset : areaBlocks) appendRaw(out, offset);
  for (std::uint32_t offset : businessBlocks) appendRaw(out, offset);
  out += names;
  out += areaBytes;
  out += businessBytes;
  return out;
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

// One record of a postal CSV file that passed the checks every such file shares.
struct PostalRecord {
  const addressbook::CsvRecord& fields;
  std::size_t line;
  std::uint32_t postcode;
  int prefecture;
};

// Reads a postal CSV file (CP932 or UTF-8) whose records have `fieldCount` fields, the postcode
// and the prefecture in the columns given, and hands each record to `take`, which returns an
// error text or nothing. A file cut short, in another encoding or with a record out of shape is
// refused: the error names the line.
std::string readPostalCsv(std::string_view bytes, std::size_t fieldCount,
                          std::size_t postcodeColumn, std::size_t prefectureColumn,
                          const std::function<std::string(const PostalRecord&)>& take) {
  if (!bytes.empty() && bytes.back() != '\n') return kCutShort;
  std::string error;
  const std::string text = decodePostalCsv(bytes, error);
  if (!error.empty()) return error;
  addressbook::CsvReader reader;
  reader.onRecord = [&](const addressbook::CsvRecord& record, std::size_t line) {
    if (!error.empty()) return;
    if (record.size() != fieldCount) {
      error = rowError(line, "項目が " + std::to_string(fieldCount) + " 個ではありません（" +
                                 std::to_string(record.size()) + " 個）");
      return;
    }
    const long code = sevenDigits(record[postcodeColumn]);
    std::size_t length = 0;
    const int prefecture = prefectureAt(record[prefectureColumn], length);
    if (code < 0) {
      error = rowError(line, "郵便番号が 7 桁の数字ではありません");
    } else if (prefecture == 0 || length != record[prefectureColumn].size()) {
      error = rowError(line, "都道府県名が読めません（文字コードが違うか、壊れています）");
    } else {
      error = take({record, line, static_cast<std::uint32_t>(code), prefecture});
    }
  };
  reader.onUnclosedQuote = [&](std::size_t record, std::size_t, bool) {
    if (error.empty()) error = rowError(record, "「\"」が閉じていません");
  };
  addressbook::readCsvRecords(text, reader);
  return error;
}

}  // namespace

std::string readAreaCsv(std::string_view bytes, TableBuilder& builder) {
  // KEN_ALL.CSV: 2 the postcode, 6 the prefecture, 7 the city, 8 the town.
  struct Open {
    Row row;
    std::string town;
    std::size_t line = 0;
  };
  std::optional<Open> open;
  std::vector<Row> rows;
  std::string error = readPostalCsv(bytes, 15, 2, 6, [&](const PostalRecord& r) -> std::string {
    if (open) {
      if (open->row.postcode != r.postcode)
        return rowError(open->line, "町域名の「（」が閉じていません");
      open->town += r.fields[8];
    } else {
      open = Open{Row{r.postcode, r.prefecture, r.fields[7], {}, {}}, r.fields[8], r.line};
    }
    const std::u32string town = text::fromUtf8(open->town);
    const auto opened = std::count(town.begin(), town.end(), U'（');
    const auto closed = std::count(town.begin(), town.end(), U'）');
    if (opened > closed) return {};  // the name goes on in the next row
    Row row = std::move(open->row);
    std::u32string plain = townWithoutNotes(town);
    if (plain == text::fromUtf8(row.city) + U"一円") plain.clear();
    row.town = text::toUtf8(plain);
    rows.push_back(std::move(row));
    open.reset();
    return {};
  });
  if (error.empty() && open) {
    error = rowError(open->line, "町域名の「（」が閉じないままファイルが終わっています");
  }
  if (error.empty() && rows.empty()) error = "郵便番号のデータがありません";
  if (!error.empty()) return error;
  if (builder.size() + rows.size() > format::kMostEntries) return tooMany();
  for (Row& row : rows) builder.add(std::move(row));
  return {};
}

std::string readBusinessCsv(std::string_view bytes, TableBuilder& builder) {
  // JIGYOSYO.CSV: 2 the name, 3 the prefecture, 4 the city, 5 the town, 6 the street and number,
  // 7 the postcode.
  std::vector<Row> rows;
  std::string error = readPostalCsv(bytes, 13, 7, 3, [&](const PostalRecord& r) -> std::string {
    rows.push_back(
        Row{r.postcode, r.prefecture, r.fields[4], r.fields[5] + r.fields[6], r.fields[2]});
    return {};
  });
  if (error.empty() && rows.empty()) error = "事業所の郵便番号のデータがありません";
  if (!error.empty()) return error;
  if (builder.size() + rows.size() > format::kMostEntries) return tooMany();
  for (Row& row : rows) builder.add(std::move(row));
  return {};
}

}  // namespace pomeki::postcode
