#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "paint/fonts.h"
#include "ui/main_window.h"
#include "ui/print_setup_dialog.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

namespace {

// A CUPS scheduler of the test's own, listening on a socket in a temporary folder, with one
// queue "Paused"; it can be stopped and resumed without touching the system's scheduler.
class PrivateScheduler {
 public:
  ~PrivateScheduler() {
    if (process_.state() != QProcess::NotRunning) {
      ::kill(pid(), SIGCONT);
      process_.terminate();
      process_.waitForFinished(5000);
    }
  }

  bool start() {
    const QString root = folder_.path();
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) QDir(root).mkdir(sub);
    socket_ = QFile::encodeName(root + QStringLiteral("/cups.sock"));
    write(QStringLiteral("cupsd.conf"),
          QStringLiteral("Listen %1\nLogLevel warn\n<Location />\n  Order allow,deny\n"
                         "  Allow all\n</Location>\n")
              .arg(QString::fromLocal8Bit(socket_)));
    write(QStringLiteral("cups-files.conf"),
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                         "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                         "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nUser lp\n"
                         "Group lp\n")
              .arg(root));
    QProcess::execute(QStringLiteral("chown"),
                      {QStringLiteral("-R"), QStringLiteral("lp:lp"), root + QStringLiteral("/spool"),
                       root + QStringLiteral("/cache"), root + QStringLiteral("/tmp")});
    ::chmod(QFile::encodeName(root).constData(), 0755);
    process_.start(QStringLiteral("cupsd"),
                   {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                    QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!process_.waitForStarted(5000)) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(socket_));
    for (int i = 0; i < 50; ++i) {
      QProcess lpadmin;
      lpadmin.setProcessEnvironment(environment);
      lpadmin.start(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), QStringLiteral("Paused"), QStringLiteral("-E"),
                     QStringLiteral("-v"), QStringLiteral("cups-pdf:/pomeki"), QStringLiteral("-P"),
                     QStringLiteral(POMEKI_SOURCE_DIR "/tests/data/pomeki-test-printer.ppd")});
      if (lpadmin.waitForFinished(5000) && lpadmin.exitCode() == 0) return true;
      QTest::qWait(100);
    }
    return false;
  }

  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  const QByteArray& socket() const { return socket_; }

 private:
  void write(const QString& name, const QString& text) {
    QFile file(folder_.filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
  }

  QTemporaryDir folder_;
  QProcess process_;
  QByteArray socket_;
};

}  // namespace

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

  void aJobTheBackendFailsIsReportedWithWhatCupsSays() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiFails");

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);

    // CUPS took the job; the window follows it and says when the printer gave up on it.
    auto* label = child<QLabel>(&window, "Label4");
    QTRY_VERIFY_WITH_TIMEOUT(label->text().contains(QStringLiteral("「PomekiFails」で印刷が中止されました")),
                             30000);
    QVERIFY(label->text().startsWith(QStringLiteral("1枚を PomekiFails に送りました")));
    QVERIFY2(label->toolTip().contains(QStringLiteral("（")), qPrintable(label->toolTip()));
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
  }

  void aSchedulerThatDoesNotAnswerNeverFreezesTheWindow() {
    if (geteuid() != 0) QSKIP("starting a private CUPS scheduler needs root");
    PrivateScheduler scheduler;
    QVERIFY2(scheduler.start(), "the private scheduler did not start");
    const QByteArray server = cupsServer();
    cupsSetServer(scheduler.socket().constData());
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("Paused");
    ::kill(scheduler.pid(), SIGSTOP);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    const qint64 printing = clock.restart();
    const QString message = child<QLabel>(&window, "Label4")->text();
    QString note;
    QTimer::singleShot(0, &window, [&note] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      note = child<QLabel>(dialog, "note")->text();
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    const qint64 setup = clock.elapsed();

    ::kill(scheduler.pid(), SIGCONT);
    cupsSetServer(server.constData());
    QCOMPARE(message, QStringLiteral("CUPSが応答しません。しばらくしてからもう一度印刷してください"));
    QVERIFY2(printing < 8000, qPrintable(QString::number(printing)));
    QVERIFY2(note.startsWith(QStringLiteral("CUPSが応答しません")), qPrintable(note));
    QVERIFY2(setup < 15000, qPrintable(QString::number(setup)));
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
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
