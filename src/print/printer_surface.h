#pragma once

#include <QPainter>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

#include "files/descriptor.h"
#include "layout/drawing_surface.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"
#include "print/print_destination.h"

class QPdfWriter;

namespace pomeki::print {

class DescriptorDevice;

// How the last print job ended.
struct JobOutcome {
  bool failed = false;
  std::u32string problem;  // why, for the message label
  int pages = 0;
  QString queue;  // the queue the job went to, with its CUPS job id, to follow it
  int jobId = 0;
  // The document went out without an answer from CUPS: the job may still print, and problem
  // says so instead of a failure.
  bool unconfirmed = false;
};

// The printer as a drawing surface. Each page is recorded and then replayed through the same
// painter surface the preview uses, at the page break and at the end of the job; a page whose
// recording draws nothing is not emitted, so NewPage directly followed by EndDoc adds no empty
// page. A job starts with its first emitted page and is written as a PDF whose origin is the
// destination's (PrintDestination::area: the top-left of the printable area of a queue's paper,
// 4 mm in from the top and left edges in a PDF file), in twips. At EndDoc a PDF file is put in
// place whole (never an empty or half file, never over an older one on failure) and a queue's job
// is handed to CUPS. The job's own files have no names: a process ended at any moment leaves
// none behind.
class PrinterSurface final : public layout::DrawingSurface {
 public:
  explicit PrinterSurface(const PrintDestination& destination);
  ~PrinterSurface() override;
  PrinterSurface(const PrinterSurface&) = delete;
  PrinterSurface& operator=(const PrinterSurface&) = delete;

  // The title of the following jobs: the CUPS job name and the PDF's title.
  void setTitle(const QString& title) { title_ = title; }
  // A request to stop that EndDoc heeds up to the last moment before the job reaches its
  // destination (nullptr: none). A stopped job writes no file and sends nothing.
  void setStop(const std::atomic<bool>* stop) { stop_ = stop; }

  void FontName(std::u32string_view name) override { page_.FontName(name); }
  void FontSize(int points) override { page_.FontSize(points); }
  void FontBold(bool bold) override { page_.FontBold(bold); }
  void FontVertical(bool vertical) override { page_.FontVertical(vertical); }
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

  // How the last job ended; read once.
  JobOutcome takeOutcome();

 private:
  bool startJob();
  void emitPage();
  void fail(std::u32string problem);
  // Puts the rendered file where the job goes: in place of the PDF file, or to the queue.
  void deliver();
  void discardFiles();
  bool stopRequested() const { return stop_ != nullptr && stop_->load(); }
  // The PDF file the job goes to; empty for a queue.
  std::string pdfTarget() const { return destination_.toPdf() ? destination_.pdfPath() : ""; }

  const PrintDestination& destination_;
  QString title_;
  paint::FontCache fonts_;
  layout::RecordingSurface page_;
  std::unique_ptr<DescriptorDevice> device_;  // Qt's output, to `rendered_`
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  files::Descriptor rendered_;  // the nameless file Qt writes the job into
  const std::atomic<bool>* stop_ = nullptr;
  JobOutcome outcome_;
  bool started_ = false;
};

}  // namespace pomeki::print
