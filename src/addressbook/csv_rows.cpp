#include "addressbook/csv_rows.h"

#include <csv.h>

#include <algorithm>

namespace pomeki::addressbook {

namespace {

// The parser's state between its callbacks.
struct Reading {
  CsvRecord record;
  std::size_t fields = 0;  // fields of the current record; `record` keeps its strings' storage
  const std::function<void(const CsvRecord&)>* onRecord = nullptr;
};

void onField(void* data, std::size_t size, void* state) {
  auto& reading = *static_cast<Reading*>(state);
  if (reading.fields == reading.record.size()) reading.record.emplace_back();
  reading.record[reading.fields++].assign(static_cast<const char*>(data), size);
}

void onRecordEnd(int, void* state) {
  auto& reading = *static_cast<Reading*>(state);
  reading.record.resize(reading.fields);
  (*reading.onRecord)(reading.record);
  reading.fields = 0;
}

std::string replacedParentheses(std::string name) {
  for (auto [from, to] : {std::pair<std::string_view, char>{"（", '('}, {"）", ')'}}) {
    for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at)) {
      name.replace(at, from.size(), 1, to);
    }
  }
  return name;
}

}  // namespace

void readCsvRecords(std::string_view utf8, const std::function<void(const CsvRecord&)>& onRecord) {
  csv_parser parser{};
  // Not strict: a stray quote inside an unquoted field is kept as a character, and a quote left
  // open at the end closes there, so that a damaged file still gives its records.
  csv_init(&parser, 0);
  Reading reading;
  reading.onRecord = &onRecord;
  csv_parse(&parser, utf8.data(), utf8.size(), onField, onRecordEnd, &reading);
  csv_fini(&parser, onField, onRecordEnd, &reading);
  csv_free(&parser);
}

CsvColumns::CsvColumns(const CsvRecord& header) {
  names_.reserve(header.size());
  for (const auto& name : header) names_.push_back(replacedParentheses(name));
}

int CsvColumns::find(std::string_view name) const {
  const auto at = std::find(names_.begin(), names_.end(), name);
  return at == names_.end() ? -1 : static_cast<int>(at - names_.begin());
}

std::string_view CsvColumns::value(const CsvRecord& record, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= record.size()) return {};
  return record[static_cast<std::size_t>(column)];
}

}  // namespace pomeki::addressbook
