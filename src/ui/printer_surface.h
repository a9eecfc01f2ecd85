#pragma once

#include <QPainter>
#include <QPrinter>
#include <utility>

#include "layout/drawing_surface.h"
#include "layout/recording_surface.h"
#include "ui/painter_surface.h"
#include "ui/pdf_file_output.h"

namespace pomeki::ui {

// The printer as a drawing surface. Each page is recorded and then replayed through the same
// painter surface the preview uses, at the page break and at the end of the job; a page whose
// recording draws nothing is not emitted, so NewPage directly followed by EndDoc adds no empty
// page. A job starts with its first emitted page. A PDF file is written safely (PdfFileOutput). The origin is the top-left of the printable
// area and positions are twips, converted with the printer's resolution.
class PrinterSurface final : public layout::DrawingSurface {
 public:
  explicit PrinterSurface(QPrinter& printer) : printer_(printer) {}
  ~PrinterSurface() override;

  void FontName(std::u32string_view name) override { page_.FontName(name); }
  void FontSize(int points) override { page_.FontSize(points); }
  void FontBold(bool bold) override { page_.FontBold(bold); }
  void CurrentX(double twips) override { page_.CurrentX(twips); }
  void CurrentY(double twips) override { page_.CurrentY(twips); }
  void Print(std::u32string_view text) override { page_.Print(text); }
  void Line(double x1, double y1, double x2, double y2, layout::Rgb colour) override {
    page_.Line(x1, y1, x2, y2, colour);
  }
  void Circle(double x, double y, double radius, layout::Rgb colour) override {
    page_.Circle(x, y, radius, colour);
  }
  void Cls() override {}
  void NewPage() override;
  void EndDoc() override;

  // True once after a job that could not be started or that the printer reported as failed.
  bool takeJobFailure() { return std::exchange(lastJobFailed_, false); }
  // Why the last job's PDF file could not be written, once; None for a printer or a good file.
  text::FileError takeOutputError() { return std::exchange(outputError_, text::FileError::None); }

 private:
  // Replays the recorded page onto the printer, starting the job or a new sheet as needed.
  void emitPage();
  // Opens the job's output: for a PDF file, the temporary file it is written to. False when
  // there is nowhere to write.
  bool startOutput();
  // Closes the job's output: a PDF file is put in place only when the job went well.
  void completeOutput(bool failed);

  QPrinter& printer_;
  QPainter painter_;
  FontCache fonts_;
  layout::RecordingSurface page_;
  PdfFileOutput pdf_;
  text::FileError outputError_ = text::FileError::None;
  bool jobFailed_ = false;
  bool lastJobFailed_ = false;
};

}  // namespace pomeki::ui
