#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace pomeki::ui {

QIcon appIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // The card: 100 x 148 in proportion, white with a grey edge.
  painter.setPen(QColor(128, 128, 128));
  painter.setBrush(Qt::white);
  painter.drawRect(QRect(6, 1, 20, 29));
  // Seven red postcode boxes along the top right.
  painter.setPen(QColor(255, 0, 0));
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) painter.drawRect(QRect(15 + 3 * i, 3, 2, 3));
  // The stamp corner and the vertical lines of the address and the name.
  painter.drawRect(QRect(8, 3, 4, 5));
  painter.setPen(Qt::black);
  painter.drawLine(23, 9, 23, 24);
  painter.drawLine(20, 9, 20, 20);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(16, 11, 16, 27);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace pomeki::ui
