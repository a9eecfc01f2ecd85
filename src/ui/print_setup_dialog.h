#pragma once

#include <QDialog>
#include <QPageSize>
#include <QPrinter>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pomeki::ui {

// Chooses the printer (or a PDF file) and the paper for the following print jobs. The choice
// is applied to the printer only when the user confirms.
class PrintSetupDialog final : public QDialog {
  Q_OBJECT

 public:
  PrintSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

  // Applies the choice to the printer.
  void apply();

  // The files a PDF must never be written over: the open address file and the settings file.
  void setInputFiles(QStringList files) { inputFiles_ = std::move(files); }

  // Accepts unless the PDF file chosen is an input file (refused with a message) or an
  // existing file the user does not want replaced.
  void accept() override;

  // The paper the program prefers: the Japanese postcard, where the printer offers it.
  static void choosePostcardIfOffered(QPrinter& printer);

 private:
  void fillPapers();
  bool pdfChosen() const;

  QPrinter& printer_;
  QComboBox* destination_;
  QLineEdit* pdfFile_;
  QPushButton* browse_;
  QComboBox* paper_;
  QLabel* refusal_;
  QStringList inputFiles_;
};

}  // namespace pomeki::ui
