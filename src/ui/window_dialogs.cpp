// Form1's dialogs: open, save as, font and print setup.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "card/commands.h"
#include "card/messages.h"
#include "paint/qt_text.h"
#include "settings/settings_file.h"
#include "ui/font_select_dialog.h"
#include "ui/main_window.h"
#include "ui/print_setup_dialog.h"

namespace pomeki::ui {

void Form1::chooseAddressFile() {
  QFileDialog dialog(this, QStringLiteral("開く"));
  dialog.setObjectName(QStringLiteral("openDialog"));
  dialog.setNameFilters({QStringLiteral("CSV形式 (*.csv)"), QStringLiteral("すべて (*.*)")});
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  openFile(dialog.selectedFiles().constFirst());
}

bool Form1::ask(std::u32string_view question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("印刷"), paint::toQString(question),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("printQuestion"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void Form1::chooseFont() {
  FontSelectDialog dialog(paint::toQString(layout::kMincho), fontSize_, fontBold_, this);
  // A cancelled dialog changes nothing: not the typeface, the size or the save button.
  if (dialog.exec() != QDialog::Accepted || dialog.family().isEmpty()) return;
  QFont display = controls_.typefaceBox->font();
  display.setFamily(dialog.family());
  display.setBold(dialog.bold());
  controls_.typefaceBox->setFont(display);
  controls_.typefaceBox->setText(dialog.family());
  if (dialog.pointSize() > 0) fontSize_ = static_cast<float>(dialog.pointSize());
  fontBold_ = dialog.bold();
}

void Form1::saveAddressListAs() {
  if (entryCount() == 0) {
    setMessage(card::kLoadDataFirst);
    return;
  }
  // The file dialog asks before it replaces a file.
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), QString(),
                                   QStringLiteral("CSV形式 (*.csv);;すべて (*)"));
  if (path.isEmpty()) return;
  card::saveAddressList(*this, QFile::encodeName(path).toStdString());
}

void Form1::setUpPrinter() {
  chooseDefaultDestination();
  PrintSetupDialog dialog(destination_, this);
  dialog.setInputFiles(inputFiles());
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.apply();
  // Another printer may put the card elsewhere on it.
  whenLoaded([this] { card::redrawPreview(*this); });
}

}  // namespace pomeki::ui
