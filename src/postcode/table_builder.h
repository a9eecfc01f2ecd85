#pragma once

#include <cstdint>
#include <memory>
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
  // False, and the row left out, when the table holds as many rows (or as much text) as it can.
  bool add(Row row);
  // Drops the rows added after the first `rows`: what a file refused part-way had added.
  void truncate(std::size_t rows);
  void setDate(std::string date) { date_ = std::move(date); }
  std::size_t size() const { return rows_.size(); }
  std::string bytes() const;

  // The cities known from entries that stand for a whole city; they split the SKK dictionaries'
  // addresses, which are not split, into city and town.
  void setCities(std::set<std::pair<int, std::string>> cities) { cities_ = std::move(cities); }
  // The longest known city of the prefecture that `rest` begins with, or empty.
  std::string cityOf(int prefecture, const std::string& rest) const;

 private:
  // A row as held: its town and then its office, in text_ from `text` up to where the next row's
  // begin or its piece ends.
  struct HeldRow {
    std::uint32_t postcode;
    std::uint32_t city;  // in heldCities_
    std::uint32_t text;  // piece × kTextPiece + offset in the piece
    std::uint32_t townSize;
  };
  // A city as its rows spell it, held once.
  struct HeldCity {
    int prefecture;
    std::string name;
    std::size_t firstRow;  // the row that first spelled it so
  };

  // The rows' text is held in pieces that never grow past their room, so that it is never
  // copied whole to grow; a row longer than a piece has one of its own.
  static constexpr unsigned kTextPieceBits = 20;
  static constexpr std::size_t kTextPiece = std::size_t{1} << kTextPieceBits;

  std::vector<HeldRow> rows_;
  std::vector<std::string> text_;
  std::size_t textEnd_ = 0;           // where the next row's text goes
  std::vector<HeldCity> heldCities_;  // in the order their rows first met them
  std::unordered_map<std::string, std::uint32_t> cityNumbers_;  // cityKey() → heldCities_
  std::string cityKey_;  // the key being looked up, kept so that looking up allocates nothing
  std::string date_;
  std::set<std::pair<int, std::string>> cities_;

  // The town and office of a row, one after the other.
  std::string_view rowText(std::size_t row) const;
  // The key of a spelling of a city in cityNumbers_.
  static void cityKey(int prefecture, std::string_view name, std::string& key);
};

// Reads the SKK postcode dictionaries (`0600042 /北海道札幌市中央区大通西/`, and for businesses
// `0018555 /name @ address/`) in EUC-JIS-2004. The date is taken from the header's Time-stamp.
// Returns an error text, empty when the dictionary was read.
std::string readSkkDictionary(std::string_view bytes, bool businesses, TableBuilder& builder);

// The error of a file with more rows than a table holds (format::kMostEntries).
std::string tooManyRows();

// How much of a postal file is read and decoded at a time.
inline constexpr std::size_t kPostalPiece = std::size_t{1} << 20;

// A postal CSV file read a piece at a time, so that neither its bytes nor their decoded text
// are ever held whole: only the rows it adds to the builder stay. Pieces may end anywhere; the
// reader keeps what ends no line for the next piece. A file cut short, in UTF-16 or another
// encoding, or with a record out of shape is refused by its line, one with more rows than the
// table holds as well. A refused file adds no rows.
class PostalCsvReader {
 public:
  virtual ~PostalCsvReader() = default;
  // Reads the next bytes of the file: an error text, empty while the file reads well. After an
  // error the reader reads no more.
  virtual std::string read(std::string_view bytes) = 0;
  // Ends the file: an error text, empty when the whole file was read and its rows added.
  virtual std::string end() = 0;
};

// The postal service's KEN_ALL.CSV (CP932) or utf_ken_all.csv (UTF-8): a town name too long for
// one row continues in the following rows of the same postcode and is joined.
std::unique_ptr<PostalCsvReader> areaCsvReader(TableBuilder& builder);
// The postal service's JIGYOSYO.CSV (CP932 or UTF-8) of business postcodes.
std::unique_ptr<PostalCsvReader> businessCsvReader(TableBuilder& builder);

// The kinds of postal CSV file, told apart by the columns of their first row.
enum class PostalFile { Areas, Businesses, Unknown };
// The kind of file whose first bytes are `start`; Unknown, and `error` says why, for a UTF-16
// file or one of other columns.
PostalFile postalFileKind(std::string_view start, std::string& error);

// A whole file read by areaCsvReader or businessCsvReader: an error text, empty when it was read.
std::string readAreaCsv(std::string_view bytes, TableBuilder& builder);
std::string readBusinessCsv(std::string_view bytes, TableBuilder& builder);

}  // namespace pomeki::postcode
