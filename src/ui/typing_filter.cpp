/*
 * One event filter watches the address list, its line edit and both adjustment boxes. Each event
 * is sorted, by the control it came to and its type, into one of three callbacks.
 */
#include "ui/typing_filter.h"

#include <QComboBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "paint/qt_text.h"

namespace pomeki::ui {

TypingFilter::TypingFilter(QComboBox* list, QLineEdit* rightBox, QLineEdit* downBox)
    : list_(list), rightBox_(rightBox), downBox_(downBox) {
  list_->installEventFilter(this);
  list_->lineEdit()->installEventFilter(this);
  rightBox_->installEventFilter(this);
  downBox_->installEventFilter(this);
}

bool TypingFilter::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == list_ || watched == list_->lineEdit()) && event->type() == QEvent::KeyRelease) {
    if (onListKeyReleased) onListKeyReleased();
  } else if (watched == list_->lineEdit() && event->type() == QEvent::InputMethod &&
             !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
    if (onListTextCommitted) onListTextCommitted();
  } else if (watched == rightBox_ || watched == downBox_) {
    const card::TextBox box = watched == rightBox_ ? card::TextBox::Right : card::TextBox::Down;
    QString typed;
    if (event->type() == QEvent::KeyPress) {
      typed = static_cast<QKeyEvent*>(event)->text();
    } else if (event->type() == QEvent::InputMethod) {
      typed = static_cast<QInputMethodEvent*>(event)->commitString();
    }
    if (!typed.isEmpty() && onAdjustmentTyped) onAdjustmentTyped(box, paint::fromQString(typed));
  }
  // Events are only observed, never consumed: every event still reaches the control after the
  // callbacks run.
  return QObject::eventFilter(watched, event);
}

}  // namespace pomeki::ui
