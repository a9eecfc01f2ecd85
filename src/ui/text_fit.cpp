#include "ui/text_fit.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace pomeki::ui {

QFont fontFittingWidth(QFont font, const QString& text, double width, double smallest) {
  for (double points = font.pointSizeF(); points > smallest; points -= 0.5) {
    font.setPointSizeF(points);
    if (QFontMetricsF(font).horizontalAdvance(text) <= width) return font;
  }
  font.setPointSizeF(smallest);
  return font;
}

void fitTextToBox(QLineEdit& box, double designPoints) {
  constexpr double kSmallestPoints = 6;
  constexpr int kNarrowestStretch = 50;
  // The width the text may take, as QLineEdit lays it out: the contents less the text margins,
  // two pixels each side, and one for the cursor.
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
  const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
  const QMargins margins = box.textMargins();
  const double width = contents.width() - margins.left() - margins.right() - 5;

  // Smaller first, down to a size still read easily; then narrower.
  QFont font = box.font();
  font.setStretch(QFont::Unstretched);
  font.setPointSizeF(designPoints);
  font = fontFittingWidth(font, box.text(), width, kSmallestPoints);
  auto fits = [&] { return QFontMetricsF(font).horizontalAdvance(box.text()) <= width; };
  for (int stretch = 90; !fits() && stretch >= kNarrowestStretch; stretch -= 10) {
    font.setStretch(stretch);
  }
  if (font != box.font()) box.setFont(font);
  if (!box.hasFocus()) box.setCursorPosition(0);
}

}  // namespace pomeki::ui
