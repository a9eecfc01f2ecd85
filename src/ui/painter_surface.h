#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include "layout/drawing_surface.h"

namespace pomeki::ui {

// Draws the layouts' operations with a QPainter whose coordinates are twips. Serves the preview
// (replaying its recorded operations) and the printer. Page and job control belong to the
// owner: Cls, NewPage and EndDoc do nothing here.
class PainterSurface final : public layout::DrawingSurface {
 public:
  explicit PainterSurface(QPainter& painter) : painter_(painter) {}

  void FontName(std::u32string_view name) override;
  void FontSize(int points) override;
  void FontBold(bool bold) override;
  void CurrentX(double twips) override { x_ = twips; }
  void CurrentY(double twips) override { y_ = twips; }
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, layout::Rgb colour) override;
  void Circle(double x, double y, double radius, layout::Rgb colour) override;
  void Cls() override {}
  void NewPage() override {}
  void EndDoc() override {}

 private:
  void applyFont();

  QPainter& painter_;
  QString name_;
  int points_ = 0;
  bool bold_ = false;
  bool fontDirty_ = true;
  double ascent_ = 0;
  double x_ = 0;
  double y_ = 0;
};

}  // namespace pomeki::ui
