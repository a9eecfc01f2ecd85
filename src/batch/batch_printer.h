#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_report.h"
#include "batch/job_settings.h"
#include "formats/address_file.h"
#include "postcode/table_location.h"
#include "print/print_destination.h"
#include "print/printer_surface.h"

namespace pomeki::batch {

// pomeki-print --postcodes: rebuilds the user's postcode table from the postal service's
// files, reporting on standard error; the exit status.
int rebuildPostcodes(const std::vector<std::string>& files);

// One run of pomeki-print: reads the address file and the settings, makes and lays out each
// card of the range with the window's card pipeline, prints it through the window's printer
// surface (or, for a check, only lays it out) and reports on standard error.
class BatchPrinter {
 public:
  explicit BatchPrinter(Options options) : options_(std::move(options)) {}
  // Runs the job and gives the exit status.
  int run();

 private:
  // run() without its handling of a shortage of memory.
  int runJob();
  // Reads the address file and the settings and checks the range and the output path; an
  // exit status when the job cannot go on.
  std::optional<int> readInputs();
  // Reads the settings file and the profile named into the job's values; an exit status when
  // either cannot be used.
  std::optional<int> readSettings();
  // --calibration-card: prints the calibration card at the job's adjustments.
  int printCalibrationCard();
  // Sets up the printer for a PDF file or a CUPS queue; an exit status when there is none.
  std::optional<int> setUpPrinter();
  // For a check: the queue whose printable area the cards are measured against, if any.
  void chooseCheckedQueue();
  // Makes, checks and (unless checking) prints every card of the range.
  void printCards(print::PrinterSurface& surface);
  // Ends the job and follows a CUPS job for a while; what became of the output. A job stopped
  // by a signal is cancelled, and `stopStatus` receives the exit status.
  Output endJob(print::PrinterSurface& surface, std::optional<int>& stopStatus);
  // Reports a job stopped by a signal, cancelling the print job it handed to `queue` (0: none);
  // the exit status.
  int stopped(const QString& queue, int jobId);
  // Marks the printed addressees sent and saves the book; an exit status when that fails.
  std::optional<int> markSent();

  Options options_;
  card::PrintPlan plan_;
  const postcode::FoundTable& postcodes_ = postcode::programTable();
  address::AddressFile file_;
  std::string settingsPath_;
  std::optional<QString> profileQueue_;  // the queue of the profile named, if one was
  JobSettings job_;
  long long from_ = 1;
  long long to_ = 0;
  print::PrintDestination destination_;
  // The entries of the book that stand as addressees 1, 2, … of the list printed.
  std::vector<std::size_t> selected_;
  bool jobComplete_ = false;  // the PDF is written whole, or CUPS reports the job completed
};

}  // namespace pomeki::batch
