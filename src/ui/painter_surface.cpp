#include "ui/painter_surface.h"

#include <QFontMetricsF>
#include <QPen>

#include "ui/qt_text.h"

namespace pomeki::ui {

namespace {

// Twips in one point.
constexpr int kTwipsPerPoint = 20;

QPen thinPen(layout::Rgb colour) {
  QPen pen(QColor(colour.r, colour.g, colour.b));
  pen.setCosmetic(true);  // one device pixel wide at any scale
  pen.setWidth(1);
  return pen;
}

}  // namespace

void PainterSurface::FontName(std::u32string_view name) {
  QString qname = toQString(name);
  if (qname != name_) {
    name_ = std::move(qname);
    fontDirty_ = true;
  }
}

void PainterSurface::FontSize(int points) {
  if (points != points_) {
    points_ = points;
    fontDirty_ = true;
  }
}

void PainterSurface::FontBold(bool bold) {
  if (bold != bold_) {
    bold_ = bold;
    fontDirty_ = true;
  }
}

void PainterSurface::applyFont() {
  fontDirty_ = false;
  if (points_ <= 0) return;
  QFont font(name_);
  // The painter works in twips, so the size is given in twips as a pixel size.
  font.setPixelSize(points_ * kTwipsPerPoint);
  font.setBold(bold_);
  font.setHintingPreference(QFont::PreferNoHinting);
  painter_.setFont(font);
  ascent_ = QFontMetricsF(font).ascent();
}

void PainterSurface::Print(std::u32string_view text) {
  if (fontDirty_) applyFont();
  if (points_ <= 0) return;  // a size of 0 points draws nothing
  painter_.setPen(Qt::black);
  // The top-left of the character cell goes to (x, y): the baseline lies one ascent lower.
  painter_.drawText(QPointF(x_, y_ + ascent_), toQString(text));
}

void PainterSurface::Line(double x1, double y1, double x2, double y2, layout::Rgb colour) {
  painter_.setPen(thinPen(colour));
  painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::Circle(double x, double y, double radius, layout::Rgb colour) {
  painter_.setPen(thinPen(colour));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawEllipse(QPointF(x, y), radius, radius);
}

}  // namespace pomeki::ui
