#pragma once

#include <optional>
#include <string>

#include "batch/batch_options.h"
#include "card/print_plan.h"
#include "settings/settings_file.h"

namespace pomeki::batch {

// The values a batch job prints with, as the window would hold them: its design values, then
// those of the settings file, then those of the command line.
using JobSettings = card::PrintSettings;

// The adjustments of a profile saved in the user's settings, as typed in the boxes.
struct ProfileAdjustments {
  std::u32string right;
  std::u32string down;
};

// A profile's adjustments come after the settings file's and before the command line's.
JobSettings jobSettings(const settings::StoredSettings& stored, const Options& options,
                        const std::optional<ProfileAdjustments>& profile = std::nullopt);

}  // namespace pomeki::batch
