#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "postcode/table_format.h"

namespace pomeki::postcode {

// One area (or business) a postcode stands for, in UTF-8.
struct Area {
  std::uint32_t postcode = 0;
  int prefecture = 0;     // 1–47
  std::string_view city;  // in the table
  std::string town;       // for a business: its street and number
  std::string office;     // the business's name; empty for an area
};

// The postcode table, mapped from its file (or held in memory): lookups from postcode to area
// and from the start of an address to its postcodes. A table whose bytes do not give the
// checksum in its header is refused; every offset is checked as it is read all the same, so a
// damaged table that passed would give wrong answers at worst, never a crash.
class Table final {
 public:
  // Maps a table file without ever waiting on it; nullptr and an error text naming the file
  // when it is missing, a link that leads nowhere, no regular file, cut short, damaged (its
  // checksum), of an older format or not a table.
  static std::unique_ptr<Table> open(const std::string& path, std::string& error);
  // A table from its bytes (a table just built, or a test's), checked as open() checks a file.
  static std::unique_ptr<Table> fromBytes(std::string bytes, std::string& error);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The date of the data as its source gives it (e.g. "04 May 2022").
  std::string_view date() const;
  std::size_t size() const;

  // The areas of a postcode, then its businesses; empty when the postcode does not exist.
  std::vector<Area> lookup(std::uint32_t postcode) const;
  // Every postcode of the table, areas' and businesses', each once, in order.
  std::vector<std::uint32_t> postcodes() const;
  // The areas whose city and town the address begins with (after its prefecture, which narrows
  // the search when given): the longest match only, by postcode, one for each postcode and at
  // most `most`. Empty when no city matches. Businesses are never among them: their postcodes
  // stand for one business, not for the places at its address.
  std::vector<Area> find(std::u32string_view address, std::size_t most = SIZE_MAX) const;

 private:
  // A part of the file read byte by byte: reading past its end gives zeros.
  struct Region {
    std::size_t start = 0;
    std::size_t size = 0;
  };
  // An area as read.
  struct Entry {
    std::uint32_t postcode = 0;
    std::u32string key;
    std::u32string name;  // read only when asked for
  };
  struct Reader {
    std::uint32_t number = 0;  // the area read next
    std::size_t offset = 0;
    Entry entry;  // the area read last
  };

  Table() = default;
  bool attach(std::string& error);
  std::uint32_t word(std::size_t offset) const;
  unsigned byte(const Region& region, std::size_t offset) const;
  std::size_t blockStart(std::size_t blocks, std::uint32_t count, std::uint32_t block,
                         std::uint32_t size, const Region& region) const;
  std::size_t readVarint(const Region& region, std::size_t offset, std::uint32_t& value) const;
  std::size_t readPostcode(const Region& region, std::size_t offset, bool head,
                           std::uint32_t& postcode) const;
  std::size_t readCoded(const Region& region, std::size_t offset, std::u32string* out) const;
  std::string_view cityString(std::uint32_t offset) const;
  format::City city(std::uint32_t index) const;
  std::uint32_t cityOfArea(std::uint32_t number) const;
  Reader readerAt(std::uint32_t number) const;
  void advance(Reader& reader, bool text) const;
  Area area(const Entry& entry, std::uint32_t number) const;
  void addBusinesses(std::uint32_t postcode, std::vector<Area>& out) const;
  std::uint32_t bound(std::uint32_t first, std::uint32_t last, std::u32string_view target,
                      bool upper, std::u32string* before) const;
  std::optional<std::u32string> longestKey(std::uint32_t first, std::uint32_t last,
                                           std::u32string_view rest) const;

  std::string owned_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  bool older_ = false;  // a table of an older format
  format::Header header_{};
  std::size_t alphabet_ = 0;  // byte offsets of the sections
  std::size_t cities_ = 0;
  std::size_t groups_ = 0;
  std::size_t byPostcode_ = 0;
  std::size_t areaBlocks_ = 0;
  std::size_t businessBlocks_ = 0;
  std::size_t cityNames_ = 0;
  Region areas_;
  Region businesses_;
};

// A postcode as the card's boxes take it (layout::isPostcode) as a number; anything else is none.
std::optional<std::uint32_t> readPostcode(std::u32string_view text);

// Seven digits with the hyphen after the third (0600042 → "060-0042").
std::string formatPostcode(std::uint32_t postcode);

}  // namespace pomeki::postcode
