#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/anonymous_file.h"
#include "print/pdf_finish.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::bytesOf;
using pomeki::uitest::writeFile;

namespace {

// How a pomeki-print process ended.
struct Ending {
  bool exited = false;
  int status = -1;  // the exit status, or the signal that ended it
  double cpuSeconds = 0;
};

// A pomeki-print process started with a temporary folder and a runtime folder of its own; its
// standard error goes to a file.
class PrintProcess {
 public:
  PrintProcess(const QStringList& arguments, const QString& temporaryFolder,
               const QString& runtimeFolder, const QString& errorsFile, const QString& workFolder,
               const QStringList& runAs = {}) {
    std::vector<std::string> words;
    for (const QString& word : runAs) words.push_back(QFile::encodeName(word).toStdString());
    words.push_back(POMEKI_PRINT);
    for (const QString& word : arguments) words.push_back(QFile::encodeName(word).toStdString());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment{
        "TMPDIR=" + QFile::encodeName(temporaryFolder).toStdString(),
        "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeFolder).toStdString()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
        environment.push_back(entry);
      }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = QFile::encodeName(errorsFile).toStdString();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string folder = QFile::encodeName(workFolder).toStdString();
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The signals the job is tested with take their usual course unless the program says not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t usual;
    sigemptyset(&usual);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) sigaddset(&usual, signal);
    posix_spawnattr_setsigdefault(&attributes, &usual);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~PrintProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  PrintProcess(const PrintProcess&) = delete;
  PrintProcess& operator=(const PrintProcess&) = delete;

  bool started() const { return pid_ > 0; }

  // The processor time the process has had so far, in seconds; -1 once it has ended.
  double cpuSeconds() const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: state is field 3, utime and stime fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13 || fields[0] == "Z") return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Waits until the process has had `seconds` of processor time; false when it ended first.
  bool runFor(double seconds) const {
    for (;;) {
      const double used = cpuSeconds();
      if (used < 0) return false;
      if (used >= seconds) return true;
      QTest::qWait(5);
    }
  }

  void signal(int number) const { ::kill(pid_, number); }

  Ending wait() {
    Ending ending;
    int status = 0;
    rusage usage{};
    if (pid_ <= 0 || ::wait4(pid_, &status, 0, &usage) != pid_) return ending;
    pid_ = -1;
    ending.exited = WIFEXITED(status);
    ending.status = ending.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    ending.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return ending;
  }

 private:
  pid_t pid_ = -1;
};

// An address file of `count` addressees, the example's ten over and over.
#if defined(__SANITIZE_ADDRESS__)
// Checked memory makes every card many times slower; a shorter job still has every stage.
constexpr int kWholeJobCards = 200;
#else
constexpr int kWholeJobCards = 10000;
#endif

QByteArray manyAddressees(int count) {
  const QList<QByteArray> lines = bytesOf(uitest::exampleFile()).split('\n');
  QByteArray book = lines[0] + '\n' + lines[1] + '\n';
  QList<QByteArray> addressees;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    if (!lines[i].trimmed().isEmpty()) addressees.append(lines[i]);
  }
  for (int i = 0; i < count; ++i) book += addressees[i % addressees.size()] + '\n';
  return book;
}

// The newest job of the queue whose title ends with `titleEnd` that is newer than `after`:
// its id and state; id 0 when there is none.
std::pair<int, ipp_jstate_t> newestJob(const char* queue, const QString& titleEnd, int after) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
  std::pair<int, ipp_jstate_t> newest{0, IPP_JSTATE_PENDING};
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id > after && jobs[i].id > newest.first &&
        QString::fromUtf8(jobs[i].title).endsWith(titleEnd)) {
      newest = {jobs[i].id, jobs[i].state};
    }
  }
  cupsFreeJobs(count, jobs);
  return newest;
}

QStringList entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A small file system mounted for a test, unmounted again at the end.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, int kilobytes) : folder_(QFile::encodeName(folder)) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = QString::fromLocal8Bit(std::strerror(errno));
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  QString why() const { return why_; }

 private:
  QByteArray folder_;
  bool mounted_ = false;
  QString why_;
};

}  // namespace

// pomeki-print's files when the disk fills, when it may not write, and when it is stopped or
// killed part-way: the older PDF stays as it was and no file is left anywhere.
class OutputFaultsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir base_;
  QString out_;        // the PDF's folder
  QString temporary_;  // TMPDIR
  QString runtime_;
  QString errors_;
  QByteArray olderPdf_;       // a whole job of 10,000 cards
  double jobCpuSeconds_ = 0;  // the processor time that job took

  QString path(const QString& name) const { return base_.filePath(name); }
  QString older() const { return out_ + QStringLiteral("/cards.pdf"); }
  QString errors() const { return QString::fromUtf8(bytesOf(errors_)); }

  std::unique_ptr<PrintProcess> start(const QString& book, const QStringList& runAs = {}) {
    return std::make_unique<PrintProcess>(QStringList{QStringLiteral("--pdf"), older(), book},
                                          temporary_, runtime_, errors_, base_.path(), runAs);
  }

  // The older PDF as it was, and nothing else in the PDF's folder or the temporary folder.
  void checkNothingWritten() {
    QVERIFY(bytesOf(older()) == olderPdf_);
    QCOMPARE(entries(out_), QStringList{QStringLiteral("cards.pdf")});
    QCOMPARE(entries(temporary_), QStringList());
  }

 private slots:
  void initTestCase() {
    QVERIFY(base_.isValid());
    // Another user may have to reach the files below.
    QVERIFY(QFile::setPermissions(base_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
    out_ = path(QStringLiteral("out"));
    temporary_ = path(QStringLiteral("tmp"));
    runtime_ = path(QStringLiteral("runtime"));
    errors_ = path(QStringLiteral("errors.txt"));
    QVERIFY(QDir().mkpath(out_) && QDir().mkpath(temporary_) && QDir().mkpath(runtime_));
    QVERIFY(
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(path(QStringLiteral("10.csv")), manyAddressees(10));
    writeFile(path(QStringLiteral("200.csv")), manyAddressees(200));
    writeFile(path(QStringLiteral("many.csv")), manyAddressees(kWholeJobCards));

    // The job's processor time varies with the load beside it: the shorter of two runs is the
    // measure, so that a signal at a share of it comes while the job still runs.
    for (int run = 0; run < 2; ++run) {
      const Ending ending = start(QStringLiteral("many.csv"))->wait();
      QVERIFY2(ending.exited && ending.status == 0, qPrintable(errors()));
      jobCpuSeconds_ = run == 0 ? ending.cpuSeconds : std::min(jobCpuSeconds_, ending.cpuSeconds);
    }
    olderPdf_ = bytesOf(older());
    QVERIFY(olderPdf_.startsWith("%PDF-"));
    checkNothingWritten();
  }

  void init() {
    for (const QString& folder : {out_, temporary_}) {
      for (const QString& name : entries(folder)) QFile::remove(folder + QLatin1Char('/') + name);
    }
    writeFile(older(), olderPdf_);
  }

  void aFullDiskKeepsTheOlderPdf_data() {
    QTest::addColumn<bool>("fullTemporaryFolder");
    QTest::newRow("the PDF's folder") << false;
    QTest::newRow("the temporary folder") << true;
  }

  void aFullDiskKeepsTheOlderPdf() {
    QFETCH(bool, fullTemporaryFolder);
    const QString full = fullTemporaryFolder ? temporary_ : out_;
    QStringList runAs;
    std::optional<SmallDisk> disk;
    // 120 KB: the older PDF of 10 cards (about 40 KB) and a little more; 200 cards need more
    // than the rest.
    disk.emplace(full, 120);
    if (!disk->mounted()) {
      // Where nothing may be mounted, a limit on the size of every file the job writes.
      runAs = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
               QStringLiteral("trap '' XFSZ; ulimit -f 120; exec \"$@\""), QStringLiteral("sh")};
      qInfo("no small disk (%s): a file size limit stands in", qPrintable(disk->why()));
    }
    const QByteArray olderBefore = olderPdf_;
    std::unique_ptr<PrintProcess> small = start(QStringLiteral("10.csv"));
    QVERIFY(small->wait().status == 0);
    olderPdf_ = bytesOf(older());

    const Ending ending = start(QStringLiteral("200.csv"), runAs)->wait();

    QVERIFY2(errors().contains(QStringLiteral("「cards.pdf」を書き込めませんでした（")) &&
                 // A file size limit stops Qt's file first, whichever folder the row fills.
                 errors().contains(fullTemporaryFolder || !runAs.isEmpty()
                                       ? QStringLiteral("（一時フォルダ：ディスクがいっぱいです）")
                                       : QStringLiteral("（ディスクがいっぱいです）")),
             qPrintable(errors()));
    QVERIFY(ending.exited);
    QCOMPARE(ending.status, 3);
    checkNothingWritten();
    QFile::remove(older());
    disk.reset();
    olderPdf_ = olderBefore;
  }

  void aSignalStopsTheJobAndLeavesNoFile_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<double>("moment");  // the share of the whole job's processor time
    QTest::newRow("SIGINT while the cards are drawn") << SIGINT << 0.2;
    QTest::newRow("SIGHUP while the cards are drawn") << SIGHUP << 0.5;
    QTest::newRow("SIGTERM near the end") << SIGTERM << 0.7;
  }

  void aSignalStopsTheJobAndLeavesNoFile() {
    QFETCH(int, signal);
    QFETCH(double, moment);
    std::unique_ptr<PrintProcess> job = start(QStringLiteral("many.csv"));
    QVERIFY(job->started());
    // A job that finished before its moment (the processor time varies with the load beside
    // it) runs again with an earlier one, its PDF put back.
    while (!job->runFor(moment * jobCpuSeconds_)) {
      const Ending finished = job->wait();
      QVERIFY2(finished.exited && finished.status == 0, qPrintable(errors()));
      QVERIFY2(moment > 0.05, "the job ends before it has started");
      writeFile(older(), olderPdf_);
      moment *= 0.6;
      job = start(QStringLiteral("many.csv"));
      QVERIFY(job->started());
    }

    job->signal(signal);
    const Ending ending = job->wait();

    QVERIFY2(ending.exited, "the signal ended the process instead of the job");
    QCOMPARE(ending.status, 128 + signal);
    QVERIFY2(errors().contains(QStringLiteral("中断しました。何も印刷していません")),
             qPrintable(errors()));
    checkNothingWritten();
  }

  // A job already sent to a queue is cancelled there.
  void aSignalCancelsTheJobItSent() {
    const int before = newestJob("PomekiPDF", {}, 0).first;
    PrintProcess job({QStringLiteral("--printer"), QStringLiteral("PomekiPDF"),
                      QStringLiteral("--to=100"), QStringLiteral("many.csv")},
                     temporary_, runtime_, errors_, base_.path());
    QVERIFY(job.started());
    // The job is followed for a while once sent: the signal comes then.
    int sent = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        (sent = newestJob("PomekiPDF", QStringLiteral("many.csv 1–100"), before).first) > 0, 60000);

    job.signal(SIGINT);
    const Ending ending = job.wait();

    QVERIFY(ending.exited);
    QCOMPARE(ending.status, 128 + SIGINT);
    QVERIFY2(errors().contains(QStringLiteral("中断し、印刷を取り消しました")),
             qPrintable(errors()));
    QTRY_COMPARE(newestJob("PomekiPDF", QStringLiteral("many.csv 1–100"), before),
                 std::make_pair(sent, IPP_JSTATE_CANCELED));
    QCOMPARE(entries(temporary_), QStringList());
  }

  // Killed outright at ten moments from the first cards to the finishing of the PDF: the
  // job's files never had names, so none is left.
  void aKilledJobLeavesNoFile() {
    std::vector<std::unique_ptr<PrintProcess>> jobs;
    std::vector<double> moments;
    for (int i = 0; i < 10; ++i) {
      jobs.push_back(start(QStringLiteral("many.csv")));
      QVERIFY(jobs.back()->started());
      moments.push_back((0.02 + 0.78 * i / 9) * jobCpuSeconds_);
    }
    // Side by side, each killed when it has had its share of processor time.
    for (std::size_t left = jobs.size(); left > 0;) {
      left = 0;
      for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!jobs[i]) continue;
        const double used = jobs[i]->cpuSeconds();
        if (used >= moments[i]) {
          jobs[i]->signal(SIGKILL);
          const Ending ending = jobs[i]->wait();
          QVERIFY2(!ending.exited && ending.status == SIGKILL, qPrintable(errors()));
          jobs[i].reset();
        } else if (used < 0) {
          // The processor time a job takes varies with the load beside it: one that finished
          // before its moment wrote a whole PDF, which is put back, and it runs again with an
          // earlier moment.
          // (Two that finish together may find the PDF replaced by the other: that ends one
          // with a message, not a signal.)
          const Ending ending = jobs[i]->wait();
          QVERIFY2(ending.exited, qPrintable(errors()));
          QVERIFY2(moments[i] > 0.01 * jobCpuSeconds_, "a job ends before it has started");
          writeFile(older(), olderPdf_);
          moments[i] *= 0.6;
          jobs[i] = start(QStringLiteral("many.csv"));
          QVERIFY(jobs[i]->started());
          ++left;
        } else {
          ++left;
        }
      }
      QTest::qWait(5);
    }
    checkNothingWritten();
  }

  void aReadOnlyPdfIsReportedAsSuch_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("a read-only file") << false;
    QTest::newRow("a read-only folder") << true;
  }

  void aReadOnlyPdfIsReportedAsSuch() {
    QFETCH(bool, readOnlyFolder);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup;
    const QFile::Permissions executable = QFile::ExeOwner | QFile::ExeOther | QFile::ExeGroup;
    QVERIFY(QFile::setPermissions(older(), readOnly));
    QVERIFY(QFile::setPermissions(
        out_, readOnlyFolder ? readOnly | executable
                             : readOnly | executable | QFile::WriteOwner | QFile::WriteOther));
    // The superuser may write anything: the job runs as nobody, with its own runtime folder.
    QStringList runAs;
    const QString runtime = runtime_;
    if (::geteuid() == 0) {
      runAs = {QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=65534"),
               QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
      QVERIFY(QFile::setPermissions(
          temporary_, QFile::permissions(temporary_) | QFile::WriteOther | executable));
      runtime_ = path(QStringLiteral("nobody-runtime"));
      QVERIFY(QDir().mkpath(runtime_));
      QVERIFY(::chown(QFile::encodeName(runtime_).constData(), 65534, 65534) == 0);
      QVERIFY(
          QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    const Ending ending = start(QStringLiteral("10.csv"), runAs)->wait();
    runtime_ = runtime;
    QVERIFY(QFile::setPermissions(out_, QFile::ReadOwner | QFile::WriteOwner | executable));

    QVERIFY2(errors().contains(
                 QStringLiteral("「cards.pdf」を書き込めませんでした（権限がありません）")),
             qPrintable(errors()));
    QVERIFY(ending.exited);
    QCOMPARE(ending.status, 3);
    checkNothingWritten();
  }

  // A PDF that cannot be finished says why; a write the disk refuses says that instead.
  void aFinishingFailureGivesItsReason() {
    files::Descriptor in;
    files::Descriptor out;
    QCOMPARE(files::openAnonymousFile(QFile::encodeName(temporary_).toStdString(), in),
             files::FileError::None);
    QCOMPARE(files::openAnonymousFile(QFile::encodeName(temporary_).toStdString(), out),
             files::FileError::None);
    const std::string notAPdf = "these are not the cards";
    QVERIFY(::write(in.get(), notAPdf.data(), notAPdf.size()) ==
            static_cast<ssize_t>(notAPdf.size()));

    const print::PdfFinish damaged = print::finishPdf(in.get(), out.get(), 100, 148, "t");

    QVERIFY(!damaged.done);
    QCOMPARE(damaged.writeError, 0);
    QVERIFY(!damaged.reason.empty());

    files::Descriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    QVERIFY(full.get() >= 0);
    QVERIFY(::ftruncate(in.get(), 0) == 0);
    QVERIFY(::pwrite(in.get(), olderPdf_.constData(), static_cast<std::size_t>(olderPdf_.size()),
                     0) == olderPdf_.size());
    const print::PdfFinish refused = print::finishPdf(in.get(), full.get(), 100, 148, "t");
    QVERIFY(!refused.done);
    QCOMPARE(refused.writeError, ENOSPC);
  }
};

QTEST_MAIN(OutputFaultsTest)
#include "output_faults_test.moc"
