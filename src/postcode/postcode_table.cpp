#include "postcode/postcode_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "layout/postcode.h"
#include "postcode/address_key.h"
#include "postcode/table_format.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

const format::Header& headerOf(const void* p) { return *static_cast<const format::Header*>(p); }

}  // namespace

std::unique_ptr<Table> Table::open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "郵便番号データ（" + path + "）がありません";
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    error = "郵便番号データ（" + path + "）が読めません";
    return nullptr;
  }
  void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    error = "郵便番号データ（" + path + "）が読めません";
    return nullptr;
  }
  std::unique_ptr<Table> table(new Table);
  table->data_ = static_cast<const char*>(map);
  table->size_ = static_cast<std::size_t>(st.st_size);
  table->mapped_ = true;
  if (!table->attach(error)) {
    error = "郵便番号データ（" + path + "）が壊れています: " + error;
    return nullptr;
  }
  return table;
}

std::unique_ptr<Table> Table::fromBytes(std::string bytes, std::string& error) {
  std::unique_ptr<Table> table(new Table);
  table->owned_ = std::move(bytes);
  table->data_ = table->owned_.data();
  table->size_ = table->owned_.size();
  if (!table->attach(error)) return nullptr;
  return table;
}

Table::~Table() {
  if (mapped_) munmap(const_cast<char*>(data_), size_);
}

bool Table::attach(std::string& error) {
  if (size_ < sizeof(format::Header)) {
    error = "短すぎます";
    return false;
  }
  header_ = data_;
  const format::Header& header = headerOf(header_);
  if (std::memcmp(header.magic, format::kMagic, sizeof header.magic) != 0 ||
      header.byteOrder != format::kByteOrder) {
    error = "郵便番号データの形式ではありません";
    return false;
  }
  const std::size_t expected =
      sizeof(format::Header) + std::size_t{header.cityCount} * sizeof(format::City) +
      std::size_t{header.recordCount} * (sizeof(format::Record) + 4) + header.poolSize;
  if (expected != size_ || header.poolSize == 0 || header.date[sizeof header.date - 1] != '\0') {
    error = "大きさが合いません（途中で切れています）";
    return false;
  }
  cityCount_ = header.cityCount;
  recordCount_ = header.recordCount;
  poolSize_ = header.poolSize;
  cities_ = data_ + sizeof(format::Header);
  records_ = static_cast<const char*>(cities_) + std::size_t{cityCount_} * sizeof(format::City);
  byKey_ = reinterpret_cast<const std::uint32_t*>(
      static_cast<const char*>(records_) + std::size_t{recordCount_} * sizeof(format::Record));
  pool_ = reinterpret_cast<const char*>(byKey_ + recordCount_);
  if (pool_[poolSize_ - 1] != '\0') {
    error = "文字列の終わりがありません";
    return false;
  }
  return true;
}

std::string_view Table::date() const { return headerOf(header_).date; }

std::size_t Table::size() const { return recordCount_; }

std::string_view Table::string(std::uint32_t offset) const {
  if (offset >= poolSize_) return {};
  return pool_ + offset;  // the pool's last byte is a NUL
}

Area Table::area(std::uint32_t index) const {
  const format::Record found = record(index);
  const format::City place = city(found.city);
  return Area{found.postcode, static_cast<int>(place.prefecture), string(place.name),
              string(found.town), string(found.office)};
}

std::vector<Area> Table::lookup(std::uint32_t postcode) const {
  std::uint32_t low = 0, high = recordCount_;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (area(mid).postcode < postcode) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::vector<Area> out;
  for (std::uint32_t i = low; i < recordCount_; ++i) {
    Area a = area(i);
    if (a.postcode != postcode) break;
    out.push_back(a);
  }
  return out;
}

format::City Table::city(std::uint32_t index) const {
  format::City city{};
  if (index < cityCount_) {
    std::memcpy(&city, static_cast<const char*>(cities_) + std::size_t{index} * sizeof city,
                sizeof city);
  }
  return city;
}

format::Record Table::record(std::uint32_t index) const {
  format::Record record{};
  if (index < recordCount_) {
    std::memcpy(&record, static_cast<const char*>(records_) + std::size_t{index} * sizeof record,
                sizeof record);
  }
  return record;
}

std::vector<Area> Table::find(std::u32string_view address) const {
  int prefecture = 0;
  const std::string keyText = keyAfterPrefecture(address, prefecture);
  const std::string_view key = keyText;
  auto boundary = [](std::string_view text, std::size_t end) {
    return end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
  };

  // Every city whose key starts the address, then in each the longest town key that starts
  // the rest: the longest city and town together wins.
  std::size_t bestLength = 0;
  std::vector<std::uint32_t> best;  // record numbers
  for (std::size_t end = key.size(); end > 0; --end) {
    if (!boundary(key, end)) continue;
    const std::string_view cityKey = key.substr(0, end);
    std::uint32_t low = 0, high = cityCount_;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      if (string(city(mid).key) < cityKey) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    for (std::uint32_t c = low; c < cityCount_ && string(city(c).key) == cityKey; ++c) {
      const format::City found = city(c);
      if (prefecture != 0 && static_cast<int>(found.prefecture) != prefecture) continue;
      if (found.first > recordCount_ || found.count > recordCount_ - found.first) continue;
      const std::uint32_t* first = byKey_ + found.first;
      const std::uint32_t* last = first + found.count;
      const std::string_view rest = key.substr(end);
      auto townKey = [&](std::uint32_t i) { return string(record(i).townKey); };
      for (std::size_t townEnd = rest.size() + 1; townEnd-- > 0;) {
        if (!boundary(rest, townEnd)) continue;
        const std::string_view town = rest.substr(0, townEnd);
        if (end + townEnd < bestLength) break;
        const std::uint32_t* from = std::lower_bound(
            first, last, town, [&](std::uint32_t i, std::string_view v) { return townKey(i) < v; });
        if (from == last || townKey(*from) != town) continue;
        if (end + townEnd > bestLength) {
          bestLength = end + townEnd;
          best.clear();
        }
        for (const std::uint32_t* p = from; p != last && townKey(*p) == town; ++p) {
          best.push_back(*p);
        }
        break;
      }
    }
  }
  std::vector<Area> out;
  for (std::uint32_t i : best) out.push_back(area(i));
  std::stable_sort(out.begin(), out.end(), [](const Area& a, const Area& b) {
    if (a.office.empty() != b.office.empty()) return a.office.empty();
    return a.postcode < b.postcode;
  });
  return out;
}

std::optional<std::uint32_t> readPostcode(std::u32string_view text) {
  if (!layout::isPostcode(text)) return std::nullopt;
  std::uint32_t value = 0;
  for (char32_t c : text) {
    if (c >= U'０' && c <= U'９') c = c - U'０' + U'0';
    if (c >= U'0' && c <= U'9') value = value * 10 + static_cast<std::uint32_t>(c - U'0');
  }
  return value;
}

std::string formatPostcode(std::uint32_t postcode) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%03u-%04u", postcode / 10000, postcode % 10000);
  return buffer;
}

}  // namespace pomeki::postcode
