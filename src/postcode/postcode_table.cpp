/*
 * Reads the postcode table built for the program, either memory-mapped from a file (open) or held
 * in a string (fromBytes). Both paths go through attach, which checks the header and checksum and
 * works out where each region begins. Each city's areas lie together, ordered by key, in blocks. A
 * block's first entry is complete; each later entry shares the start of the previous key and
 * stores its postcode as a difference, so a Reader must always advance from a block's first entry.
 * lookup goes from a postcode through a per-group index to area numbers, then scans the
 * businesses, which are sorted by postcode; find searches the cities by key and then the towns
 * within one city's range of areas. Reads past a region yield zeros instead of touching memory
 * beyond it.
 */
#include "postcode/postcode_table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "layout/postcode.h"
#include "postcode/address_key.h"
#include "postcode/table_format.h"
#include "text/unicode.h"

namespace pomeki::postcode {

namespace {

// Why a table's file could not be opened, after its name.
std::string openFailure(const std::string& path, int cause) {
  // open follows links, so a missing target and a missing file both give ENOENT; lstat on the name
  // itself tells the two apart.
  struct stat link {};
  switch (cause) {
    case ENOENT:
      if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return "はリンクですが、リンク先のファイルがありません";
      }
      return "がありません";
    case ELOOP:
      return "はリンクが輪になっていて、ファイルに行き着きません";
    case EACCES:
      return "を読む権限がありません";
    default:
      return "が読めません";
  }
}

}  // namespace

std::unique_ptr<Table> Table::open(const std::string& path, std::string& error) {
  const std::string name = "郵便番号データ（" + path + "）";
  // Never waits: a FIFO in the table's place is refused below, not waited on for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = name + openFailure(path, errno);
    return nullptr;
  }
  struct stat st {};
  // A size of 0 is refused here, before mmap, which cannot map zero bytes.
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    error =
        name + (known && !S_ISREG(st.st_mode) ? "は通常のファイルではありません" : "が読めません");
    return nullptr;
  }
  // The descriptor is closed at once; the mapping stays valid until munmap in the destructor.
  void* map = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    error = name + "が読めません";
    return nullptr;
  }
  std::unique_ptr<Table> table(new Table);
  table->data_ = static_cast<const char*>(map);
  table->size_ = static_cast<std::size_t>(st.st_size);
  table->mapped_ = true;
  if (!table->attach(error)) {
    // When attach found an older format, its message is a sentence of its own joined with は; any
    // other failure is reported as damage followed by the reason.
    error = name + (table->older_ ? "は" : "が壊れています: ") + error;
    return nullptr;
  }
  return table;
}

// data_ points into owned_'s buffer, and mapped_ stays false, so the destructor unmaps nothing;
// messages from this path carry no file name, unlike open's.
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
  using namespace format;
  if (size_ < sizeof(Header)) {
    error = "短すぎます";
    return false;
  }
  // The header is copied into header_, and every later read of counts and sizes uses that copy.
  std::memcpy(&header_, data_, sizeof header_);
  // A magic with the same stem that sorts lower marks an older format; older_ is set so that open
  // can word the message differently.
  if (std::memcmp(header_.magic, kMagicStem, sizeof kMagicStem) == 0 &&
      std::memcmp(header_.magic, kMagic, sizeof kMagic) < 0) {
    error = "古い形式です。郵便番号データを更新し直してください";
    older_ = true;
    return false;
  }
  if (std::memcmp(header_.magic, kMagic, sizeof kMagic) != 0 || header_.byteOrder != kByteOrder) {
    error = "郵便番号データの形式ではありません";
    return false;
  }
  // The regions follow one another in this order: the alphabet of 4-byte characters, the city
  // records, kGroups + 1 group starts, one word per area in postcode order, the offsets of area
  // blocks, the offsets of business blocks, the city names, and then the area and business
  // entries.
  alphabet_ = sizeof(Header);
  cities_ = alphabet_ + std::size_t{header_.alphabetSize} * 4;
  groups_ = cities_ + std::size_t{header_.cityCount} * sizeof(City);
  byPostcode_ = groups_ + (std::size_t{kGroups} + 1) * 4;
  areaBlocks_ = byPostcode_ + std::size_t{header_.areaCount} * 4;
  businessBlocks_ = areaBlocks_ + blockCount(header_.areaCount, kBlock) * 4;
  cityNames_ = businessBlocks_ + blockCount(header_.businessCount, kBusinessBlock) * 4;
  areas_ = {cityNames_ + header_.cityNamesSize, header_.areaBytes};
  businesses_ = {areas_.start + areas_.size, header_.businessBytes};
  // The regions must end exactly at the end of the data, and the date must end with a NUL inside
  // the header, because date() reads it as a C string.
  if (header_.areaCount > kMostEntries || businesses_.start + businesses_.size != size_ ||
      header_.date[sizeof header_.date - 1] != '\0') {
    error = "大きさが合いません（途中で切れています）";
    return false;
  }
  // checksum skips its own field, so the value that seal stored is compared with the sum of
  // everything else.
  if (header_.checksum != checksum({data_, size_})) {
    error = "中身が作られたときと違います（チェックサムが合いません）";
    return false;
  }
  // The last byte of the names must be a NUL, so that cityString, which reads up to a NUL, stays
  // within the names.
  if (header_.cityNamesSize > 0 && data_[areas_.start - 1] != '\0') {
    error = "文字列の終わりがありません";
    return false;
  }
  return true;
}

std::string_view Table::date() const { return header_.date; }

std::size_t Table::size() const { return std::size_t{header_.areaCount} + header_.businessCount; }

std::uint32_t Table::word(std::size_t offset) const {
  std::uint32_t value = 0;
  // An offset whose four bytes do not fit in the data reads as 0, so a damaged index yields area 0
  // or an empty range rather than a read out of bounds; words are in the machine's byte order,
  // which attach matched against kByteOrder.
  if (offset + 4 <= size_) std::memcpy(&value, data_ + offset, 4);
  return value;
}

unsigned Table::byte(const Region& region, std::size_t offset) const {
  // A 0 past the region's end acts as the end of a string or varint for every reader.
  return offset < region.size ? static_cast<unsigned char>(data_[region.start + offset]) : 0;
}

std::size_t Table::blockStart(std::size_t blocks, std::uint32_t count, std::uint32_t block,
                              std::uint32_t size, const Region& region) const {
  // A block beyond the last one starts at the region's end, where every read yields 0.
  return block < format::blockCount(count, size) ? word(blocks + std::size_t{block} * 4)
                                                 : region.size;
}

// Reads seven bits per byte, lowest first, while the top bit is set, for at most five bytes: 0x96
// 0x01 gives 0x16 + (1 << 7) = 150. Returns the offset after the last byte read.
std::size_t Table::readVarint(const Region& region, std::size_t offset,
                              std::uint32_t& value) const {
  value = 0;
  for (unsigned shift = 0; shift < 32; shift += 7) {
    const unsigned part = byte(region, offset++);
    value |= (part & 0x7Fu) << shift;
    if ((part & 0x80) == 0) break;
  }
  return offset;
}

// A block's first entry stores its postcode in three bytes, lowest first; every other entry stores
// a zigzag difference from the previous postcode, which must already be in `postcode`.
std::size_t Table::readPostcode(const Region& region, std::size_t offset, bool head,
                                std::uint32_t& postcode) const {
  if (head) {
    postcode =
        byte(region, offset) | byte(region, offset + 1) << 8 | byte(region, offset + 2) << 16;
    return offset + 3;
  }
  std::uint32_t zigzag = 0;
  offset = readVarint(region, offset, zigzag);
  const std::uint32_t step = zigzag >> 1;
  // An even code steps forward and an odd one steps back: after 600042, a code of 4 gives 600044
  // and a code of 3 gives 600040.
  postcode = (zigzag & 1) != 0 ? postcode - step - 1 : postcode + step;
  return offset;
}

// A coded string is a series of alphabet ranks ending with a 0 byte. A lead below kTwoByteLead is
// rank lead - 1; a two-byte lead adds one base-255 digit and kLongLead adds three, each digit
// stored plus one. Ranks outside the alphabet decode as the replacement character. Returns the
// offset after the ending 0.
std::size_t Table::readCoded(const Region& region, std::size_t offset, std::u32string* out) const {
  using namespace format;
  if (offset >= region.size) return offset;
  if (out == nullptr) {  // a string's only 0 is its end
    const char* from = data_ + region.start + offset;
    // A string without its ending 0 runs to the region's end.
    const void* end = std::memchr(from, 0, region.size - offset);
    return end == nullptr ? region.size : offset + (static_cast<const char*>(end) - from) + 1;
  }
  for (;;) {
    const unsigned lead = byte(region, offset++);
    if (lead == 0) break;
    std::size_t rank = lead - 1;
    if (lead >= kTwoByteLead) {
      // The bytes after a lead are never 0: a 0 among them ends the string early.
      const int more = lead == kLongLead ? 3 : 1;
      std::size_t digits = 0;
      int read = 0;
      for (; read < more; ++read) {
        const unsigned digit = byte(region, offset++);
        if (digit == 0) break;
        digits = digits * 255 + (digit - 1);
      }
      // A lead whose digits are cut short ends the string, and the partial character is dropped.
      if (read < more) break;
      rank = lead == kLongLead ? kOneByteCodes + kTwoByteCodes + digits
                               : kOneByteCodes + (lead - kTwoByteLead) * 255 + digits;
    }
    out->push_back(rank < header_.alphabetSize ? static_cast<char32_t>(word(alphabet_ + rank * 4))
                                               : text::kReplacementCharacter);
  }
  return offset;
}

std::string_view Table::cityString(std::uint32_t offset) const {
  // An offset past the names, such as that of a zeroed City, gives an empty name.
  if (offset >= header_.cityNamesSize) return {};
  return data_ + cityNames_ + offset;  // the names end with a NUL
}

format::City Table::city(std::uint32_t index) const {
  format::City city{};
  // An index past the cities gives a zeroed City, whose count of 0 callers treat as a city with no
  // areas.
  if (index < header_.cityCount) {
    std::memcpy(&city, data_ + cities_ + std::size_t{index} * sizeof city, sizeof city);
  }
  return city;
}

// Binary search for the last city whose first area is not after `number`: with firsts 0, 40 and
// 95, area 50 leaves low at 2 and gives city 1. An area before every city gives cityCount, which
// reads as a zeroed City.
std::uint32_t Table::cityOfArea(std::uint32_t number) const {
  // The cities' areas follow one another in the cities' order.
  std::uint32_t low = 0, high = header_.cityCount;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (city(mid).first <= number) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low == 0 ? header_.cityCount : low - 1;
}

// Decodes area reader.number into reader.entry and moves on; reader.entry must hold the previous
// area unless this one heads a block. The flags byte gives how many characters of the previous key
// to keep and whether a separate name follows; with text false the name is skipped and left empty.
void Table::advance(Reader& reader, bool text) const {
  using namespace format;
  const bool head = reader.number % kBlock == 0;
  if (head) {
    reader.offset =
        blockStart(areaBlocks_, header_.areaCount, reader.number / kBlock, kBlock, areas_);
  }
  Entry& entry = reader.entry;
  const unsigned flags = byte(areas_, reader.offset);
  std::size_t offset = readPostcode(areas_, reader.offset + 1, head, entry.postcode);
  const std::size_t shared = head ? 0 : flags & kSharedMask;
  // min keeps a damaged shared count from lengthening the key.
  entry.key.resize(std::min(shared, entry.key.size()));
  offset = readCoded(areas_, offset, &entry.key);
  entry.name.clear();
  if ((flags & kOwnName) != 0) {
    offset = readCoded(areas_, offset, text ? &entry.name : nullptr);
  } else if (text) {
    // An area without a name of its own is named by its key.
    entry.name = entry.key;
  }
  reader.offset = offset;
  ++reader.number;
}

// Starts at the head of number's block and decodes keys only, so the next advance reads area
// `number` with everything it needs from the areas before it.
Table::Reader Table::readerAt(std::uint32_t number) const {
  Reader reader;
  reader.number = number - number % format::kBlock;
  while (reader.number < number) advance(reader, false);
  return reader;
}

Area Table::area(const Entry& entry, std::uint32_t number) const {
  const format::City place = city(cityOfArea(number));
  // An area outside the range of the city found gets prefecture 0 and no city name.
  const bool inPlace = number >= place.first && number - place.first < place.count;
  return Area{entry.postcode,
              inPlace ? static_cast<int>(place.prefecture) : 0,
              inPlace ? cityString(place.name) : std::string_view(),
              text::toUtf8(entry.name),
              {}};
}

// Appends, in stored order, every business with this postcode; each business holds a postcode, a
// city index, the office and the street.
void Table::addBusinesses(std::uint32_t postcode, std::vector<Area>& out) const {
  using namespace format;
  const std::uint32_t count = header_.businessCount;
  if (count == 0) return;
  // The last block whose first business comes before the postcode, read from its start.
  auto headPostcode = [&](std::uint32_t block) {
    std::uint32_t code = 0;
    readPostcode(businesses_,
                 blockStart(businessBlocks_, count, block, kBusinessBlock, businesses_), true,
                 code);
    return code;
  };
  // Finds the first block whose head postcode is not before the one sought; matches may begin at
  // the end of the block before, so reading starts there. With heads 100, 200 and 300, postcode
  // 250 gives low = 2 and reading from block 1, and postcode 200 gives low = 1 and reading from
  // block 0.
  std::uint32_t low = 0, high = static_cast<std::uint32_t>(blockCount(count, kBusinessBlock));
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (headPostcode(mid) < postcode) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  std::size_t offset = 0;
  std::uint32_t code = 0;
  for (std::uint32_t number = (low == 0 ? 0 : low - 1) * kBusinessBlock; number < count; ++number) {
    const bool head = number % kBusinessBlock == 0;
    if (head) {
      offset =
          blockStart(businessBlocks_, count, number / kBusinessBlock, kBusinessBlock, businesses_);
    }
    offset = readPostcode(businesses_, offset, head, code);
    if (code > postcode) break;
    std::uint32_t index = 0;
    offset = readVarint(businesses_, offset, index);
    if (code < postcode) {
      // A business with an earlier postcode is passed over by skipping its two strings without
      // decoding them.
      offset = readCoded(businesses_, readCoded(businesses_, offset, nullptr), nullptr);
      continue;
    }
    std::u32string office, street;
    offset = readCoded(businesses_, offset, &office);
    offset = readCoded(businesses_, offset, &street);
    const format::City place = city(index);
    out.push_back(Area{code, static_cast<int>(place.prefecture), cityString(place.name),
                       text::toUtf8(street), text::toUtf8(office)});
  }
}

// The first three digits pick a group whose start and end in the postcode index are two
// neighbouring words; each index word holds the last four digits above kEntryBits and an area
// number below them. For example, 600042 gives group 60 and rest 42. Businesses are appended after
// the areas.
std::vector<Area> Table::lookup(std::uint32_t postcode) const {
  using namespace format;
  std::vector<Area> out;
  const std::uint32_t group = postcode / 10000, rest = postcode % 10000;
  if (group >= kGroups) return out;
  std::uint32_t low = word(groups_ + std::size_t{group} * 4);
  const std::uint32_t end = word(groups_ + (std::size_t{group} + 1) * 4);
  // A damaged group range is ignored rather than read.
  if (end <= header_.areaCount && low <= end) {
    std::uint32_t high = end;
    auto at = [&](std::uint32_t i) { return word(byPostcode_ + std::size_t{i} * 4); };
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      // Lower bound: the first index word whose last four digits are not below `rest`.
      if ((at(mid) >> kEntryBits) < rest) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    for (std::uint32_t i = low; i < end && (at(i) >> kEntryBits) == rest; ++i) {
      const std::uint32_t number = at(i) & (kMostEntries - 1);
      if (number >= header_.areaCount) continue;
      // Each area is decoded from the head of its block, because its key and postcode depend on
      // the areas before it.
      Reader reader = readerAt(number);
      advance(reader, true);
      out.push_back(area(reader.entry, number));
    }
  }
  addBusinesses(postcode, out);
  return out;
}

// Returns every postcode in the table once, in ascending order: the areas through the group index,
// then the businesses by a full scan.
std::vector<std::uint32_t> Table::postcodes() const {
  using namespace format;
  std::vector<std::uint32_t> out;
  out.reserve(size());
  for (std::uint32_t group = 0; group < kGroups; ++group) {
    const std::uint32_t end =
        std::min(word(groups_ + (std::size_t{group} + 1) * 4), header_.areaCount);
    for (std::uint32_t i = word(groups_ + std::size_t{group} * 4); i < end; ++i) {
      out.push_back(group * 10000 + (word(byPostcode_ + std::size_t{i} * 4) >> kEntryBits));
    }
  }
  std::size_t offset = 0;
  std::uint32_t code = 0;
  for (std::uint32_t number = 0; number < header_.businessCount; ++number) {
    const bool head = number % kBusinessBlock == 0;
    if (head) {
      offset = blockStart(businessBlocks_, header_.businessCount, number / kBusinessBlock,
                          kBusinessBlock, businesses_);
    }
    offset = readPostcode(businesses_, offset, head, code);
    std::uint32_t city = 0;
    // The city index is read only to reach the strings after it.
    offset = readVarint(businesses_, offset, city);
    offset = readCoded(businesses_, readCoded(businesses_, offset, nullptr), nullptr);
    out.push_back(code);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Among areas first to last, whose keys must be in order, returns the first whose key is after
// `target` (upper) or not before it (lower), and stores the last key before that in `before`.
// Block heads hold whole keys, so a binary search over them finds the block, which is then scanned
// from its start. When no area holds, first is returned and `before` is left unchanged.
std::uint32_t Table::bound(std::uint32_t first, std::uint32_t last, std::u32string_view target,
                           bool upper, std::u32string* before) const {
  using namespace format;
  if (first >= last) return first;
  auto holds = [&](const std::u32string& key) {
    const int order = std::u32string_view(key).compare(target);
    return upper ? order <= 0 : order < 0;
  };
  // The first block after the one of `first` whose first area's key no longer holds, then the
  // areas from the one before it.
  const std::uint32_t firstBlock = first / kBlock;
  // The block holding `first` may begin before it, so that block's head is not tested; the search
  // covers the later blocks that start before `last`.
  std::uint32_t low = firstBlock + 1, high = (last - 1) / kBlock + 1;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    Reader head;
    head.number = mid * kBlock;
    advance(head, false);
    if (holds(head.entry.key)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  // Scanning starts at `first` when the answer lies in its own block, and otherwise at the head of
  // the last block whose head holds.
  const std::uint32_t start = low - 1 == firstBlock ? first : (low - 1) * kBlock;
  const std::uint32_t stop = std::min(last, low * kBlock);
  Reader reader = readerAt(start);
  std::uint32_t number = start;
  for (; number < stop; ++number) {
    advance(reader, false);
    if (!holds(reader.entry.key)) break;
    if (before != nullptr) *before = reader.entry.key;
  }
  return number;
}

std::optional<std::u32string> Table::longestKey(std::uint32_t first, std::uint32_t last,
                                                std::u32string_view rest) const {
  // The keys between the longest one that begins `rest` and `rest` itself all begin with it:
  // the last key not after `rest` either begins it, or shares a shorter start with it, which is
  // then looked for in the same way.
  std::u32string_view target = rest;
  for (;;) {
    std::u32string before;
    // Nothing at or before `target` means no key in this range begins it.
    if (bound(first, last, target, true, &before) == first) return std::nullopt;
    if (target.starts_with(before)) return before;
    if (target.empty()) return std::nullopt;  // the areas are out of order
    std::size_t common = 0;
    while (common < before.size() && common < target.size() && before[common] == target[common]) {
      ++common;
    }
    // Keeping at least one character fewer makes the target shorter on each pass. With keys 北1 and
    // 北10 and rest 北12丁目, the first pass finds 北10, which shares only 北1 with the rest, and the
    // next pass returns 北1.
    target = target.substr(0, std::min(common, target.size() - 1));
  }
}

// The address key after the prefecture is split at each UTF-8 character boundary, longest city
// part first, and each part is looked up among the cities sorted by key; several cities of one
// name, in different prefectures, may match. Only the greatest combined city-and-town length in
// bytes is kept, and ties from different cities are kept together.
std::vector<Area> Table::find(std::u32string_view address, std::size_t most) const {
  int prefecture = 0;
  const std::string keyText = keyAfterPrefecture(address, prefecture);
  const std::string_view key = keyText;
  auto boundary = [](std::string_view text, std::size_t end) {
    // A byte of the form 10xxxxxx continues a character, so no split falls before it.
    return end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
  };

  // Every city whose key starts the address, then in each the longest town key that starts
  // the rest: the longest city and town together wins.
  std::size_t bestLength = 0;
  std::vector<Area> best;
  for (std::size_t end = key.size(); end > 0; --end) {
    if (!boundary(key, end)) continue;
    const std::string_view cityKey = key.substr(0, end);
    std::uint32_t low = 0, high = header_.cityCount;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      // Lower bound among the city keys, compared byte by byte.
      if (cityString(city(mid).key) < cityKey) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    for (std::uint32_t c = low; c < header_.cityCount && cityString(city(c).key) == cityKey; ++c) {
      const format::City found = city(c);
      // A prefecture named in the address rules out cities of every other prefecture.
      if (prefecture != 0 && static_cast<int>(found.prefecture) != prefecture) continue;
      // A city whose range of areas does not lie within the table is skipped.
      if (found.count == 0 || found.first > header_.areaCount ||
          found.count > header_.areaCount - found.first) {
        continue;
      }
      const std::uint32_t last = found.first + found.count;
      const std::u32string rest = text::fromUtf8(key.substr(end));
      const std::optional<std::u32string> town = longestKey(found.first, last, rest);
      if (!town) continue;
      // The length counts the city part and the town key in UTF-8 bytes; an empty town key still
      // matches, with the city's length alone.
      const std::size_t length = end + text::toUtf8(*town).size();
      if (length < bestLength) continue;
      if (length > bestLength) {
        bestLength = length;
        best.clear();
      }
      // The areas of that key, by postcode.
      const std::uint32_t from = bound(found.first, last, *town, false, nullptr);
      Reader reader = readerAt(from);
      std::size_t taken = 0;
      for (std::uint32_t number = from; number < last && taken < most; ++number) {
        advance(reader, true);
        if (reader.entry.key != *town) break;
        Area found = area(reader.entry, number);
        // A postcode repeated by the area just taken from this city is skipped; repeats across
        // cities are dropped after sorting.
        if (taken > 0 && best.back().postcode == found.postcode) continue;
        best.push_back(std::move(found));
        ++taken;
      }
    }
  }
  // The sort is stable, so among areas with one postcode the one found first, from a longer city
  // part, is kept.
  std::stable_sort(best.begin(), best.end(),
                   [](const Area& a, const Area& b) { return a.postcode < b.postcode; });
  std::vector<Area> out;
  for (Area& area : best) {
    // At most `most` areas are returned, one per postcode.
    if (out.size() == most) break;
    const bool again = std::any_of(
        out.begin(), out.end(), [&](const Area& kept) { return kept.postcode == area.postcode; });
    if (!again) out.push_back(std::move(area));
  }
  return out;
}

// Computes the CRC-32 of the whole table with the checksum field left out, so seal can store the
// sum in that field and attach can recompute it; crc32_z(0, nullptr, 0) gives zlib's initial
// value. Data shorter than a header gives 0.
std::uint32_t format::checksum(std::string_view table) {
  if (table.size() < sizeof(Header)) return 0;
  constexpr std::size_t at = offsetof(Header, checksum);
  constexpr std::size_t after = at + sizeof(Header::checksum);
  const auto* bytes = reinterpret_cast<const Bytef*>(table.data());
  return static_cast<std::uint32_t>(
      crc32_z(crc32_z(crc32_z(0, nullptr, 0), bytes, at), bytes + after, table.size() - after));
}

// Writes the checksum into the header; data shorter than a header is returned unchanged.
std::string format::seal(std::string table) {
  if (table.size() < sizeof(Header)) return table;
  const std::uint32_t sum = checksum(table);
  std::memcpy(table.data() + offsetof(Header, checksum), &sum, sizeof sum);
  return table;
}

// Once isPostcode accepts the text, only digits count, with full-width ones folded to ASCII, so
// 060-0042 gives 600042 and the leading zero is lost.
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
  // The group is padded to three digits and the rest to four, so 600042 gives 060-0042.
  std::snprintf(buffer, sizeof buffer, "%03u-%04u", postcode / 10000, postcode % 10000);
  return buffer;
}

}  // namespace pomeki::postcode
