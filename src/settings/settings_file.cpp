/*
 * Reads and writes the settings text. settingsText writes the three text values one to a line,
 * quoting any the reader would cut or trim, then the four options as True or False; it refuses the
 * whole text when a value could not read back. readSettings decodes the CP932 bytes, draws fields
 * in order from one FieldReader, and passes the four option fields through toBoolean.
 */
#include "settings/settings_file.h"

#include <charconv>

#include "text/cp932.h"

namespace pomeki::settings {

namespace {

bool isLineEnd(char32_t c) { return c == U'\r' || c == U'\n'; }

// Consumes one line end (CR LF, LF or CR) at the start of rest.
void skipLineEnd(std::u32string_view& rest) {
  if (!rest.empty() && rest.front() == U'\r') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == U'\n') rest.remove_prefix(1);
}

char32_t lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

bool equalsIgnoringCase(std::u32string_view a, std::u32string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<std::u32string> FieldReader::next() {
  if (rest_.empty()) return std::nullopt;
  while (!rest_.empty() && (rest_.front() == U' ' || rest_.front() == U'\t'))
    rest_.remove_prefix(1);

  std::u32string field;
  // A quoted field has no escape for a quote. It ends at the next quote or line end, so "a,b"
  // reads as a,b with its comma kept.
  if (!rest_.empty() && rest_.front() == U'"') {
    rest_.remove_prefix(1);
    std::size_t close = 0;
    while (close < rest_.size() && rest_[close] != U'"' && !isLineEnd(rest_[close])) ++close;
    field.assign(rest_.substr(0, close));
    rest_.remove_prefix(close);
    if (!rest_.empty() && rest_.front() == U'"') rest_.remove_prefix(1);
    // Whatever follows the closing quote up to the delimiter is not part of the field.
    while (!rest_.empty() && rest_.front() != U',' && !isLineEnd(rest_.front()))
      rest_.remove_prefix(1);
  } else {
    std::size_t end = 0;
    while (end < rest_.size() && rest_[end] != U',' && !isLineEnd(rest_[end])) ++end;
    field.assign(rest_.substr(0, end));
    rest_.remove_prefix(end);
  }

  // Only one delimiter is consumed. After a comma the rest of the line is left for the next call,
  // so the line a,b gives two fields.
  if (!rest_.empty() && rest_.front() == U',') {
    rest_.remove_prefix(1);
  } else {
    skipLineEnd(rest_);
  }
  return field;
}

std::optional<bool> toBoolean(std::u32string_view field) {
  while (!field.empty() && (field.front() == U' ' || field.front() == U'\t'))
    field.remove_prefix(1);
  while (!field.empty() && (field.back() == U' ' || field.back() == U'\t')) field.remove_suffix(1);
  if (field.empty()) return false;
  if (equalsIgnoringCase(field, U"true")) return true;
  if (equalsIgnoringCase(field, U"false")) return false;

  // A number, the whole field: an optional sign, digits and one point.
  std::string number;
  for (char32_t c : field) {
    if (c > 0x7F) return std::nullopt;
    number.push_back(static_cast<char>(c));
  }
  const char* first = number.data();
  // from_chars takes no plus sign, so it is stepped over: +0.5 parses as 0.5 and gives true.
  if (number.front() == '+') ++first;
  double value = 0;
  const auto [end, error] =
      std::from_chars(first, number.data() + number.size(), value, std::chars_format::fixed);
  // The number must fill the whole field. With the fixed format, 1e3 stops after the 1 and so has
  // no boolean value.
  if (error == std::errc::invalid_argument || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return value != 0.0;
}

std::optional<std::u32string> settingsText(const Settings& settings, std::u32string* refused) {
  std::u32string out;
  auto writeValue = [&](const std::u32string& value) {
    // Quotes protect a comma inside the value and blanks at its front, which FieldReader would end
    // the field at or skip. An unquoted front quote would open a quoted field.
    const bool needsQuotes = value.find(U',') != std::u32string::npos ||
                             (!value.empty() && (value.front() == U' ' || value.front() == U'\t' ||
                                                 value.front() == U'"'));
    const bool breaksLine = value.find_first_of(U"\r\n") != std::u32string::npos;
    // A quoted value cannot hold a quote, because the reader ends the field there. No value can
    // hold a line break. A quote inside an unquoted value reads back whole.
    if (breaksLine || (needsQuotes && value.find(U'"') != std::u32string::npos)) {
      if (refused != nullptr) *refused = value;
      return false;
    }
    if (needsQuotes) out += U'"';
    out += value;
    if (needsQuotes) out += U'"';
    out += U"\r\n";
    return true;
  };
  if (!writeValue(settings.typeface) || !writeValue(settings.right) || !writeValue(settings.down)) {
    return std::nullopt;
  }
  for (bool option : settings.options) out += option ? U"True\r\n" : U"False\r\n";
  return out;
}

StoredSettings readSettings(std::string_view bytes) {
  const std::u32string content = text::decodeCp932(bytes);
  FieldReader reader(content);
  StoredSettings stored;
  std::array<std::u32string, 3> texts;
  for (auto& value : texts) {
    std::optional<std::u32string> field = reader.next();
    // A missing text field leaves texts unset, and the options are then not read at all.
    if (!field) return stored;
    value = std::move(*field);
  }
  stored.texts = std::move(texts);

  std::optional<std::u32string> options[4];
  for (auto& value : options) {
    value = reader.next();
    if (!value) return stored;
  }
  for (const auto& value : options) {
    const std::optional<bool> selected = toBoolean(*value);
    // Options stop at the first non-boolean field: True, x, False, True gives only true.
    if (!selected) break;
    stored.options.push_back(*selected);
  }
  return stored;
}

}  // namespace pomeki::settings
