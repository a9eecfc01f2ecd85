#pragma once

#include <string>

#include "batch/batch_options.h"
#include "batch/batch_report.h"

namespace pomeki::batch {

// The exit statuses of pomeki-print.
enum ExitStatus { kAllPrinted = 0, kSomeSkipped = 1, kBadInput = 2, kOutputFailed = 3 };

// One run of pomeki-print: reads the address file and the settings, makes and lays out each
// card of the range with the window's card pipeline, prints it through the window's printer
// surface (or, for a check, only lays it out) and reports on standard error.
class BatchPrinter {
 public:
  explicit BatchPrinter(Options options) : options_(std::move(options)) {}
  // Runs the job and gives the exit status.
  int run();

 private:
  Options options_;
  Report report_;
};

}  // namespace pomeki::batch
