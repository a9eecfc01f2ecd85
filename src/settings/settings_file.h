#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pomeki::settings {

inline constexpr const char* kSettingsFileName = "wakuchosei.txt";
// The largest settings file read or written: seven short lines need a few dozen bytes, and
// values of a megabyte still go and come back whole.
inline constexpr std::size_t kSettingsFileLimit = std::size_t{16} << 20;

// Reads the delimited fields of the settings file one after another: a field ends at a comma
// or at the end of its line, blanks before it are skipped, and a field in double quotes loses
// its quotes. An empty line is one empty field.
class FieldReader {
 public:
  explicit FieldReader(std::u32string_view text) : rest_(text) {}
  // The next field, or nothing at the end of the text.
  std::optional<std::u32string> next();

 private:
  std::u32string_view rest_;
};

// True or False in any letter case, or a number (0 is false); empty is false. Anything else
// has no boolean value.
std::optional<bool> toBoolean(std::u32string_view field);

// The seven persisted values.
struct Settings {
  std::u32string typeface;
  std::u32string right;           // millimetres, as typed
  std::u32string down;            // millimetres, as typed
  std::array<bool, 4> options{};  // sender on, sender off, conversion on, conversion off
};

// What a settings file's bytes (CP932) hold, as far as they can be used: the typeface and the
// right and down adjustments only when all three fields are there; the options (file order)
// only when all four of their fields are there, and then up to the first that is not a
// boolean.
struct StoredSettings {
  std::optional<std::array<std::u32string, 3>> texts;  // typeface, right, down
  std::vector<bool> options;
};
StoredSettings readSettings(std::string_view bytes);

// The file's text: seven lines ended by CR LF, the options as True or False. A value that holds
// a comma or starts with a blank or a quote is written in double quotes so that it reads back
// whole. Nothing when a value cannot be written so that it reads back (a line break, or a
// quote in a value that needs quoting); `refused` then names it.
std::optional<std::u32string> settingsText(const Settings& settings,
                                           std::u32string* refused = nullptr);

}  // namespace pomeki::settings
