#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "print/adjustment_profiles.h"
#include "print/print_destination.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pomeki::ui {

// Chooses where the following print jobs go, a CUPS queue or a PDF file, and the paper. It
// starts from the present choice, says when the chosen printer has no postcard-sized paper (and
// asks before taking such a printer), and changes the destination only when the user confirms a
// complete choice. A refusal lasts until the input it refused changes.
class PrintSetupDialog final : public QDialog {
  Q_OBJECT

 public:
  PrintSetupDialog(print::PrintDestination& destination, QWidget* parent = nullptr);

  // Writes the choice into the destination.
  void apply();

  // The files a PDF must never be written over: the open address file and the settings file.
  void setInputFiles(std::vector<std::string> files) { inputFiles_ = std::move(files); }

  // The adjustments in the window's boxes, which "保存..." keeps under a name for the queue.
  void setAdjustments(std::u32string right, std::u32string down) {
    right_ = std::move(right);
    down_ = std::move(down);
  }

  // The saved adjustments chosen for the queue, if any: the window's boxes take them.
  std::optional<print::AdjustmentProfile> chosenProfile() const;

 public slots:
  // Accepts a complete choice, unless the PDF file is an input file, is not a regular file, or
  // is an existing file the user does not want replaced.
  void accept() override;

 private:
  void fillPapers();
  // The profiles of the chosen queue, the one last chosen for it selected.
  void fillProfiles();
  QString chosenQueue() const;
  bool pdfChosen() const;
  bool postcardOffered() const;
  // The note on the destination and the refusal of an input, each hidden when empty.
  void showNote(const QString& note);
  void showRefusal(const QString& refusal);
  // Grows the dialog so that its notes show whole.
  void fitToNotes();

  print::PrintDestination& destination_;
  std::vector<print::Paper> papers_;
  QComboBox* output_;
  QLineEdit* pdfFile_;
  QPushButton* browse_;
  QComboBox* paper_;
  QComboBox* profile_;
  QPushButton* saveProfile_;
  QPushButton* removeProfile_;
  std::u32string right_;
  std::u32string down_;
  QLabel* note_;
  QLabel* refusal_;
  std::vector<std::string> inputFiles_;  // as the file system names them
};

}  // namespace pomeki::ui
