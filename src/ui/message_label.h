#pragma once

#include <QLabel>
#include <QString>
#include <vector>

namespace pomeki::ui {

// The message label. It keeps its place, its size and the design's 9 pt: a message longer than
// the label shows its beginning and "…"; the whole message is its tooltip and shows in a popup on
// a click.
// Lines that report a failure or ask something of the user are red, as designed; lines that tell
// what was done are in the window's text colour. text() is the whole message.
class MessageLabel final : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  void showMessage(const QString& message);
  // The text as it shows, line by line, the last one ending in "…" when the message is cut.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct ShownLine {
    QString text;
    bool failure = false;
  };

  void layOut();
  // Shows the whole message below the label until the next click.
  void showWhole();

  std::vector<ShownLine> shown_;
  QLabel* whole_ = nullptr;
};

}  // namespace pomeki::ui
