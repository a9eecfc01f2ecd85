/*
 * Paints a push button's frame through the style without its text, then paints the caption itself
 * in the contents rectangle, word-wrapped or, in single-line mode, in a font fitted to that
 * rectangle's width.
 */
#include "ui/command_button.h"

#include <QFontMetricsF>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/text_fit.h"

namespace pomeki::ui {

QRect CommandButton::captionRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QFont CommandButton::captionFont() const {
  if (!singleLine_) return font();
  return fontFittingWidth(font(), text(), captionRect().width());
}

void CommandButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // With the text cleared, drawControl paints only the frame, so the caption is not drawn twice.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.setFont(captionFont());
  painter.drawText(captionRect(), Qt::AlignCenter | (singleLine_ ? 0 : Qt::TextWordWrap), caption);
}

}  // namespace pomeki::ui
