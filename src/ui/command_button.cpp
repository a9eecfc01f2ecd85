#include "ui/command_button.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace pomeki::ui {

QRect CommandButton::captionRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QFont CommandButton::captionFont() const {
  QFont font = this->font();
  if (!singleLine_) return font;
  constexpr double kSmallestPoints = 6;
  const double width = captionRect().width();
  for (double points = font.pointSizeF(); points > kSmallestPoints; points -= 0.25) {
    font.setPointSizeF(points);
    if (QFontMetricsF(font).horizontalAdvance(text()) <= width) return font;
  }
  font.setPointSizeF(kSmallestPoints);
  return font;
}

void CommandButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.setFont(captionFont());
  painter.drawText(captionRect(), Qt::AlignCenter | (singleLine_ ? 0 : Qt::TextWordWrap), caption);
}

}  // namespace pomeki::ui
