/*
 * Drives print jobs from the main window and from the print client to CUPS queues that refuse,
 * stop, hold or fail jobs, and to schedulers that answer late or not at all. Each case checks the
 * status label's message and that the card list, range and current card stay as they were. The
 * queues PomekiRejects, PomekiStopped, PomekiFails, PomekiHeld and PomekiPDF are used on the
 * system scheduler, with SlowScheduler standing in front of it to delay or cut answers and
 * ServerSwitch choosing the socket for a block. PrivateScheduler, used only under root, runs a
 * cupsd of its own that can be frozen with SIGSTOP or left without queues. A test's jobs are told
 * apart by their title, comparing the ids listed before and after.
 */
#include <cups/cups.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "paint/fonts.h"
#include "print/cups_client.h"
#include "print/live_job.h"
#include "slow_scheduler.h"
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
  // A scheduler frozen by SIGSTOP cannot act on the terminate request, so it is resumed first; the
  // wait is bounded at 5 s.
  ~PrivateScheduler() {
    if (process_.state() != QProcess::NotRunning) {
      ::kill(pid(), SIGCONT);
      process_.terminate();
      process_.waitForFinished(5000);
    }
  }

  // Lays out a server root with its own folders and config files and starts cupsd on a socket in
  // it. It then retries lpadmin until the scheduler takes the queue, returning false if cupsd does
  // not start or 50 tries fail.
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
    // The config runs the scheduler as lp, so the folders it writes are given to lp, and the root
    // is opened to others so lp can reach them.
    QProcess::execute(
        QStringLiteral("chown"),
        {QStringLiteral("-R"), QStringLiteral("lp:lp"), root + QStringLiteral("/spool"),
         root + QStringLiteral("/cache"), root + QStringLiteral("/tmp")});
    ::chmod(QFile::encodeName(root).constData(), 0755);
    // -f keeps cupsd in the foreground, a child that QProcess can watch and that the tests can
    // signal by pid.
    process_.start(
        QStringLiteral("cupsd"),
        {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
         QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!process_.waitForStarted(5000)) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(socket_));
    // cupsd takes a moment to listen; each try waits up to 5 s and then 100 ms, so the loop is
    // bounded at 50 tries.
    for (int i = 0; i < 50; ++i) {
      QProcess lpadmin;
      lpadmin.setProcessEnvironment(environment);
      // -E enables the queue and lets it accept jobs; -v gives its device and -P its PPD.
      lpadmin.start(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), QStringLiteral("Paused"), QStringLiteral("-E"),
                     QStringLiteral("-v"), QStringLiteral("cups-pdf:/pomeki"), QStringLiteral("-P"),
                     QStringLiteral(POMEKI_SOURCE_DIR "/tests/data/pomeki-test-printer.ppd")});
      if (lpadmin.waitForFinished(5000) && lpadmin.exitCode() == 0) return true;
      QTest::qWait(100);
    }
    return false;
  }

  // Leaves the scheduler with no queue at all.
  bool removeQueue() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(socket_));
    QProcess lpadmin;
    lpadmin.setProcessEnvironment(environment);
    lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Paused")});
    return lpadmin.waitForFinished(5000) && lpadmin.exitCode() == 0;
  }

  pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
  const QByteArray& socket() const { return socket_; }

 private:
  // A file that cannot be opened is skipped silently, and start goes on without it.
  void write(const QString& name, const QString& text) {
    QFile file(folder_.filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
  }

  // The server root, removed with the object.
  QTemporaryDir folder_;
  QProcess process_;
  QByteArray socket_;
};

// A file CUPS takes as a PDF document, large enough to take several writes.
QString documentFile(const QTemporaryDir& folder) {
  // The path is returned even if the file could not be written.
  const QString path = folder.filePath(QStringLiteral("document.pdf"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write("%PDF-1.4\n");
    // 300,000 spaces between header and end marker make the upload long enough to be cut partway.
    file.write(QByteArray(300000, ' '));
    file.write("\n%%EOF\n");
  }
  return path;
}

// The label's request to print again, which a job that may already print must never carry.
const QString kNotAgain = QStringLiteral("もう一度印刷");

}  // namespace

// Printing to CUPS queues that cannot print: the message says what happened and what to do,
// and the list, the range and the card stay as they were.
class PrintFaultsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  // Prints from a fresh window with the example book, from card 2, by the given button. Returns
  // the label text only if the list still has 12 entries and the range still reads 2 and 10;
  // otherwise a short text naming what changed, which fails the caller's comparison.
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

  // Both the one-card button and the range button must give the same refusal.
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

  // The queue takes the job and then aborts it; the label keeps the sent message and adds the
  // abort, and the tooltip carries what CUPS said.
  void aJobTheBackendFailsIsReportedWithWhatCupsSays() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiFails");

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);

    // CUPS took the job; the window follows it and says when the printer gave up on it.
    auto* label = child<QLabel>(&window, "Label4");
    const QRegularExpression aborted(
        QStringLiteral("「PomekiFails」のジョブ \\d+ は中止されました"));
    // Up to 30 s for the scheduler to run the job and report its end.
    QTRY_VERIFY_WITH_TIMEOUT(aborted.match(label->text()).hasMatch(), 30000);
    QVERIFY(label->text().startsWith(QStringLiteral("1枚を PomekiFails に送りました")));
    QVERIFY2(label->toolTip().contains(QStringLiteral("（")), qPrintable(label->toolTip()));
    // The current card is still index 2 after the abort.
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
  }

  // A job the queue holds is named with its id and state and how to release or cancel it, as
  // pomeki-print names it (BatchPrintTest).
  void aHeldJobIsNamedWithHowToReleaseIt() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiHeld");

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);

    auto* label = child<QLabel>(&window, "Label4");
    const QRegularExpression held(QStringLiteral(
        "「PomekiHeld」のジョブ (\\d+) は保留されています。印刷するには「lp -i \\1 -H resume」、"
        "取り消すには「cancel \\1」を実行してください"));
    QTRY_VERIFY_WITH_TIMEOUT(held.match(label->text()).hasMatch(), 30000);
    QVERIFY(label->text().startsWith(QStringLiteral("1枚を PomekiHeld に送りました")));
    // Cancelled here so the held job does not stay in the queue after the test.
    QVERIFY(print::cups::cancelJob("PomekiHeld", held.match(label->text()).captured(1).toInt()));
  }

  // A scheduler that confirms the upload and then stops answering: the job is there and may
  // print, and the window says so with its id, as pomeki-print does (exit status 4).
  void aSchedulerSilentAfterTheUploadLeavesTheJobNamed() {
    // An answer delayed by 600000 ms never arrives within the test's 20 s wait.
    uitest::SlowScheduler slow(uitest::SlowScheduler::Mode::SilentAfterDocument, 600000);
    QVERIFY(slow.listening());
    // The job's title is this file's name, so the ids listed under it before and after single out
    // this job.
    const QString book = folder_.filePath(QStringLiteral("window-silent.csv"));
    QFile::remove(book);
    QVERIFY(QFile::copy(uitest::exampleFile(), book));
    const std::vector<int> before =
        uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "window-silent.csv");
    ui::Form1 window;
    window.openFile(book);
    window.destination().queue = QStringLiteral("PomekiPDF");
    auto* label = child<QLabel>(&window, "Label4");
    {
      const uitest::ServerSwitch through(slow.socket());
      QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(label->text().contains(QStringLiteral("印刷される場合があります")),
                               20000);
    }
    const std::vector<int> added = uitest::newJobs(
        before, uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "window-silent.csv"));
    // Exactly one job was created, and the label names its id.
    QCOMPARE(added.size(), std::size_t{1});
    QVERIFY2(
        label->text().endsWith(
            QStringLiteral("CUPSの応答がありません。「PomekiPDF」のジョブ %1 は印刷される場合が"
                           "あります。プリンタとジョブの状態を確かめてください")
                .arg(added.front())),
        qPrintable(label->text()));
  }

  void aSchedulerThatDoesNotAnswerNeverFreezesTheWindow() {
    // Skipped unless root.
    if (geteuid() != 0) QSKIP("starting a private CUPS scheduler needs root");
    PrivateScheduler scheduler;
    QVERIFY2(scheduler.start(), "the private scheduler did not start");
    // Saved so the client can be pointed back at the system scheduler.
    const QByteArray server = cupsServer();
    cupsSetServer(scheduler.socket().constData());
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("Paused");
    ::kill(scheduler.pid(), SIGSTOP);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    // Time spent in the click alone, bounded at 8 s below.
    const qint64 printing = clock.restart();
    const QString message = child<QLabel>(&window, "Label4")->text();
    QString note;
    // Fires inside the print setup's modal loop, reads the note the dialog shows about CUPS, and
    // cancels the dialog.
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
    QCOMPARE(message,
             QStringLiteral("CUPSが応答しません。しばらくしてからもう一度印刷してください"));
    QVERIFY2(printing < 8000, qPrintable(QString::number(printing)));
    QVERIFY2(note.startsWith(QStringLiteral("CUPSが応答しません")), qPrintable(note));
    // The clock was restarted after the click, so this counts the dialog alone.
    QVERIFY2(setup < 15000, qPrintable(QString::number(setup)));
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
  }

  // A scheduler that answers the document after 8 s: the first answer is lost, but the job is
  // there and prints. The window names it, never asks for the cards again, and says what CUPS
  // says of it once it answers.
  void aLateAnswerToTheDocumentNamesTheJobAndItsState_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("the document's answer late")
        << static_cast<int>(uitest::SlowScheduler::Mode::DocumentAnswerLate);
    QTest::newRow("every answer late from the document on")
        << static_cast<int>(uitest::SlowScheduler::Mode::SlowFromDocumentOn);
  }

  void aLateAnswerToTheDocumentNamesTheJobAndItsState() {
    QFETCH(int, mode);
    // Each mode holds the document's answer for 8000 ms.
    uitest::SlowScheduler slow(static_cast<uitest::SlowScheduler::Mode>(mode), 8000);
    QVERIFY(slow.listening());
    // The job's title names this file, and no other test's job has it.
    const QString book = folder_.filePath(QStringLiteral("window-late-answer.csv"));
    QFile::remove(book);
    QVERIFY(QFile::copy(uitest::exampleFile(), book));
    const std::vector<int> before =
        uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "window-late-answer.csv");
    ui::Form1 window;
    window.openFile(book);
    window.destination().queue = QStringLiteral("PomekiPDF");
    auto* label = child<QLabel>(&window, "Label4");
    {
      const uitest::ServerSwitch through(slow.socket());
      QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
      // Read right after the click, before the late answer can arrive.
      const QString first = label->text();
      QVERIFY2(first.contains(QStringLiteral("は印刷される場合があります")), qPrintable(first));
      QVERIFY2(!first.contains(kNotAgain), qPrintable(first));
      // Once CUPS answers, its word on the job takes the place of the doubt.
      QTRY_VERIFY_WITH_TIMEOUT(!label->text().contains(QStringLiteral("確かめています")), 40000);
    }
    const std::vector<int> added = uitest::newJobs(
        before, uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "window-late-answer.csv"));
    QCOMPARE(added.size(), std::size_t{1});
    const QString message = label->text();
    // Anchored at both ends: the label must hold nothing but the job's state.
    const QRegularExpression state(
        QStringLiteral("^「PomekiPDF」のジョブ %1 は(印刷待ちです|印刷中です|印刷を終えました)$")
            .arg(added.front()));
    QVERIFY2(state.match(message).hasMatch(), qPrintable(message));
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 2);
  }

  // A job created and then not completed is cancelled; the first error is the one reported.
  void aJobNotCompletedIsCancelled_data() {
    // The cut row uploads a real document through the proxy, which cuts it off; the other goes
    // straight to the system scheduler with a missing file, so reading the document fails after
    // the job exists.
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("error");
    QTest::newRow("the document unreadable")
        << false << QStringLiteral("the document to print could not be read");
    QTest::newRow("the upload cut off") << true << QString();
  }

  void aJobNotCompletedIsCancelled() {
    QFETCH(bool, cut);
    QFETCH(QString, error);
    uitest::SlowScheduler proxy(uitest::SlowScheduler::Mode::CutAtDocument, 0);
    QVERIFY(proxy.listening());
    const std::vector<int> before =
        uitest::jobIdsOf(proxy.realServer(), "PomekiStopped", "cancelled");
    const std::string document =
        cut ? documentFile(folder_).toStdString()
            : folder_.filePath(QStringLiteral("missing.pdf")).toStdString();
    print::cups::Submission sent;
    {
      const uitest::ServerSwitch through(cut ? proxy.socket()
                                             : QByteArray(proxy.realServer().c_str()));
      sent = print::cups::submitPdf("PomekiStopped", document, "cancelled", "");
    }

    // No job id is reported, nothing is confirmed, an error is given and no live job is left.
    QCOMPARE(sent.jobId, 0);
    QVERIFY(!sent.confirmed);
    if (!error.isEmpty()) QCOMPARE(QString::fromStdString(sent.error), error);
    QVERIFY(!sent.error.empty());
    QCOMPARE(print::liveJob().jobId, 0);
    const std::vector<int> added =
        uitest::newJobs(before, uitest::jobIdsOf(proxy.realServer(), "PomekiStopped", "cancelled"));
    // Exactly one job was created on the scheduler, and its state shows it cancelled.
    QCOMPARE(added.size(), std::size_t{1});
    QCOMPARE(print::cups::jobState("PomekiStopped", added.front()).stage,
             print::cups::JobState::Stage::Canceled);
  }

  void withNoQueueChosenTheWindowSaysWhatThePrintSystemLacks_data() {
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("expected");
    QTest::newRow("scheduler stopped")
        << QStringLiteral("stopped")
        << QStringLiteral(
               "CUPSに接続できません。CUPSを起動するか「プリンタの設定」でPDFを選んでください");
    QTest::newRow("a queue but no default")
        << QStringLiteral("no default")
        << QStringLiteral(
               "既定のプリンタがありません。「プリンタの設定」でプリンタを選んでください");
    QTest::newRow("no queue at all")
        << QStringLiteral("no queue")
        << QStringLiteral("プリンタがありません。「プリンタの設定」で選んでください");
  }

  void withNoQueueChosenTheWindowSaysWhatThePrintSystemLacks() {
    QFETCH(QString, setUp);
    QFETCH(QString, expected);
    if (geteuid() != 0) QSKIP("starting a private CUPS scheduler needs root");
    // A stopped scheduler leaves nothing listening on its socket.
    PrivateScheduler scheduler;
    // The stopped row keeps this path, where nothing listens.
    QByteArray server("/nonexistent/pomeki-cups.sock");
    if (setUp != QStringLiteral("stopped")) {
      QVERIFY2(scheduler.start(), "the private scheduler did not start");
      server = scheduler.socket();
    }
    // The scheduler runs but has no queue to offer.
    if (setUp == QStringLiteral("no queue")) QVERIFY(scheduler.removeQueue());
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    QString message;
    {
      const uitest::ServerSwitch through(server);
      QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
      message = child<QLabel>(&window, "Label4")->text();
    }

    QCOMPARE(message, expected);
    // No queue was picked for the user.
    QVERIFY(window.destination().queue.isEmpty());
  }

  // The scheduler becomes unreachable only after a queue was chosen.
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
    // A click on Command2 still moves the card to index 3, so the window goes on after the
    // failure.
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 3);
  }

  // Kept last: once printing is stopped, this process prints no more.
  void stoppingPrintingCancelsTheLiveJobAndCreatesNoOther() {
    // The document's answer is held for 600000 ms, so the job exists but is never confirmed and
    // stays live.
    uitest::SlowScheduler silent(uitest::SlowScheduler::Mode::SlowFromDocumentOn, 600000);
    QVERIFY(silent.listening());
    const std::string document = documentFile(folder_).toStdString();
    const std::vector<int> stoppedBefore =
        uitest::jobIdsOf(silent.realServer(), "PomekiStopped", "live");
    const std::vector<int> pdfBefore =
        uitest::jobIdsOf(silent.realServer(), "PomekiPDF", "after the stop");
    print::cups::Submission sent;
    {
      const uitest::ServerSwitch through(silent.socket());
      sent = print::cups::submitPdf("PomekiStopped", document, "live", "");
    }
    QVERIFY(sent.jobId > 0);
    QVERIFY(!sent.confirmed);
    // The live job is the one just sent.
    QCOMPARE(print::liveJob().jobId, sent.jobId);

    print::stopPrinting();  // all a signal handler does
    QVERIFY(print::cancelLiveJob());

    QCOMPARE(print::liveJob().jobId, 0);
    QCOMPARE(print::cups::jobState("PomekiStopped", sent.jobId).stage,
             print::cups::JobState::Stage::Canceled);
    // After the stop, a new job is refused with an error and none appears on PomekiPDF.
    const print::cups::Submission refused =
        print::cups::submitPdf("PomekiPDF", document, "after the stop", "");
    QCOMPARE(refused.jobId, 0);
    QVERIFY(!refused.error.empty());
    // The only job under this title is the one created above and cancelled.
    QCOMPARE(uitest::newJobs(stoppedBefore,
                             uitest::jobIdsOf(silent.realServer(), "PomekiStopped", "live"))
                 .size(),
             std::size_t{1});
    QVERIFY(uitest::newJobs(pdfBefore,
                            uitest::jobIdsOf(silent.realServer(), "PomekiPDF", "after the stop"))
                .empty());
  }
};

QTEST_MAIN(PrintFaultsTest)
#include "print_faults_test.moc"
