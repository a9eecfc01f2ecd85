#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pomeki::text {

// The fields of one CSV record, in UTF-8.
using CsvRecord = std::vector<std::string>;

// Where a field stands in the text: its bytes as written, quotes and blanks around it included,
// from `begin` up to the comma or line end after it.
struct CsvSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const CsvSpan&) const = default;
};

// What the CSV reader tells its user, record by record, in the order of the text.
struct CsvReader {
  // A record and the line it begins in (from 1). The record is reused for the next one.
  std::function<void(const CsvRecord& record, std::size_t line)> onRecord;
  // When set, called after onRecord with where each of the record's fields stands in the text,
  // for a user that changes some fields and keeps every other byte. The text is then given to
  // the parser a field at a time, which is slower.
  std::function<void(const std::vector<CsvSpan>& spans)> onSpans;
  // A quote opened in line `quote` and never closed: the record it is in, which began in line
  // `record`, is no record. When `resumed`, reading went on in the line after `record`;
  // otherwise the rest of the text is lost too.
  std::function<void(std::size_t record, std::size_t quote, bool resumed)> onUnclosedQuote;
  // Asked once a line with the bytes read so far; reading stops when it returns false.
  std::function<bool(std::size_t done)> goOn;
};

// Reads CSV text (RFC 4180: quoted fields with commas, doubled quotes and line breaks) record by
// record; blank lines are no records. A stray quote inside an unquoted field, or inside a quoted
// field in the line it began in, is kept as a character. A quote that is never closed would take
// the rest of the text into one record: it is reported instead, and reading starts again in the
// line after the one that record began in. A quoted field that runs over a line end and then
// meets a quote out of place (one that is neither doubled nor before a comma or a line end) is
// such a quote: the quote it met opens a field of a later line. The text is read at most a few
// times over; past that, the rest is given up and reported so.
void readCsvRecords(std::string_view utf8, const CsvReader& reader);

// The note on a record lost to a quote that is never closed, for the import report.
std::u32string unclosedQuoteNote(std::size_t quote, bool resumed);

// The columns of a CSV header, looked up by name. Full-width parentheses in the header read as
// ASCII ones.
class CsvColumns final {
 public:
  explicit CsvColumns(const CsvRecord& header);

  // The column of that name, or -1.
  int find(std::string_view name) const;

  // The named column's value in a record; empty when the column or the value is missing.
  static std::string_view value(const CsvRecord& record, int column);

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace pomeki::text
