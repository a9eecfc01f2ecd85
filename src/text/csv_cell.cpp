/*
 * Writes one CSV cell, quoting it and doubling its quotes only when a reader would otherwise
 * split, trim or misread it.
 */
#include "text/csv_cell.h"

namespace pomeki::text {

void appendCsvCell(std::string& out, std::string_view cell) {
  auto trimmedByReaders = [](char c) { return c == ' ' || c == '\t'; };
  const bool blankEnd =
      !cell.empty() && (trimmedByReaders(cell.front()) || trimmedByReaders(cell.back()));
  if (!blankEnd && cell.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += cell;
    return;
  }
  out.push_back('"');
  for (char c : cell) {
    // Each quote is doubled, so a"b is written as "a""b".
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace pomeki::text
