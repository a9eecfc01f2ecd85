#pragma once

#include <QWidget>

#include "layout/drawing_surface.h"
#include "layout/recording_surface.h"
#include "paint/painter_surface.h"

namespace pomeki::ui {

// A preview of a card: a white panel that keeps what was drawn as a list of operations until
// the next Cls, and paints them at whatever pixel density the screen has. Positions are twips
// from the panel's top-left corner; the panel is 4000 × 5880 twips, the card and the margin
// around it. The main window's panel, the calibration dialog's and the address book editor's
// are all one of these, told apart by their scaling. It takes no keyboard focus unless its
// user gives it a focus policy.
class PreviewPanel final : public QWidget, public layout::DrawingSurface {
  Q_OBJECT

 public:
  enum class Scaling {
    // 15 twips to a logical pixel from the top-left corner, whatever the widget's size: the
    // design's scale, where the main window's guides fall on whole pixels.
    Design,
    // The whole panel as large as the widget allows, its whole height shown, centred across
    // when the widget is wider than the panel. At least 200 × 295 pixels, 400 × 590 wished for.
    Fit,
  };

  explicit PreviewPanel(Scaling scaling, QWidget* parent = nullptr);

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

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Scaling scaling_;
  layout::RecordingSurface drawn_;
  paint::FontCache fonts_;
};

}  // namespace pomeki::ui
