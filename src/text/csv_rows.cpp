#include "text/csv_rows.h"

#include <csv.h>

#include <algorithm>
#include <string>

#include "text/unicode.h"

namespace pomeki::text {

namespace {

// How many times over the text may be read again after quotes left open before the rest of it
// is given up: each such quote costs a pass from the line after it, at worst to the end.
constexpr std::size_t kPasses = 4;

// The parser's state between its callbacks.
struct Reading {
  CsvRecord record;
  std::size_t fields = 0;       // fields of the current record; `record` keeps its strings' storage
  std::size_t line = 0;         // the line being parsed
  std::size_t recordStart = 0;  // the line the current record began in; 0 between records
  std::size_t lastFieldEnd = 0;  // the line the current record's last complete field ended in
  const CsvReader* reader = nullptr;
  // Only when the reader wants spans: those of the current record, where the field being read
  // began, and the byte the parser is given last, where a field it ends ends.
  std::vector<CsvSpan> spans;
  std::size_t fieldBegin = 0;
  std::size_t lastByte = 0;
};

void onField(void* data, std::size_t size, void* state) {
  auto& reading = *static_cast<Reading*>(state);
  if (reading.reader->onSpans) {
    if (reading.fields == reading.spans.size()) reading.spans.emplace_back();
    reading.spans[reading.fields] = {reading.fieldBegin, reading.lastByte};
    reading.fieldBegin = reading.lastByte + 1;
  }
  if (reading.fields == reading.record.size()) reading.record.emplace_back();
  reading.record[reading.fields++].assign(static_cast<const char*>(data), size);
  reading.lastFieldEnd = reading.line;
}

void onRecordEnd(int, void* state) {
  auto& reading = *static_cast<Reading*>(state);
  reading.record.resize(reading.fields);
  if (reading.reader->onRecord) reading.reader->onRecord(reading.record, reading.recordStart);
  if (reading.reader->onSpans) {
    reading.spans.resize(reading.fields);
    reading.reader->onSpans(reading.spans);
  }
  reading.fields = 0;
  reading.recordStart = 0;
}

// Where the line from `offset` ends: at CR, LF or the end of the text. A plain loop, several
// times faster than find_first_of, which looks each byte up in the set of two.
std::size_t lineEnd(std::string_view text, std::size_t offset) {
  while (offset < text.size() && text[offset] != '\n' && text[offset] != '\r') ++offset;
  return offset;
}

// Where the piece of a line given to the parser at once ends when spans are wanted: after the
// first comma or line end byte, where the parser may end a field.
std::size_t fieldStop(std::string_view text, std::size_t offset, std::size_t end) {
  while (offset < end && text[offset] != ',' && text[offset] != '\n' && text[offset] != '\r') {
    ++offset;
  }
  return std::min(offset + 1, end);
}

// The line the field being read began in: the line the field before it ended in (a comma
// follows it at once), or for the first field the line the record began in.
std::size_t fieldStart(const Reading& reading) {
  return reading.fields > 0 ? reading.lastFieldEnd : reading.recordStart;
}

// How a pass over the text ended.
struct Pass {
  std::size_t record = 0;  // the line the record with a quote left open began in, or 0
  std::size_t quote = 0;   // the line of that quote
  std::size_t bytes = 0;   // the bytes read
  bool stopped = false;    // the reader's user asked to stop
};

// Parses the text from `offset`, which is the start of line `first`, one line at a time so that
// each record knows the line it began in. The pass ends at a quote left open: one still open
// at the end of the text, or one whose field runs over a line end and then meets a quote that
// is neither doubled nor before a comma or a line end. That quote opens a field of a later
// record: the open one took that record's line as part of itself.
Pass parseFrom(std::string_view utf8, std::size_t offset, std::size_t first, Reading& reading) {
  csv_parser parser{};
  // Strict, so that the parser stops at every quote out of place; one inside a field that began
  // in the same line is then kept as a character, as it is when not strict.
  csv_init(&parser, CSV_STRICT);
  // The parser grows a field's buffer by this many bytes at a time. A field left open runs to
  // the end of the text; in steps of a sixteenth of it, it is copied a bounded number of times.
  csv_set_blk_size(&parser, std::max<std::size_t>(128, (utf8.size() - offset) / 16));
  const bool spans = static_cast<bool>(reading.reader->onSpans);
  reading.fields = 0;
  reading.recordStart = 0;
  reading.line = first;
  Pass pass;
  const std::size_t start = offset;
  while (offset < utf8.size() && pass.record == 0) {
    if (reading.reader->goOn && !reading.reader->goOn(offset)) {
      pass.stopped = true;
      break;
    }
    std::size_t end = lineEnd(utf8, offset);
    // A line of blanks between records is no record (the parser skips it).
    if (reading.recordStart == 0 &&
        utf8.substr(offset, end - offset).find_first_not_of(" \t") != std::string_view::npos) {
      reading.recordStart = reading.line;
      reading.fieldBegin = offset;
    }
    if (end < utf8.size() && utf8[end] == '\r') ++end;
    if (end < utf8.size() && utf8[end] == '\n') ++end;
    while (offset < end) {
      const std::size_t stop = spans ? fieldStop(utf8, offset, end) : end;
      reading.lastByte = stop - 1;
      offset +=
          csv_parse(&parser, utf8.data() + offset, stop - offset, onField, onRecordEnd, &reading);
      if (offset == stop) continue;
      if (parser.quoted != 0 && fieldStart(reading) < reading.line) {
        pass.record = reading.recordStart;
        pass.quote = fieldStart(reading);
        break;
      }
      csv_set_opts(&parser, 0);
      offset += csv_parse(&parser, utf8.data() + offset, 1, onField, onRecordEnd, &reading);
      csv_set_opts(&parser, CSV_STRICT);
    }
    ++reading.line;
  }
  pass.bytes = offset - start;
  // A line end closes the last record, unless it is inside a quoted field: then the record is
  // still open after it.
  if (pass.record == 0 && !pass.stopped && reading.recordStart != 0) {
    --reading.line;
    const std::size_t record = reading.recordStart;
    const std::size_t quote = fieldStart(reading);
    reading.lastByte = utf8.size();  // the last field ends with the text
    csv_parse(&parser, "\n", 1, onField, onRecordEnd, &reading);
    if (reading.recordStart != 0) pass.record = record, pass.quote = quote;
  }
  csv_free(&parser);
  return pass;
}

// The offset where line `line` begins, counting from line `from` at `offset`.
std::size_t lineOffset(std::string_view utf8, std::size_t offset, std::size_t from,
                       std::size_t line) {
  for (; from < line && offset < utf8.size(); ++from) {
    std::size_t end = lineEnd(utf8, offset);
    if (end == utf8.size()) return end;
    if (utf8[end] == '\r') ++end;
    if (end < utf8.size() && utf8[end] == '\n') ++end;
    offset = end;
  }
  return offset;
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

void readCsvRecords(std::string_view utf8, const CsvReader& reader) {
  Reading reading;
  reading.reader = &reader;
  std::size_t offset = 0;
  std::size_t line = 1;
  std::size_t read = 0;
  for (;;) {
    const Pass pass = parseFrom(utf8, offset, line, reading);
    read += pass.bytes;
    if (pass.record == 0 || pass.stopped) return;
    const bool resumed = read <= kPasses * utf8.size();
    if (reader.onUnclosedQuote) reader.onUnclosedQuote(pass.record, pass.quote, resumed);
    if (!resumed) return;
    offset = lineOffset(utf8, offset, line, pass.record + 1);
    line = pass.record + 1;
  }
}

std::u32string unclosedQuoteNote(std::size_t quote, bool resumed) {
  std::u32string note =
      text::fromUtf8(std::to_string(quote)) + U" 行目の「\"」が閉じていないため、";
  note += resumed ? U"この連絡先を読めませんでした" : U"ここから先を読めませんでした";
  return note;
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

}  // namespace pomeki::text
