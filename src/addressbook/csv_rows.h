#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pomeki::addressbook {

// The fields of one CSV record, in UTF-8.
using CsvRecord = std::vector<std::string>;

// Reads CSV text (RFC 4180: quoted fields with commas, doubled quotes and line breaks) record by
// record; blank lines are no records. The record passed to `onRecord` is reused for the next one.
void readCsvRecords(std::string_view utf8, const std::function<void(const CsvRecord&)>& onRecord);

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

}  // namespace pomeki::addressbook
