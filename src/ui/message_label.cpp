#include "ui/message_label.h"

#include <QFontMetricsF>

namespace pomeki::ui {

void MessageLabel::showMessage(const QString& message) {
  constexpr double kSmallestPoints = 6;
  QFont font = parentWidget() != nullptr ? parentWidget()->font() : QLabel::font();
  const double designPoints = font.pointSizeF();
  for (double points = designPoints; points >= kSmallestPoints; points -= 0.5) {
    font.setPointSizeF(points);
    const QRectF needed =
        QFontMetricsF(font).boundingRect(QRectF(contentsRect()), Qt::TextWordWrap, message);
    if (needed.height() <= contentsRect().height()) break;
  }
  setFont(font);
  setText(message);
  setToolTip(message);
}

}  // namespace pomeki::ui
