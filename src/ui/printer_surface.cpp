/*
 * Replays each recorded page onto the printer. The painter, and for a PDF the file output, start
 * only at the first page that draws something, and each later page starts a new sheet. Once a page
 * fails, the job's remaining pages are dropped. EndDoc folds painter, printer-state and file
 * errors into the flag takeJobFailure reports, then clears jobFailed_ for the next job.
 */
#include "ui/printer_surface.h"

namespace pomeki::ui {

namespace {
constexpr double kTwipsPerInch = 1440;
}

PrinterSurface::~PrinterSurface() {
  if (painter_.isActive()) painter_.end();
  pdf_.complete(printer_, false);
}

bool PrinterSurface::startOutput() {
  outputError_ = text::FileError::None;
  if (printer_.outputFormat() == QPrinter::PdfFormat) {
    outputError_ = pdf_.start(printer_);
    if (outputError_ != text::FileError::None) return false;
  }
  if (painter_.begin(&printer_)) return true;
  completeOutput(true);
  return false;
}

void PrinterSurface::completeOutput(bool failed) {
  if (!pdf_.active()) return;
  const text::FileError error = pdf_.complete(printer_, !failed);
  // The first error is kept: a failure while starting the file is not overwritten by whatever
  // completing it reports.
  if (outputError_ == text::FileError::None) outputError_ = error;
}

void PrinterSurface::emitPage() {
  const bool blank = !page_.drawsAnything();
  if (blank || jobFailed_) {
    page_.clear();
    return;
  }
  if (!painter_.isActive()) {
    if (!startOutput()) {
      jobFailed_ = true;
      page_.clear();
      return;
    }
    // Positions are twips at 1440 per inch, so at 600 dpi the scale is 600/1440, about 0.417
    // device pixels per twip.
    const double scale = printer_.resolution() / kTwipsPerInch;
    painter_.scale(scale, scale);
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  } else if (!printer_.newPage()) {
    jobFailed_ = true;
    page_.clear();
    return;
  }
  PainterSurface surface(painter_, fonts_);
  page_.replay(surface);
  surface.finish();
  page_.clear();
}

void PrinterSurface::NewPage() { emitPage(); }

void PrinterSurface::EndDoc() {
  emitPage();
  bool failed = jobFailed_;
  if (painter_.isActive() && !painter_.end()) failed = true;
  if (printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted) {
    failed = true;
  }
  completeOutput(failed);
  if (outputError_ != text::FileError::None) failed = true;
  lastJobFailed_ = failed;
  jobFailed_ = false;
}

}  // namespace pomeki::ui
