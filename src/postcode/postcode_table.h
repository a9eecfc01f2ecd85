#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "postcode/table_format.h"

namespace pomeki::postcode {

// One area (or business) a postcode stands for, in UTF-8, pointing into the table.
struct Area {
  std::uint32_t postcode = 0;
  int prefecture = 0;  // 1–47
  std::string_view city;
  std::string_view town;    // for a business: its street and number
  std::string_view office;  // the business's name; empty for an area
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
  // the search when given): the longest match only, areas before businesses. Empty when no
  // city matches.
  std::vector<Area> find(std::u32string_view address) const;

 private:
  Table() = default;
  bool attach(std::string& error);
  std::string_view string(std::uint32_t offset) const;
  Area area(std::uint32_t record) const;
  format::City city(std::uint32_t index) const;
  format::Record record(std::uint32_t index) const;

  std::string owned_;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  const void* header_ = nullptr;
  const void* cities_ = nullptr;
  const void* records_ = nullptr;
  const std::uint32_t* byKey_ = nullptr;
  const char* pool_ = nullptr;
  std::uint32_t cityCount_ = 0;
  std::uint32_t recordCount_ = 0;
  std::uint32_t poolSize_ = 0;
};

// A postcode as the card's boxes take it (layout::isPostcode) as a number; anything else is none.
std::optional<std::uint32_t> readPostcode(std::u32string_view text);

// Seven digits with the hyphen after the third (0600042 → "060-0042").
std::string formatPostcode(std::uint32_t postcode);

}  // namespace pomeki::postcode
