/*
 * Records drawing operations in `drawn_` and repaints by replaying all of them through a painter
 * surface scaled to twips. Each drawing call and each `Cls` schedules a repaint; font and position
 * calls only record.
 */
#include "ui/preview_panel.h"

#include <QPainter>
#include <algorithm>

#include "layout/units.h"
#include "paint/painter_surface.h"

namespace pomeki::ui {

namespace {
using layout::units::kTwipsPerPixel;
// The panel in twips: the card and the margin around it.
constexpr double kPanelWidth = 4000;
constexpr double kPanelHeight = 5880;
}  // namespace

PreviewPanel::PreviewPanel(Scaling scaling, QWidget* parent) : QWidget(parent), scaling_(scaling) {
  // `paintEvent` fills the whole widget white, so Qt need not erase it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (scaling_ == Scaling::Fit) setMinimumSize(200, 295);
}

QSize PreviewPanel::sizeHint() const {
  return scaling_ == Scaling::Fit ? QSize(400, 590) : QWidget::sizeHint();
}

void PreviewPanel::Print(std::u32string_view text) {
  drawn_.Print(text);
  // Qt merges the updates of many operations into one repaint.
  update();
}

void PreviewPanel::Line(double x1, double y1, double x2, double y2, layout::Rgb colour) {
  drawn_.Line(x1, y1, x2, y2, colour);
  update();
}

void PreviewPanel::Circle(double x, double y, double radius, layout::Rgb colour) {
  drawn_.Circle(x, y, radius, colour);
  update();
}

void PreviewPanel::Cls() {
  drawn_.clear();
  update();
}

void PreviewPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  if (scaling_ == Scaling::Fit) {
    // The smaller ratio shows the whole panel. Example: a 600 × 590 widget gives min(0.15, about
    // 0.1003) ≈ 0.1003, so the panel is about 401 pixels wide and shifted about 99 pixels right to
    // centre it.
    const double scale = std::min(width() / kPanelWidth, height() / kPanelHeight);
    painter.translate((width() - kPanelWidth * scale) / 2, 0);
    painter.scale(scale, scale);
  } else {
    painter.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  }
  paint::PainterSurface surface(painter, fonts_);
  drawn_.replay(surface);
  surface.finish();
}

}  // namespace pomeki::ui
