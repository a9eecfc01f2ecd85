#pragma once

#include "batch/batch_options.h"
#include "card/print_plan.h"
#include "settings/settings_file.h"

namespace pomeki::batch {

// The values a batch job prints with, as the window would hold them: its design values, then
// those of the settings file, then those of the command line.
using JobSettings = card::PrintSettings;

JobSettings jobSettings(const settings::StoredSettings& stored, const Options& options);

}  // namespace pomeki::batch
