#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "../core/test_files.h"

using namespace pomeki;

// The window's program run as the desktop runs it: what it does before the window opens.
class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  // Copies that a killed writer left in the postcode table's folder and beside the file named
  // on the command line are gone once the window starts; a copy of a process that still runs
  // stays.
  void copiesLeftByAKilledRunAreRemoved() {
    QTemporaryDir folder;
    const std::string here = folder.path().toStdString();
    const std::string tables = here + "/data/pomeki";
    QVERIFY(QDir().mkpath(QString::fromStdString(tables)));
    fixtures::writeBytes(here + "/own.csv",
                         "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
                         "1,宛先,乙,100-0001,東京都,千代田1-1\r\n");
    const pid_t killed = fixtures::leaveKilledCopy(here + "/own.csv");
    QVERIFY(killed > 0);
    QVERIFY(fixtures::leaveKilledCopy(tables + "/postcodes.table") > 0);
    const std::string left = ".own.csv.pomeki-" + std::to_string(killed) + "-";
    const std::string running =
        ".own.csv.pomeki-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
    fixtures::writeBytes(here + "/" + running, "being written");
    QVERIFY(fixtures::listing(here).find(left) != std::string::npos);
    QVERIFY(!fixtures::listing(tables).empty());

    QProcess window;
    // Its settings and recent files go to the test's folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(folder.path());
    window.start(QStringLiteral(POMEKI_WINDOW), {folder.filePath(QStringLiteral("own.csv"))});
    QVERIFY(window.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(fixtures::listing(tables).empty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(fixtures::listing(here).find(left) == std::string::npos, 30000);
    QVERIFY(fixtures::listing(here).find(running) != std::string::npos);
    window.kill();
    window.waitForFinished();
  }
};

QTEST_GUILESS_MAIN(StartUpTest)
#include "start_up_test.moc"
