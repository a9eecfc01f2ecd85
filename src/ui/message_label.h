#pragma once

#include <QLabel>

namespace pomeki::ui {

// The red message label. It keeps its place and size; a message longer than fits at the
// label's own font size is set smaller until it fits (down to a floor), and the whole message
// is also its tooltip.
class MessageLabel final : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  void showMessage(const QString& message);
};

}  // namespace pomeki::ui
