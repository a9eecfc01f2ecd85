#pragma once

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <utility>

#include "layout/drawing_surface.h"
#include "ui/painter_surface.h"

namespace pomeki::ui {

// The printer as a drawing surface. A job starts with the first thing drawn after the previous
// EndDoc; the origin is the top-left of the printable area and positions are twips, converted
// with the printer's resolution. A page is started only when something is drawn on it, so
// NewPage directly followed by EndDoc adds no empty page.
class PrinterSurface final : public layout::DrawingSurface {
 public:
  explicit PrinterSurface(QPrinter& printer) : printer_(printer) {}
  ~PrinterSurface() override;

  void FontName(std::u32string_view name) override;
  void FontSize(int points) override;
  void FontBold(bool bold) override;
  void FontVertical(bool vertical) override;
  void CurrentX(double twips) override;
  void CurrentY(double twips) override;
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, layout::Rgb colour) override;
  void Circle(double x, double y, double radius, layout::Rgb colour) override;
  void Cls() override {}
  void NewPage() override;
  void EndDoc() override;

  // True once after a job that could not be started or that the printer reported as failed.
  bool takeJobFailure() { return std::exchange(lastJobFailed_, false); }

 private:
  // Starts the job or the next page as needed; false when the printer will not take it.
  bool readyToDraw();

  QPrinter& printer_;
  QPainter painter_;
  FontCache fonts_;
  std::unique_ptr<PainterSurface> surface_;
  bool jobFailed_ = false;
  bool lastJobFailed_ = false;
  bool pageWanted_ = false;
  // The font and position set so far, handed on when the job starts.
  std::u32string fontName_;
  int fontSize_ = 0;
  bool bold_ = false;
  bool vertical_ = false;
  double x_ = 0;
  double y_ = 0;
};

}  // namespace pomeki::ui
