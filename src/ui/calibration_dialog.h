#pragma once

#include <QDialog>
#include <string>

#include "card/sheet_fit.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace pomeki::ui {

class PreviewPanel;

// Asks for the two numbers read off the scales of a calibration card printed at the present
// adjustments, showing the card as that printer puts it and the adjustments before and after.
class CalibrationDialog final : public QDialog {
  Q_OBJECT

 public:
  CalibrationDialog(std::u32string right, std::u32string down, const card::PrintArea& area,
                    QWidget* parent = nullptr);

  // The readings, once both are numbers: paper millimetres too far right and too far down.
  double readRight() const;
  double readDown() const;

 private:
  void update();

  std::u32string right_;
  std::u32string down_;
  QLineEdit* readRight_;
  QLineEdit* readDown_;
  QLabel* change_;
  QDialogButtonBox* buttons_;
};

}  // namespace pomeki::ui
