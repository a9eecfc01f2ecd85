#pragma once

#include <QPushButton>

namespace pomeki::ui {

// A push button whose caption wraps onto more lines when it is wider than the button.
class CommandButton final : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace pomeki::ui
