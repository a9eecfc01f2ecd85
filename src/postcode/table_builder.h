#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pomeki::postcode {

// One row of postal data: a postcode and the area (or business) it stands for, in UTF-8.
struct Row {
  std::uint32_t postcode = 0;
  int prefecture = 0;  // 1–47
  std::string city;
  std::string town;    // for a business: the street and number
  std::string office;  // the business's name; empty for an area
};

// Collects rows and writes the postcode table file (table_format.h).
class TableBuilder final {
 public:
  // False, and the row left out, when the table holds as many rows as it can.
  bool add(Row row);
  void setDate(std::string date) { date_ = std::move(date); }
  std::size_t size() const { return rows_.size(); }
  std::string bytes() const;

  // The cities known from entries that stand for a whole city; they split the SKK dictionaries'
  // addresses, which are not split, into city and town.
  void setCities(std::set<std::pair<int, std::string>> cities) { cities_ = std::move(cities); }
  // The longest known city of the prefecture that `rest` begins with, or empty.
  std::string cityOf(int prefecture, const std::string& rest) const;

 private:
  std::vector<Row> rows_;
  std::string date_;
  std::set<std::pair<int, std::string>> cities_;
};

// Reads the SKK postcode dictionaries (`0600042 /北海道札幌市中央区大通西/`, and for businesses
// `0018555 /name @ address/`) in EUC-JIS-2004. The date is taken from the header's Time-stamp.
// Returns an error text, empty when the dictionary was read.
std::string readSkkDictionary(std::string_view bytes, bool businesses, TableBuilder& builder);

// Reads the postal service's KEN_ALL.CSV (CP932) or utf_ken_all.csv (UTF-8): a town name too
// long for one row continues in the following rows of the same postcode and is joined. A file
// cut short or in another encoding is refused: the error names the line.
std::string readAreaCsv(std::string_view bytes, TableBuilder& builder);

// Reads the postal service's JIGYOSYO.CSV (CP932 or UTF-8) of business postcodes.
std::string readBusinessCsv(std::string_view bytes, TableBuilder& builder);

}  // namespace pomeki::postcode
