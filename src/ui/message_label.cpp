#include "ui/message_label.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "paint/qt_text.h"
#include "session/messages.h"

namespace pomeki::ui {

namespace {

constexpr QChar kEllipsis(0x2026);

// `text` with "…" after it, shortened until both fit in `width`.
QString withEllipsis(QString text, const QFontMetricsF& metrics, qreal width) {
  while (!text.isEmpty() && metrics.horizontalAdvance(text + kEllipsis) > width) text.chop(1);
  return text + kEllipsis;
}

// The distance from one line to the next: the font's height without extra leading, so that as
// many whole lines as the font allows fit the design's low label.
qreal linePitch(const QFontMetricsF& metrics) { return metrics.height(); }

}  // namespace

void MessageLabel::showMessage(const QString& message) {
  setText(message);
  setToolTip(message);
  layOut();
  update();
}

QString MessageLabel::shownText() const {
  QStringList lines;
  for (const ShownLine& line : shown_) lines.append(line.text);
  return lines.join(QLatin1Char('\n'));
}

void MessageLabel::layOut() {
  shown_.clear();
  const QFontMetricsF metrics(font());
  const qreal width = contentsRect().width();
  // Whole lines only; at least one, which a label lower than a line shows cut at its bottom.
  const int room = std::max(1, static_cast<int>(contentsRect().height() / linePitch(metrics)));
  const QStringList paragraphs = text().split(QLatin1Char('\n'));
  for (int p = 0; p < paragraphs.size(); ++p) {
    const QString& paragraph = paragraphs[p];
    const bool failure = !card::messages::confirms(paint::fromQString(paragraph));
    QTextLayout layout(paragraph, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      if (static_cast<int>(shown_.size()) + 1 == room) {
        // The last line that shows: the rest of the paragraph, cut with "…" when it goes on or
        // more paragraphs follow.
        const QString rest = paragraph.mid(line.textStart());
        const bool cut = metrics.horizontalAdvance(rest) > width || p + 1 < paragraphs.size();
        shown_.push_back({cut ? withEllipsis(rest, metrics, width) : rest, failure});
        layout.endLayout();
        return;
      }
      shown_.push_back({paragraph.mid(line.textStart(), line.textLength()), failure});
    }
    layout.endLayout();
  }
}

void MessageLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  const QFontMetricsF metrics(font());
  // The label's own colour is the design's red; the window's is that of its other texts.
  const QColor red = palette().color(QPalette::WindowText);
  const QColor plain = parentWidget() != nullptr
                           ? parentWidget()->palette().color(QPalette::WindowText)
                           : QColor(Qt::black);
  const QRectF area = contentsRect();
  qreal y = area.top();
  for (const ShownLine& line : shown_) {
    painter.setPen(line.failure ? red : plain);
    painter.drawText(QPointF(area.left(), y + metrics.ascent()), line.text);
    y += linePitch(metrics);
  }
}

void MessageLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !text().isEmpty()) showWhole();
  QLabel::mouseReleaseEvent(event);
}

void MessageLabel::showWhole() {
  if (whole_ == nullptr) {
    // A popup: it goes with the next click anywhere or Escape.
    whole_ = new QLabel(this, Qt::Popup);
    whole_->setObjectName(QStringLiteral("wholeMessage"));
    whole_->setWordWrap(true);
    whole_->setFrameShape(QFrame::Box);
    whole_->setMargin(4);
    whole_->setTextFormat(Qt::PlainText);
    whole_->setBackgroundRole(QPalette::ToolTipBase);
    whole_->setForegroundRole(QPalette::ToolTipText);
    whole_->setAutoFillBackground(true);
  }
  whole_->setText(text());
  whole_->setFixedWidth(std::max(width() * 2, 240));
  whole_->adjustSize();
  whole_->move(mapToGlobal(QPoint(0, height())));
  whole_->show();
}

void MessageLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  layOut();
}

}  // namespace pomeki::ui
