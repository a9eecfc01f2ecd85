/*
 * Checks the status line (Label4) when output fails. With no print system reachable, a one-card
 * print (Command1) and a range print (Command3) give the same instruction, and the range, the list
 * position and moving to the next card still work. A PDF path inside folders that do not exist is
 * reported by file name alone, no folders are made, and the next job to a writable path writes its
 * file.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "paint/fonts.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

// Runs with a CUPS server address where none listens: the print system is not running.
class NoPrinterTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  void printingSaysWhatToDoAndTheProgramGoesOn() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    const QString noPrinter = QStringLiteral(
        "CUPSに接続できません。CUPSを起動するか「プリンタの設定」でPDFを選んでください");

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&window, "Label4")->text(), noPrinter);
    // Cleared first, so the comparison below shows that the range print set the message itself
    // rather than leaving the earlier one standing.
    child<QLabel>(&window, "Label4")->clear();
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&window, "Label4")->text(), noPrinter);

    // Nothing was lost: the range and the list are as they were, and the next card shows.
    QCOMPARE(child<QLineEdit>(&window, "Text5")->text(), QStringLiteral("10"));
    // Opening the example leaves the list at index 2; a failed print must not move it.
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 3);
    // Moving to the next card clears the failure message.
    QCOMPARE(child<QLabel>(&window, "Label4")->text(), QString());
  }

  void aPdfFileThatCannotBeWrittenIsReportedAndTheNextJobWorks() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().pdfFile = folder_.filePath(QStringLiteral("missing/folder/card.pdf"));

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&window, "Label4")->text(),
             QStringLiteral("「card.pdf」を書き込めませんでした（見つかりません）"));
    // The failed write must not create the missing folders along the way.
    QVERIFY(!QFileInfo::exists(folder_.filePath(QStringLiteral("missing"))));

    const QString good = folder_.filePath(QStringLiteral("card.pdf"));
    window.destination().pdfFile = good;
    child<QLabel>(&window, "Label4")->clear();
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&window, "Label4")->text(),
             QStringLiteral("1枚を card.pdf に書き出しました"));
    QVERIFY(QFileInfo(good).size() > 0);
  }
};

QTEST_MAIN(NoPrinterTest)
#include "no_printer_test.moc"
