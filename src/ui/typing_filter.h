#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "session/window.h"

class QComboBox;
class QLineEdit;

namespace pomeki::ui {

// Watches the typing that the controls' signals do not tell: keys released in the address
// list, text an input method commits to it, and keys typed in the adjustment boxes.
class TypingFilter final : public QObject {
 public:
  // A key was released in the list box or its text field.
  std::function<void()> onListKeyReleased;
  // An input method committed text to the list box's text field, which has not taken it yet.
  std::function<void()> onListTextCommitted;
  // Text was typed or committed in the right or down adjustment box.
  std::function<void(card::TextBox box, const std::u32string& typed)> onAdjustmentTyped;

  // Installs itself on the controls. The window owns it and deletes it before the controls, so
  // that it reports nothing while the window goes.
  TypingFilter(QComboBox* list, QLineEdit* rightBox, QLineEdit* downBox);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* list_;
  QLineEdit* rightBox_;
  QLineEdit* downBox_;
};

}  // namespace pomeki::ui
