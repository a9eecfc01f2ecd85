#pragma once

#include <QPushButton>

namespace pomeki::ui {

// A push button whose caption wraps onto more lines when it is wider than the button, or, set
// to a single line, is set smaller until it fits on one.
class CommandButton final : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

  void setSingleLine(bool single) {
    singleLine_ = single;
    update();
  }
  // The font the caption is drawn in.
  QFont captionFont() const;
  // Where the caption goes.
  QRect captionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool singleLine_ = false;
};

}  // namespace pomeki::ui
