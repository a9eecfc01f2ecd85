// Form1's dialogs: open, save as, font and print setup.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "files/file_paths.h"
#include "formats/book_kind.h"
#include "paint/qt_text.h"
#include "session/book_exports.h"
#include "session/commands.h"
#include "session/messages.h"
#include "settings/settings_file.h"
#include "ui/book_editor.h"
#include "ui/calibration_dialog.h"
#include "ui/font_select_dialog.h"
#include "ui/main_window.h"
#include "ui/print_setup_dialog.h"
#include "ui/recent_files.h"
#include "ui/report_dialog.h"

namespace pomeki::ui {

// Asks for one existing address file, starting in the folder remembered from the last file dialog,
// and opens it.
void Form1::chooseAddressFile() {
  QFileDialog dialog(this, QStringLiteral("開く"), recentFiles_->folder());
  dialog.setObjectName(QStringLiteral("openDialog"));
  dialog.setNameFilters({QStringLiteral("住所録 (*.csv *.txt *.vcf)"),
                         QStringLiteral("CSV形式 (*.csv)"), QStringLiteral("vCard (*.vcf)"),
                         QStringLiteral("すべて (*)")});
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Cancelling, or a selection with no file, leaves both the remembered folder and the open list
  // as they were.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  // The folder is remembered before the file is opened, so it is kept even when the file then
  // fails to read.
  recentFiles_->rememberFolderOf(path);
  openFile(path);
}

// Lets the user pick one or more postcode CSV files and rebuilds the user's table from them at
// userTablePath. On success it reloads the program's table, refreshes whatever checks the new
// data, and reports the row count. On a problem it shows a warning and changes nothing else.
void Form1::updatePostcodeData() {
  const QString title = QStringLiteral("郵便番号データを更新");
  QFileDialog dialog(this, title, recentFiles_->folder());
  dialog.setObjectName(QStringLiteral("postcodeDialog"));
  dialog.setNameFilters(
      {QStringLiteral("日本郵便の郵便番号データ KEN_ALL.CSV・JIGYOSYO.CSV (*.csv *.CSV)"),
       QStringLiteral("すべて (*)")});
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  std::vector<std::string> files;
  for (const QString& path : dialog.selectedFiles()) {
    // encodeName gives the path in the local 8-bit file-name encoding, which the std::string file
    // functions below take.
    files.push_back(QFile::encodeName(path).toStdString());
  }
  // Only the first selected file's folder is remembered.
  recentFiles_->rememberFolderOf(dialog.selectedFiles().constFirst());

  const std::string destination = postcode::userTablePath();
  std::u32string problem;
  postcode::Rebuilt rebuilt;
  // An empty destination means there is no folder for the table, so rebuildTable is never called
  // and only the warning is shown.
  if (destination.empty()) {
    problem = U"郵便番号の表を置くフォルダが分かりません（HOME がありません）";
  } else {
    // A whole KEN_ALL.CSV takes about a second.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rebuilt = postcode::rebuildTable(files, destination);
    QApplication::restoreOverrideCursor();
    // postcodeRebuildProblem turns the outcome into text; an empty text means the rebuild
    // succeeded.
    problem = card::messages::postcodeRebuildProblem(rebuilt, destination);
  }
  if (!problem.empty()) {
    QMessageBox box(QMessageBox::Warning, title, paint::toQString(problem), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("postcodeProblem"));
    box.exec();
    return;
  }
  // The table is reloaded only after a rebuild without problems. When its table pointer is null,
  // the message is given an empty date instead.
  const postcode::FoundTable& table = postcode::reloadProgramTable();
  // The checks of the card shown, and the editor's, follow the new data.
  if (entryCount() > 0 && !loading()) refresh();
  if (bookEditor_ != nullptr) bookEditor_->showPostalData();
  QMessageBox box(QMessageBox::Information, title,
                  paint::toQString(card::messages::postcodeTableRebuilt(
                      rebuilt.rows, table.table ? table.table->date() : std::string_view(), {})),
                  QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("postcodeRebuilt"));
  box.exec();
}

// Returns true only for Yes. No is both the default and the escape button, so Enter, Esc and
// closing the box all decline.
bool Form1::ask(std::u32string_view question) {
  // Asked over the book editor when the print came from it, so that this window does not come
  // in front of the editor with the question.
  QWidget* over = askOver_ != nullptr ? askOver_.data() : this;
  QMessageBox box(QMessageBox::Question, QStringLiteral("印刷"), paint::toQString(question),
                  QMessageBox::Yes | QMessageBox::No, over);
  box.setObjectName(QStringLiteral("printQuestion"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// Opens the font dialog on the layout's Mincho family with the current size and boldness, and
// takes back the family, size and weight.
void Form1::chooseFont() {
  FontSelectDialog dialog(paint::toQString(layout::kMincho), fontSize_, fontBold_, this);
  // A cancelled dialog changes nothing: not the typeface, the size or the save button.
  if (dialog.exec() != QDialog::Accepted || dialog.family().isEmpty()) return;
  // The box's own font is copied and only its family and weight are changed, so the box keeps its
  // display size while fontSize_ holds the printing size.
  QFont display = controls_.typefaceBox->font();
  display.setFamily(dialog.family());
  display.setBold(dialog.bold());
  controls_.typefaceBox->setFont(display);
  controls_.typefaceBox->setText(dialog.family());
  // A size of zero or less keeps the previous fontSize_; boldness is always taken from the dialog.
  if (dialog.pointSize() > 0) fontSize_ = static_cast<float>(dialog.pointSize());
  fontBold_ = dialog.bold();
}

// Saves the entries either as a five-field list or as the program's own book. Which writer runs
// depends on the filter picked in the dialog, not on the file name.
void Form1::saveAddressListAs() {
  // With nothing loaded, there is only the message and no dialog.
  if (entryCount() == 0) {
    setMessage(card::kLoadDataFirst);
    return;
  }
  const QString listFormat = QStringLiteral("五項目の住所録 (*.csv)");
  const QString bookFormat = QStringLiteral("Pomeki の住所録 (*.csv)");
  QFileDialog dialog(this, QStringLiteral("名前を付けて保存"), recentFiles_->folder());
  dialog.setObjectName(QStringLiteral("saveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({listFormat, bookFormat, QStringLiteral("すべて (*)")});
  // The format of the open file is offered first: a five-field list stays one unless the user
  // picks the book.
  dialog.selectNameFilter(openBook_ ? bookFormat : listFormat);
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  // The suggested name is the last opened file's complete base name with .csv, e.g.
  // "nenga.2024.vcf" gives "nenga.2024.csv".
  if (!openedFiles_.isEmpty()) {
    dialog.selectFile(QFileInfo(openedFiles_.constLast()).completeBaseName() +
                      QStringLiteral(".csv"));
  }
  // The file dialog asks before it replaces a file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString path = dialog.selectedFiles().constFirst();
  if (QFileInfo(path).suffix().isEmpty()) {
    // A dialog of the desktop may leave the suffix out; the file it then replaces was not asked.
    path += QStringLiteral(".csv");
    // The question appears only when the path with the added suffix already exists. No, the
    // default, returns without saving or remembering the folder.
    if (QFileInfo::exists(path) &&
        QMessageBox::question(this, QStringLiteral("名前を付けて保存"),
                              QStringLiteral("「%1」はすでにあります。置き換えますか？")
                                  .arg(QFileInfo(path).fileName()),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
  }
  recentFiles_->rememberFolderOf(path);
  const std::string target = QFile::encodeName(path).toStdString();
  // The "all files" filter is not bookFormat, so it falls through to the five-field list writer.
  if (dialog.selectedNameFilter() == bookFormat) {
    card::saveAddressBook(*this, target);
  } else {
    // Only the list writer's result is reported; the book writer's return, if any, is not used
    // here.
    showNotHeld(path, card::saveAddressList(*this, target));
  }
}

// Shows nothing unless the file was written and some entries had data the format could not hold.
// The report is opened without blocking and deletes itself when closed.
void Form1::showNotHeld(const QString& path, const card::Exported& exported) {
  if (!exported.written || exported.notHeld.empty()) return;
  auto* report = new ReportDialog(QFileInfo(path).fileName(), exported.notHeld, this);
  report->setAttribute(Qt::WA_DeleteOnClose);
  report->open();
}

// Exports every entry as vCard 4.0 or in the design application's CSV. The suffix, filter and
// suggested name follow the format, e.g. a ".vcf" suggestion for vCard.
void Form1::exportAddresses(card::ExportFormat format) {
  if (entryCount() == 0) {
    setMessage(card::kLoadDataFirst);
    return;
  }
  const bool vCard = format == card::ExportFormat::VCard;
  const QString suffix = vCard ? QStringLiteral("vcf") : QStringLiteral("csv");
  QFileDialog dialog(this, QStringLiteral("書き出し"), recentFiles_->folder());
  dialog.setObjectName(QStringLiteral("exportDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(
      {vCard ? QStringLiteral("vCard 4.0 (*.vcf)")
             : paint::toQString(addressbook::bookName(addressbook::BookKind::DesignKit)) +
                   QStringLiteral(" (*.csv)"),
       QStringLiteral("すべて (*)")});
  dialog.setDefaultSuffix(suffix);
  if (!openedFiles_.isEmpty()) {
    dialog.selectFile(QFileInfo(openedFiles_.constLast()).completeBaseName() + QLatin1Char('.') +
                      suffix);
  }
  // The file dialog asks before it replaces a file.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  recentFiles_->rememberFolderOf(path);
  const std::string target = QFile::encodeName(path).toStdString();
  // The target is refused when it is the settings file or one of the opened files, so an export
  // never overwrites what the entries were read from.
  if (files::isOneOf(target, inputFiles())) {
    setMessage(U"「" + paint::fromQString(QFileInfo(path).fileName()) +
               U"」は開いているファイルです。上書きしません");
    return;
  }
  // target and path are captured by value, so they stay valid whenever whenLoaded runs the export.
  whenLoaded([this, format, target, path] {
    // With no book open, the book pointer is null and only the list entries are exported.
    // Questions during the export go through ask.
    const card::Exported exported = card::exportAddresses(
        {openBook_ ? &openBook_->book : nullptr, &listEntries()}, format, target,
        [this](std::u32string_view question) { return ask(question); });
    setMessage(card::exportMessage(exported, card::kNotesInLabel));
    showNotHeld(path, exported);
  });
}

void Form1::restoreFromBackup() {
  whenLoaded([this] {
    if (!openBook_ || !card::hasBackup(openBook_->path)) {
      setMessage(U"戻せるバックアップがありません");
      return;
    }
    const std::string path = openBook_->path;
    QMessageBox box(QMessageBox::Question, QStringLiteral("バックアップから戻す"),
                    paint::toQString(card::restoreQuestion(path)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("restoreQuestion"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // The book is checked again after the modal question. If it was closed, or another file was
    // opened meanwhile, nothing is restored.
    if (box.exec() != QMessageBox::Yes || !openBook_ || openBook_->path != path) return;
    const card::Restored restored = card::restoreFromBackup(path, &openBook_->stamp);
    if (!restored.outcome.ok()) {
      setMessage(restored.said);
      return;
    }
    // The list, the card and the editor show the book as it is now.
    openFile(QFile::decodeName(QByteArray::fromStdString(path)));
    const bool reopened = openBook_ && openBook_->path == path;
    // If the restored book did not reopen, openFile's own message is joined after the restore
    // message, so both stay in the label.
    setMessage(reopened ? restored.said : card::messages::joined(restored.said, message()));
  });
}

void Form1::setUpPrinter() {
  // A default queue is chosen first when no destination is set, so the dialog opens on a real
  // printer.
  chooseDefaultDestination();
  PrintSetupDialog dialog(destination_, this);
  dialog.setInputFiles(inputFiles());
  dialog.setAdjustments(text(card::TextBox::Right), text(card::TextBox::Down));
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.apply();
  // The adjustments saved for the queue fill the boxes; the settings file keeps them once saved.
  if (const std::optional<print::AdjustmentProfile> profile = dialog.chosenProfile()) {
    const std::u32string right = paint::fromQString(profile->right);
    const std::u32string down = paint::fromQString(profile->down);
    if (right != text(card::TextBox::Right) || down != text(card::TextBox::Down)) {
      setText(card::TextBox::Right, right);
      setText(card::TextBox::Down, down);
      setSaveButtonVisible(true);
    }
  }
  // Another printer may put the card elsewhere on it.
  whenLoaded([this] { card::redrawPreview(*this); });
}

// Gives the dialog the current right and down adjustments and the destination's print area. The
// readings it returns are applied through card::enterReading once loading has finished.
void Form1::enterCalibrationReading() {
  CalibrationDialog dialog(text(card::TextBox::Right), text(card::TextBox::Down), printArea(),
                           this);
  if (dialog.exec() != QDialog::Accepted) return;
  whenLoaded([this, right = dialog.readRight(), down = dialog.readDown()] {
    card::enterReading(*this, right, down);
  });
}

}  // namespace pomeki::ui
