// Reading arbitrary settings files: never a crash; and any seven values the save accepts read
// back as they were saved.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "settings/settings_file.h"
#include "text/cp932.h"

using namespace pomeki;
using pomeki::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string content =
      text::decodeCp932(std::string_view(reinterpret_cast<const char*>(data), size));
  settings::FieldReader reader(content);
  std::vector<std::u32string> fields;
  while (auto field = reader.next()) {
    check(fields.size() <= content.size());
    fields.push_back(*field);
    settings::toBoolean(fields.back());
  }

  // The first three fields as values to save, the next bytes as the option buttons.
  settings::Settings values;
  values.typeface = fields.size() > 0 ? fields[0] : U"";
  values.right = fields.size() > 1 ? fields[1] : U"";
  values.down = fields.size() > 2 ? fields[2] : U"";
  for (std::size_t i = 0; i < 4; ++i) values.options[i] = size > i && (data[i] & 1);
  const std::optional<std::u32string> saved = settings::settingsText(values);
  if (!saved) return 0;
  settings::FieldReader back(*saved);
  check(back.next() == values.typeface);
  check(back.next() == values.right);
  check(back.next() == values.down);
  for (bool option : values.options) {
    const auto field = back.next();
    check(field.has_value() && settings::toBoolean(*field) == option);
  }
  check(!back.next().has_value());
  return 0;
}
