#pragma once

#include <string>

#include "batch/batch_options.h"
#include "layout/font_choice.h"
#include "settings/settings_file.h"

namespace pomeki::batch {

// The values a batch job prints with, as the window would hold them: its design values, then
// those of the settings file, then those of the command line.
struct JobSettings {
  layout::FontChoice font;
  std::u32string right{U"0"};  // millimetres, as typed in the window's boxes
  std::u32string down{U"0"};
  bool senderOn = true;
  bool convertOn = true;
};

JobSettings jobSettings(const settings::StoredSettings& stored, const Options& options);

}  // namespace pomeki::batch
