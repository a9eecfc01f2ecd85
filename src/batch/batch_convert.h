#pragma once

#include "batch/batch_options.h"

namespace pomeki::batch {

// pomeki-print's conversions (Options::conversion): writes the address file in another format
// through the same core as the window's menus, or puts its backup back, reporting on standard
// error; prints nothing. The exit status: kAllPrinted when written, kBadInput for an address
// file that cannot be read (or no backup to put back), kOutputFailed for a file that cannot be
// written.
int convertAddressFile(const Options& options);

}  // namespace pomeki::batch
