// Form1's menu bar and its keyboard shortcuts.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>

#include "formats/book_kind.h"
#include "paint/qt_text.h"
#include "session/book_exports.h"
#include "ui/command_button.h"
#include "ui/main_window.h"
#include "ui/recent_files.h"

namespace pomeki::ui {

// Builds the File menu and the window's extra shortcuts, connecting each action to a Form1 method.
// RecentFiles is created here, and the file dialogs take their start folder from recentFiles_, so
// this must run before any of them.
void Form1::buildMenu() {
  QMenu* mnopen = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  mnopen->setObjectName(QStringLiteral("mnopen"));
  QAction* mopen = mnopen->addAction(QStringLiteral("開く(&O)"));
  mopen->setObjectName(QStringLiteral("mopen"));
  mopen->setShortcut(QKeySequence::Open);
  QAction* saveAs = mnopen->addAction(QStringLiteral("名前を付けて保存(&A)"));
  saveAs->setObjectName(QStringLiteral("msaveas"));
  saveAs->setShortcut(QKeySequence::SaveAs);
  QMenu* exportMenu = mnopen->addMenu(QStringLiteral("書き出し(&W)"));
  exportMenu->setObjectName(QStringLiteral("mexport"));
  QAction* designKit = exportMenu->addAction(
      paint::toQString(addressbook::bookName(addressbook::BookKind::DesignKit)) +
      QStringLiteral("(&D)..."));
  designKit->setObjectName(QStringLiteral("mexportdesignkit"));
  QAction* vCard = exportMenu->addAction(QStringLiteral("vCard 4.0(&V)..."));
  vCard->setObjectName(QStringLiteral("mexportvcard"));
  // Only a book saved in a file of its own has a backup beside it.
  QAction* restore = mnopen->addAction(QStringLiteral("バックアップから戻す(&B)..."));
  restore->setObjectName(QStringLiteral("mrestore"));
  // The action starts disabled. aboutToShow re-checks the open book's backup each time the menu
  // opens, so no other code has to keep this state current.
  restore->setEnabled(false);
  connect(mnopen, &QMenu::aboutToShow, this,
          [this, restore] { restore->setEnabled(openBook_ && card::hasBackup(openBook_->path)); });
  QAction* editBook = mnopen->addAction(QStringLiteral("住所録を編集(&E)"));
  editBook->setObjectName(QStringLiteral("meditbook"));
  editBook->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  QMenu* recentMenu = mnopen->addMenu(QStringLiteral("最近使ったファイル(&R)"));
  recentMenu->setObjectName(QStringLiteral("mrecent"));
  recentFiles_ = new RecentFiles(recentMenu);
  recentFiles_->onChosen = [this](const QString& path) { openFile(path); };
  QAction* kanjiZero = mnopen->addAction(QStringLiteral("ゼロを〇（漢数字）で書く(&Z)"));
  kanjiZero->setObjectName(QStringLiteral("mkanjizero"));
  kanjiZero->setCheckable(true);
  // setChecked runs before toggled is connected below, so building the menu neither writes the
  // setting nor refreshes.
  kanjiZero->setChecked(zero() == layout::Zero::Kanji);
  QAction* mnpset = mnopen->addAction(QStringLiteral("プリンタの設定(&S)"));
  mnpset->setObjectName(QStringLiteral("mnpset"));
  QAction* calibration = mnopen->addAction(QStringLiteral("位置合わせ用カードを印刷(&C)"));
  calibration->setObjectName(QStringLiteral("mcalibration"));
  QAction* reading = mnopen->addAction(QStringLiteral("位置合わせの結果を入力(&I)..."));
  reading->setObjectName(QStringLiteral("mreading"));
  QAction* postcodes = mnopen->addAction(QStringLiteral("郵便番号データを更新(&U)"));
  postcodes->setObjectName(QStringLiteral("mpostcodes"));
  QAction* men = mnopen->addAction(QStringLiteral("終了(&X)"));
  men->setObjectName(QStringLiteral("men"));
  men->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  connect(mopen, &QAction::triggered, this, &Form1::chooseAddressFile);
  connect(saveAs, &QAction::triggered, this, &Form1::saveAddressListAs);
  connect(editBook, &QAction::triggered, this, &Form1::editBook);
  connect(designKit, &QAction::triggered, this,
          [this] { exportAddresses(card::ExportFormat::DesignKit); });
  connect(vCard, &QAction::triggered, this, [this] { exportAddresses(card::ExportFormat::VCard); });
  connect(restore, &QAction::triggered, this, &Form1::restoreFromBackup);
  connect(mnpset, &QAction::triggered, this, &Form1::setUpPrinter);
  connect(postcodes, &QAction::triggered, this, &Form1::updatePostcodeData);
  connect(calibration, &QAction::triggered, this, &Form1::printCalibrationCard);
  connect(reading, &QAction::triggered, this, &Form1::enterCalibrationReading);
  connect(kanjiZero, &QAction::toggled, this, [this](bool on) {
    // The setting is written first, so the refresh that follows draws zeros the new way.
    QSettings().setValue(kKanjiZeroKey, on);
    refresh();
  });
  // Exit ends the program at once, once the book editors have saved or the user has given up
  // what they could not save.
  connect(men, &QAction::triggered, this, [this] {
    // close() returns false when the window refused to close, and the program then keeps running.
    if (close()) QCoreApplication::exit(0);
  });

  // Ctrl+P prints the current card, as the button "１名分の印刷" does.
  auto* printOne = new QAction(this);
  printOne->setObjectName(QStringLiteral("printCurrentCard"));
  printOne->setShortcut(QKeySequence::Print);
  addAction(printOne);
  connect(printOne, &QAction::triggered, controls_.printOneButton, &QPushButton::click);
  // F10 opens the menu, as on other desktops.
  auto* menuKey = new QAction(this);
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  addAction(menuKey);
  // Making the File menu's action active opens it on the menu bar.
  connect(menuKey, &QAction::triggered, this,
          [this, mnopen] { menuBar()->setActiveAction(mnopen->menuAction()); });
}

}  // namespace pomeki::ui
