#pragma once

#include <QWidget>

#include "layout/drawing_surface.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::ui {

// The preview panel: a white panel that keeps what was drawn as a list of operations until the
// next Cls, and paints them at whatever pixel density the screen has. Positions are twips, 15
// to a logical pixel.
class PreviewPanel final : public QWidget, public layout::DrawingSurface {
  Q_OBJECT

 public:
  explicit PreviewPanel(QWidget* parent = nullptr);

  void FontName(std::u32string_view name) override { drawn_.FontName(name); }
  void FontSize(int points) override { drawn_.FontSize(points); }
  void FontBold(bool bold) override { drawn_.FontBold(bold); }
  void FontVertical(bool vertical) override { drawn_.FontVertical(vertical); }
  void CurrentX(double twips) override { drawn_.CurrentX(twips); }
  void CurrentY(double twips) override { drawn_.CurrentY(twips); }
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, layout::Rgb colour) override;
  void Circle(double x, double y, double radius, layout::Rgb colour) override;
  void Cls() override;
  void NewPage() override {}
  void EndDoc() override {}

  // What is on the panel now.
  const layout::RecordingSurface& drawn() const { return drawn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  layout::RecordingSurface drawn_;
  paint::FontCache fonts_;
};

}  // namespace pomeki::ui
