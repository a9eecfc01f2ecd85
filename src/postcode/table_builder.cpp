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

bool TableBuilder::add(Row row) {
  if (rows_.size() >= format::kMostEntries) return false;
  rows_.push_back(std::move(row));
  return true;
}

void TableBuilder::truncate(std::size_t rows) {
  if (rows < rows_.size()) rows_.resize(rows);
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
  const addressbook::CsvRecord& fields;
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
    std::string_view utf8 = lines;
    if (encoding_ == text::Encoding::Cp932) {
      decoded_.clear();
      if (decoder_.decodeAppend(lines, decoded_)) {
        const std::size_t bad = decoded_.find(text::kReplacementCharacter);
        return rowError(lines_ + lineEnds(std::u32string_view(decoded_).substr(0, bad)) + 1,
                        "Shift_JIS（CP932）としても UTF-8 としても読めません");
      }
      text_ = text::toUtf8(decoded_);
      utf8 = text_;
    } else if (encoding_ == text::Encoding::Utf8 && !text::isValidUtf8(lines)) {
      return rowError(lineAt(lines, firstInvalidLine(lines)),
                      "UTF-8 として読めないバイトがあります");
    }
    std::string error;
    addressbook::CsvReader reader;
    reader.onRecord = [&](const addressbook::CsvRecord& record, std::size_t line) {
      if (error.empty()) error = check(record, lines_ + line);
    };
    reader.onUnclosedQuote = [&](std::size_t record, std::size_t, bool) {
      if (error.empty()) error = rowError(lines_ + record, "「\"」が閉じていません");
    };
    reader.goOn = [&](std::size_t) { return error.empty(); };
    addressbook::readCsvRecords(utf8, reader);
    lines_ += lineEnds(lines);
    return error;
  }

  // Checks the frame every postal CSV shares (the fields, the postcode, a known prefecture)
  // and takes the record; an error text.
  std::string check(const addressbook::CsvRecord& record, std::size_t line) {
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
