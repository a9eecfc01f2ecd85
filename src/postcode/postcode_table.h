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
  int prefecture = 0;       // 1–47
  std::string_view city;    // in the table
  std::string town;         // for a business: its street and number
  std::string office;       // the business's name; empty for an area
};

// The postcode table, mapped from its file (or held in memory): lookups from postcode to area
// and from the start of an address to its postcodes. Every offset is checked as it is read, so
// a damaged table gives wrong answers at worst, never a crash.
class Table final {
 public:
  // Maps a table file; nullptr and an error text when it is missing, cut short or not a table.
  static std::unique_ptr<Table> open(const std::string& path, std::string& error);
  // A table from its bytes (a table just built, or a test's).
  static std::unique_ptr<Table> fromBytes(std::string bytes, std::string& error);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The date of the data as its source gives it (e.g. "04 May 2022").
  std::string_view date() const;
  std::size_t size() const;

  // The areas of a postcode, areas before businesses; empty when the postcode does not exist.
  std::vector<Area> lookup(std::uint32_t postcode) const;
  // The areas whose city and town the address begins with (after its prefecture, which narrows
  // the search when given): the longest match only, areas before businesses, then by postcode,
  // one for each postcode and at most `most`. Empty when no city matches.
  std::vector<Area> find(std::u32string_view address, std::size_t most = SIZE_MAX) const;

 private:
  // An entry as read, and where the next one starts.
  struct Entry {
    std::uint32_t postcode = 0;
    bool business = false;
    std::u32string key;
    std::u32string name;    // read only when asked for
    std::u32string office;  // read only when asked for
  };
  struct Reader {
    std::uint32_t number = 0;  // the entry read next
    std::size_t offset = 0;
    Entry entry;               // the entry read last
  };

  Table() = default;
  bool attach(std::string& error);
  std::uint32_t word(std::size_t offset) const;
  unsigned byte(std::size_t offset) const;
  std::string_view cityString(std::uint32_t offset) const;
  format::City city(std::uint32_t index) const;
  std::uint32_t cityOfEntry(std::uint32_t number) const;
  std::size_t readCoded(std::size_t offset, std::u32string* out) const;
  Reader readerAt(std::uint32_t number) const;
  void advance(Reader& reader, bool text) const;
  Area area(const Entry& entry, std::uint32_t number) const;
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
  std::size_t blocks_ = 0;
  std::size_t cityNames_ = 0;
  std::size_t entries_ = 0;
};

// A postcode as the card's boxes take it (layout::isPostcode) as a number; anything else is none.
std::optional<std::uint32_t> readPostcode(std::u32string_view text);

// Seven digits with the hyphen after the third (0600042 → "060-0042").
std::string formatPostcode(std::uint32_t postcode);

}  // namespace pomeki::postcode
