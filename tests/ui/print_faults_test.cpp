#include <cups/cups.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

// Printing to CUPS queues that cannot print: the message says what happened and what to do,
// and the list, the range and the card stay as they were.
class PrintFaultsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  static QString printOnQueue(const QString& queue, const char* button) {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = queue;
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("2"));

    QTest::mouseClick(child<QPushButton>(&window, button), Qt::LeftButton);

    // Nothing was lost and the program goes on.
    if (child<QComboBox>(&window, "Combo1")->count() != 12) return QStringLiteral("list changed");
    if (child<QLineEdit>(&window, "Text4")->text() != QStringLiteral("2"))
      return QStringLiteral("range changed");
    if (child<QLineEdit>(&window, "Text5")->text() != QStringLiteral("10"))
      return QStringLiteral("range changed");
    return child<QLabel>(&window, "Label4")->text();
  }

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  void aQueueThatRefusesJobs_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::newRow("one card") << QByteArray("Command1");
    QTest::newRow("a range") << QByteArray("Command3");
  }

  void aQueueThatRefusesJobs() {
    QFETCH(QByteArray, button);
    QCOMPARE(
        printOnQueue(QStringLiteral("PomekiRejects"), button.constData()),
        QStringLiteral("「PomekiRejects」は印刷を受け付けていません。プリンタを確かめてください"));
  }

  void aStoppedQueue() {
    QCOMPARE(printOnQueue(QStringLiteral("PomekiStopped"), "Command1"),
             QStringLiteral("「PomekiStopped」は停止しています。プリンタを再開してください"));
  }

  void thePrintSystemGoneBeforeTheJob() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiPDF");
    // From here on the scheduler is out of reach, as if it had been stopped.
    const QByteArray server = cupsServer();
    cupsSetServer("/nonexistent/pomeki-cups.sock");

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    const QString message = child<QLabel>(&window, "Label4")->text();
    cupsSetServer(server.constData());

    QVERIFY2(message.startsWith(QStringLiteral("CUPSに接続できません")), qPrintable(message));
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 3);
  }
};

QTEST_MAIN(PrintFaultsTest)
#include "print_faults_test.moc"
