#pragma once

#include <QRadioButton>

namespace pomeki::ui {

// An option button of an exclusive pair. A click selects it (a click on a selected button
// keeps it selected); the window clears the partner. Unlike Qt's auto-exclusive buttons it can
// also be cleared directly, leaving its pair with none selected.
class OptionButton final : public QRadioButton {
  Q_OBJECT

 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override { setChecked(true); }
};

}  // namespace pomeki::ui
