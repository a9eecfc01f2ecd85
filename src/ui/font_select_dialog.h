#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace pomeki::ui {

// Chooses the typeface, size and weight of the vertical text. Unlike Qt's own font dialog it
// keeps fractional point sizes such as 10.5, the usual size of Japanese text, and it lists the
// Japanese Windows typeface names the program substitutes.
class FontSelectDialog final : public QDialog {
  Q_OBJECT

 public:
  FontSelectDialog(const QString& family, double pointSize, bool bold, QWidget* parent = nullptr);

  QString family() const;
  double pointSize() const;  // 0 when the size box holds no number
  bool bold() const;

  void setFamily(const QString& family);
  void setPointSize(double points);
  void setBold(bool bold);

 private:
  void updateSample();

  QListWidget* families_;
  QComboBox* size_;
  QCheckBox* bold_;
  QLabel* sample_;
};

}  // namespace pomeki::ui
