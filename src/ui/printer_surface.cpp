#include "ui/printer_surface.h"

namespace pomeki::ui {

namespace {
constexpr double kTwipsPerInch = 1440;
}

PrinterSurface::~PrinterSurface() {
  if (painter_.isActive()) painter_.end();
}

void PrinterSurface::FontName(std::u32string_view name) {
  fontName_ = name;
  if (surface_) surface_->FontName(name);
}

void PrinterSurface::FontSize(int points) {
  fontSize_ = points;
  if (surface_) surface_->FontSize(points);
}

void PrinterSurface::FontBold(bool bold) {
  bold_ = bold;
  if (surface_) surface_->FontBold(bold);
}

void PrinterSurface::FontVertical(bool vertical) {
  vertical_ = vertical;
  if (surface_) surface_->FontVertical(vertical);
}

void PrinterSurface::CurrentX(double twips) {
  x_ = twips;
  if (surface_) surface_->CurrentX(twips);
}

void PrinterSurface::CurrentY(double twips) {
  y_ = twips;
  if (surface_) surface_->CurrentY(twips);
}

bool PrinterSurface::readyToDraw() {
  if (jobFailed_) return false;
  if (!painter_.isActive()) {
    if (!painter_.begin(&printer_)) {
      jobFailed_ = true;
      return false;
    }
    const double scale = printer_.resolution() / kTwipsPerInch;
    painter_.scale(scale, scale);
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    surface_ = std::make_unique<PainterSurface>(painter_, fonts_);
    surface_->FontName(fontName_);
    surface_->FontSize(fontSize_);
    surface_->FontBold(bold_);
    surface_->FontVertical(vertical_);
    surface_->CurrentX(x_);
    surface_->CurrentY(y_);
    pageWanted_ = false;
  } else if (pageWanted_) {
    pageWanted_ = false;
    surface_->finish();
    if (!printer_.newPage()) {
      jobFailed_ = true;
      return false;
    }
  }
  return true;
}

void PrinterSurface::Print(std::u32string_view text) {
  if (readyToDraw()) surface_->Print(text);
}

void PrinterSurface::Line(double x1, double y1, double x2, double y2, layout::Rgb colour) {
  if (readyToDraw()) surface_->Line(x1, y1, x2, y2, colour);
}

void PrinterSurface::Circle(double x, double y, double radius, layout::Rgb colour) {
  if (readyToDraw()) surface_->Circle(x, y, radius, colour);
}

void PrinterSurface::NewPage() {
  if (painter_.isActive()) pageWanted_ = true;
}

void PrinterSurface::EndDoc() {
  bool failed = jobFailed_;
  if (painter_.isActive()) {
    surface_.reset();  // draws what is still waiting
    if (!painter_.end()) failed = true;
  }
  if (printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted) {
    failed = true;
  }
  lastJobFailed_ = failed;
  jobFailed_ = false;
  pageWanted_ = false;
}

}  // namespace pomeki::ui
