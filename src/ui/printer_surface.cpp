#include "ui/printer_surface.h"

namespace pomeki::ui {

namespace {
constexpr double kTwipsPerInch = 1440;
}

PrinterSurface::~PrinterSurface() {
  if (painter_.isActive()) painter_.end();
}

void PrinterSurface::emitPage() {
  const bool blank = !page_.drawsAnything();
  if (blank || jobFailed_) {
    page_.clear();
    return;
  }
  if (!painter_.isActive()) {
    if (!painter_.begin(&printer_)) {
      jobFailed_ = true;
      page_.clear();
      return;
    }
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
  lastJobFailed_ = failed;
  jobFailed_ = false;
}

}  // namespace pomeki::ui
