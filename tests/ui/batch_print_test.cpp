#include <cups/cups.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <set>
#include <string>

#include "../core/test_files.h"
#include "slow_scheduler.h"
#include "text/cp932.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::bytesOf;
using pomeki::uitest::cardName;
using pomeki::uitest::child;
using pomeki::uitest::writeFile;

namespace {

struct Run {
  int status = -1;
  QString errors;  // standard error
};

// Runs pomeki-print in the folder with the arguments and the environment given.
Run printBatch(const QString& folder, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               const QString& program = QStringLiteral(POMEKI_PRINT)) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(120000)) return {};
  Run run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The minor page faults of a whole pomeki-print process run with the arguments; -1 when it
// fails.
long pageFaultsOfRun(const QStringList& arguments) {
  std::vector<std::string> words{POMEKI_PRINT};
  for (const QString& argument : arguments)
    words.push_back(QFile::encodeName(argument).toStdString());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_minflt;
}

QString output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// What a PDF draws: every word with its box, page by page, as pdftotext finds them.
QString drawnWords(const QString& pdf) {
  const QString bbox =
      output(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  return bbox.mid(bbox.indexOf(QStringLiteral("<doc>")));
}

QString pdfInfo(const QString& pdf, const QString& field) {
  for (const QString& line : output(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
    if (line.startsWith(field + QLatin1Char(':'))) return line.mid(field.size() + 1).trimmed();
  }
  return {};
}

// The names in a folder as the bytes they are (QDir gives them as text).
std::set<std::string> namesIn(const QString& folder) {
  std::set<std::string> names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.insert(entry->d_name);
  ::closedir(dir);
  return names;
}

// The first `count` bytes of the file at a path given as bytes.
std::string firstBytes(const std::string& path, std::size_t count) {
  std::string bytes(count, '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, count, in));
  std::fclose(in);
  return bytes;
}

// Runs pomeki-print through bash, which gives it the command line `line` (after the program's
// name): for bytes that QProcess's text arguments cannot carry and for limits.
Run printThroughBash(const QString& folder, const QString& line, const QString& before = {}) {
  return printBatch(folder,
                    {QStringLiteral("-c"), before + QStringLiteral("exec \"$0\" ") + line,
                     QStringLiteral(POMEKI_PRINT)},
                    QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/bash"));
}

// The address space pomeki-print gets to run out of memory in: room for the program, not for
// an address file of nearly 1 GB as well.
constexpr long kAddressSpaceKb = 1L << 20;

QByteArray cp932(std::u32string_view text) {
  return QByteArray::fromStdString(*text::encodeCp932(text));
}

// The records of a UTF-8 CSV file (a byte order mark left out), each a map from the header's
// names to the cells.
QList<QMap<QString, QString>> csvRecords(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  QList<QStringList> rows{{QString()}};
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
        rows.last().last() += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        rows.last().last() += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      rows.last().append(QString());
    } else if (c == QLatin1Char('\n')) {
      rows.append({QString()});
    } else if (c != QLatin1Char('\r')) {
      rows.last().last() += c;
    }
  }
  if (rows.last() == QStringList{QString()}) rows.removeLast();
  QList<QMap<QString, QString>> records;
  for (qsizetype r = 1; r < rows.size(); ++r) {
    QMap<QString, QString> record;
    for (qsizetype c = 0; c < rows[0].size(); ++c) record[rows[0][c]] = rows[r].value(c);
    records.append(record);
  }
  return records;
}

// The content lines of a vCard file in order of their text, for a comparison that any order
// of properties passes.
QStringList sortedLines(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  lines.sort();
  return lines;
}

}  // namespace

// pomeki-print run as a user or a script runs it: what it prints, its exit status and report.
class BatchPrintTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString file(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    // Addressees: 1 fine, 2 too many fields, 3 a byte CP932 does not have, 4 a long address
    // set at the smallest size, 5 fine.
    QByteArray book = cp932(
        U"氏名,連名,郵便番号,住所1,住所2\r\n"
        U"差出,,100-0001,東京都千代田区1-1,\r\n"
        U"甲,,100-0001,東京都,\r\n"
        U"乙,,100-0001,東京都,a,b,c\r\n");
    book += cp932(U"丙,,100-0001,東京") + QByteArray("\x85\x40") + cp932(U",\r\n");
    book += cp932(
        U"戊,,100-0001,東京都千代田区丸の内一丁目九番二号グラントウキョウサウスタワー,\r\n"
        U"己,,100-0001,東京都,\r\n");
    writeFile(file(QStringLiteral("book.csv")), book);
    writeFile(file(QStringLiteral("sender.csv")),
              cp932(U"h\r\ns,,1,a,b,c,d\r\n一,,100-0001,東京都,\r\n"));
    writeFile(file(QStringLiteral("short.csv")),
              cp932(U"h\r\ns,,1,a,\r\n一,,100-0001,東京都,\r\n"));
    writeFile(file(QStringLiteral("longsender.csv")),
              cp932(U"h\r\n長谷川　美智子,,1,a,\r\n一,,100-0001,東京都,\r\n"));
    writeFile(file(QStringLiteral("phone.vcf")),
              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\n"
              "ADR:;;本町1-1;仙台市青葉区;宮城県;980-0001;\r\nEND:VCARD\r\n");
  }

  void theExampleDrawsWhatTheWindowPrints() {
    ui::Form1 window;
    const QString windowPdf = file(QStringLiteral("window.pdf"));
    window.openFile(uitest::exampleFile());
    window.destination().pdfFile = windowPdf;
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    child<QLineEdit>(&window, "Text5")->setText(QStringLiteral("10"));
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&window, "Label4")->text(),
             QStringLiteral("10枚を window.pdf に書き出しました"));

    const Run run =
        printBatch(folder_.path(),
                   {QStringLiteral("--pdf"), QStringLiteral("batch.pdf"), uitest::exampleFile()});

    QCOMPARE(run.status, 0);
    QCOMPARE(run.errors, QStringLiteral("10枚を印刷しました\n"));
    const QString batchPdf = file(QStringLiteral("batch.pdf"));
    QCOMPARE(pdfInfo(batchPdf, QStringLiteral("Pages")), QStringLiteral("10"));
    QCOMPARE(pdfInfo(batchPdf, QStringLiteral("Page size")),
             QStringLiteral("283.465 x 419.528 pts"));
    QCOMPARE(pdfInfo(batchPdf, QStringLiteral("Title")),
             QStringLiteral("年賀状宛名 nengajo.csv 1–10"));
    QCOMPARE(pdfInfo(batchPdf, QStringLiteral("Creator")), QStringLiteral("Pomeki 0.9"));
    const QString drawn = drawnWords(batchPdf);
    QVERIFY(drawn.count(QStringLiteral("<page ")) == 10);
    QVERIFY(drawn.contains(QStringLiteral(">青</word>")));
    QCOMPARE(drawn, drawnWords(windowPdf));
    QCOMPARE(pdfInfo(windowPdf, QStringLiteral("Title")),
             QStringLiteral("年賀状宛名 nengajo.csv 1–10"));
  }

  void theWindowNamesItsJobs() {
    ui::Form1 window;
    const QString pdf = file(QStringLiteral("one.pdf"));
    window.openFile(uitest::exampleFile());
    window.destination().pdfFile = pdf;
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);

    QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("年賀状宛名 nengajo.csv 3"));
    QCOMPARE(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("Pomeki 0.9"));
  }

  void exitStatusAndReport_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString book = QStringLiteral("book.csv");
    const QString pdf = QStringLiteral("--pdf");
    QTest::newRow("missing file") << QStringList{QStringLiteral("none.csv")} << 2
                                  << QStringLiteral(
                                         "「none.csv」を開けませんでした（見つかりません）");
    QTest::newRow("a folder") << QStringList{folder_.path()} << 2
                              << QStringLiteral("を開けませんでした（フォルダです）");
    QTest::newRow("end before start")
        << QStringList{QStringLiteral("--from"), QStringLiteral("4"), QStringLiteral("--to"),
                       QStringLiteral("2"), book}
        << 2 << QStringLiteral("範囲の終わり（2）が始まり（4）より前です");
    QTest::newRow("start below 1") << QStringList{QStringLiteral("--from=0"), book} << 2
                                   << QStringLiteral("開始（0）は1以上にしてください");
    QTest::newRow("end past the last") << QStringList{QStringLiteral("--to=6"), book} << 2
                                       << QStringLiteral("終了（6）が宛名の数（5）を超えています");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--colour"), book} << 2
                                    << QStringLiteral("--colour: 知らないオプションです");
    QTest::newRow("output equal to the input")
        << QStringList{pdf, book, book} << 2
        << QStringLiteral("は入力のファイルです。上書きしません");
    QTest::newRow("output equal to the input through a link")
        << QStringList{pdf, QStringLiteral("link.pdf"), book} << 2
        << QStringLiteral("は入力のファイルです。上書きしません");
    QTest::newRow("output equal to the settings file")
        << QStringList{pdf, QStringLiteral("wakuchosei.txt"), QStringLiteral("--settings"),
                       QStringLiteral("wakuchosei.txt"), book}
        << 2 << QStringLiteral("は入力のファイルです");
    QTest::newRow("a missing settings file")
        << QStringList{QStringLiteral("--settings"), QStringLiteral("none.txt"), book} << 2
        << QStringLiteral("「none.txt」を開けませんでした（見つかりません）");
    QTest::newRow("a sender with too many fields")
        << QStringList{QStringLiteral("--check"), QStringLiteral("sender.csv")} << 1
        << QStringLiteral("差出人（2行目）の項目数が多すぎるため、どの宛名も印刷しませんでした");
    QTest::newRow("refused entries and a warning")
        << QStringList{pdf, QStringLiteral("refused.pdf"), book} << 1
        << QStringLiteral(
               "3枚を印刷しました\n"
               "2: 項目数が多すぎるため印刷しませんでした\n"
               "3: 読めない文字（ファイルの文字コードにないバイト）があるため印刷しませんでした\n"
               "4: 住所が長いため最も小さい文字で印刷しました（確かめてください）\n");
    QTest::newRow("characters the font lacks")
        << QStringList{QStringLiteral("--check"),     QStringLiteral("--font"),
                       QStringLiteral("DejaVu Sans"), QStringLiteral("--from=1"),
                       QStringLiteral("--to=1"),      book}
        << 1 << QStringLiteral("1: 書体にない文字「東京都");
    QTest::newRow("a sender name longer than the sender block")
        << QStringList{QStringLiteral("--check"), QStringLiteral("longsender.csv")} << 0
        << QStringLiteral(
               "1枚を印刷できます（--check のため印刷していません）\n"
               "差出人の名前「長谷川　美智子」は6文字までしか入りません。「谷川　美智子」と印刷"
               "されます\n");
    QTest::newRow("a check prints nothing")
        << QStringList{QStringLiteral("--check"), QStringLiteral("short.csv")} << 0
        << QStringLiteral("1枚を印刷できます（--check のため印刷していません）\n");
    // Right 30 moves the address column past the right edge; down 17 the sender's postcode past
    // the test queue's printable area, which ends 5 mm above the bottom edge.
    QTest::newRow("a card partly off the postcard")
        << QStringList{pdf, QStringLiteral("partly.pdf"), QStringLiteral("--right"),
                       QStringLiteral("30"), QStringLiteral("short.csv")}
        << 1
        << QStringLiteral(
               "0枚を印刷しました\n1: はがきからはみ出すため印刷しませんでした（--allow-outside "
               "で印刷します）\n右へ ");
    QTest::newRow("a card partly off the postcard, allowed")
        << QStringList{pdf,
                       QStringLiteral("allowed.pdf"),
                       QStringLiteral("--allow-outside"),
                       QStringLiteral("--right"),
                       QStringLiteral("30"),
                       QStringLiteral("short.csv")}
        << 0 << QStringLiteral("1枚を印刷しました\n");
    QTest::newRow("ink past a queue's printable area")
        << QStringList{QStringLiteral("--check"),   QStringLiteral("--printer"),
                       QStringLiteral("PomekiPDF"), QStringLiteral("--down"),
                       QStringLiteral("17"),        QStringLiteral("short.csv")}
        << 0
        << QStringLiteral(
               "1枚を印刷できます（--check のため印刷していません）\n1: 印刷できる範囲から下へ ");
    QTest::newRow("a full output")
        << QStringList{pdf, QStringLiteral("/dev/full"), book} << 3
        << QStringLiteral("「full」を書き込めませんでした（ディスクがいっぱいです）");
    QTest::newRow("an unwritable folder")
        << QStringList{pdf, QStringLiteral("/proc/cards.pdf"), book} << 3
        << QStringLiteral("「cards.pdf」を書き込めませんでした");
    QTest::newRow("a missing folder")
        << QStringList{pdf, QStringLiteral("no/cards.pdf"), book} << 3
        << QStringLiteral("「cards.pdf」を書き込めませんでした（見つかりません）");
    // A conversion writes one file and prints nothing.
    QTest::newRow("a conversion that would print")
        << QStringList{QStringLiteral("--export-vcard"), QStringLiteral("out.vcf"), pdf,
                       QStringLiteral("out.pdf"), book}
        << 2 << QStringLiteral("--export-vcard は印刷しないため --pdf は使えません");
    QTest::newRow("a conversion with a check")
        << QStringList{QStringLiteral("--check"), QStringLiteral("--restore-backup"), book} << 2
        << QStringLiteral("--restore-backup は印刷しないため --check は使えません");
    QTest::newRow("two conversions")
        << QStringList{QStringLiteral("--save-book=a.csv"), QStringLiteral("--export-list"),
                       QStringLiteral("b.csv"), book}
        << 2 << QStringLiteral("--save-book と --export-list は一緒に使えません");
    QTest::newRow("a conversion over its input")
        << QStringList{QStringLiteral("--export-list"), book, book} << 2
        << QStringLiteral("「book.csv」は入力のファイルです。上書きしません");
    QTest::newRow("a conversion into a missing folder")
        << QStringList{QStringLiteral("--export-vcard"), QStringLiteral("no/out.vcf"), book} << 3
        << QStringLiteral("「out.vcf」を書き込めませんでした（見つかりません）");
    QTest::newRow("no backup to restore")
        << QStringList{QStringLiteral("--restore-backup"), book} << 2
        << QStringLiteral("「book.csv.bak」がないため、バックアップに戻せません");
    // Another program's book is read into a book, but its bytes are no book to mark.
    QTest::newRow("marks in another program's book")
        << QStringList{QStringLiteral("--mark-sent"), QStringLiteral("2027"), pdf,
                       QStringLiteral("marked.pdf"), QStringLiteral("phone.vcf")}
        << 2 << QStringLiteral("--mark-sent は Pomeki の住所録だけに使えます");
    QTest::newRow("a stopped queue")
        << QStringList{QStringLiteral("--printer"), QStringLiteral("PomekiStopped"), book} << 3
        << QStringLiteral("「PomekiStopped」は停止しています。プリンタを再開してください\n");
  }

  void exitStatusAndReport() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFile::remove(file(QStringLiteral("link.pdf")));
    QVERIFY(QFile::link(file(QStringLiteral("book.csv")), file(QStringLiteral("link.pdf"))));
    writeFile(file(QStringLiteral("wakuchosei.txt")), cp932(U"ＭＳ 明朝\r\n0\r\n0\r\n"));
    const QByteArray book = bytesOf(file(QStringLiteral("book.csv")));
    const QStringList before = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);

    const Run run = printBatch(folder_.path(), arguments);

    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(run.status, status);
    QCOMPARE(bytesOf(file(QStringLiteral("book.csv"))), book);
    QCOMPARE(bytesOf(file(QStringLiteral("wakuchosei.txt"))), cp932(U"ＭＳ 明朝\r\n0\r\n0\r\n"));
    QStringList after = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);
    if (status != 1) {
      // No output but the PDF file of a job that printed all, no temporary file.
      const qsizetype output = arguments.indexOf(QStringLiteral("--pdf"));
      if (status == 0 && output >= 0) {
        after.removeAll(arguments.value(output + 1));
        QFile::remove(file(arguments.value(output + 1)));
      }
      QCOMPARE(after, before);
    }
    QFile::remove(file(QStringLiteral("wakuchosei.txt")));
  }

  // A PDF's path is one byte string from the check against the inputs to the file written,
  // and the message names those bytes: a name that is not UTF-8 neither passes for the address
  // file named U+FFFD nor lands under another name.
  void aPdfPathIsUsedByteForByte() {
    const QString replacement = file(QString(QChar(0xFFFD)));  // bytes EF BF BD
    QFile::remove(replacement);
    QVERIFY(QFile::copy(file(QStringLiteral("short.csv")), replacement));
    const QByteArray book = bytesOf(replacement);
    std::set<std::string> before = namesIn(folder_.path());

    Run run = printThroughBash(folder_.path(), QStringLiteral("--pdf $'\\xff' $'\\xef\\xbf\\xbd'"));

    QCOMPARE(run.status, 0);
    QCOMPARE(bytesOf(replacement), book);
    before.insert("\xff");
    QCOMPARE(namesIn(folder_.path()), before);
    const std::string written = QFile::encodeName(folder_.path()).toStdString() + "/\xff";
    QVERIFY(firstBytes(written, 5) == "%PDF-");

    // A CP932 name (ハガキ.pdf) is written as given, not as the text it might decode to.
    run = printThroughBash(folder_.path(),
                           QStringLiteral("--pdf $'\\x83n\\x83K\\x83L.pdf' short.csv"));
    QCOMPARE(run.status, 0);
    before.insert("\x83n\x83K\x83L.pdf");
    QCOMPARE(namesIn(folder_.path()), before);

    run = printThroughBash(folder_.path(), QStringLiteral("--pdf $'no/\\xff.pdf' short.csv"));
    QCOMPARE(run.status, 3);
    QVERIFY2(run.errors.contains(
                 QStringLiteral("「\\xFF.pdf」を書き込めませんでした（見つかりません）")),
             qPrintable(run.errors));
  }

  // Memory running out while the address file is read is reported as the window reports it.
  void runningOutOfMemoryIsReported() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than any limit that shows this");
#endif
    // Nearly as large as an address file may be, and sparse: it takes no disk.
    QFile big(file(QStringLiteral("big.csv")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize((qint64{1} << 30) - 1));
    big.close();

    const Run run = printThroughBash(folder_.path(), QStringLiteral("--check big.csv"),
                                     QStringLiteral("ulimit -v %1; ").arg(kAddressSpaceKb));
    QFile::remove(file(QStringLiteral("big.csv")));

    QCOMPARE(run.status, 2);
    QVERIFY2(
        run.errors.contains(QStringLiteral("「big.csv」を開けませんでした（メモリが足りません）")),
        qPrintable(run.errors));
  }

  void anAddressBookOfAnotherKindIsCheckedAsTheWindowShowsIt() {
    const QString book = file(QStringLiteral("contacts.csv"));
    QFile out(book);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(
        "First Name,Middle Name,Last Name,Organization Name,Address 1 - Street,"
        "Address 1 - City,Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n"
        "一郎,,鈴木,架空商事,\"中町1-2, 3階\",横浜市中区,神奈川県,2310001,\r\n"
        "花子,,佐藤,,本町1-1,仙台市,宮城県,9800001,\r\n");
    out.close();
    ui::Form1 window;
    window.openFile(book);

    const Run run = printBatch(folder_.path(), {QStringLiteral("--check"), book});

    QCOMPARE(run.status, 0);
    QCOMPARE(cardName(window), QStringLiteral("鈴木　一郎"));
    // The contacts are a book whose cards set the company as the window's do: nothing is said
    // to be left off, and every card is laid out.
    QVERIFY2(!run.errors.contains(QStringLiteral("省きました")), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("2枚を印刷できます")), qPrintable(run.errors));
    QVERIFY2(
        run.errors.contains(QStringLiteral("Google 連絡先の 2 件から宛名 2 件を読み込みました")),
        qPrintable(run.errors));
    // Nor in the window, which has no report to show.
    QVERIFY(window.findChild<QDialog*>(QStringLiteral("importReport")) == nullptr);
  }

  // Adjustments that move every card off the postcard: no page, no file, and the reason with
  // the adjustments that would land.
  void cardsOffThePostcardPrintNothing() {
    const QString pdf = file(QStringLiteral("off.pdf"));
    QFile::remove(pdf);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--pdf"), pdf, QStringLiteral("--right"),
                                    QStringLiteral("150"), uitest::exampleFile()});

    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.startsWith(
                 QStringLiteral("0枚を印刷しました\n1: はがきの外に出るため印刷しませんでした\n")),
             qPrintable(run.errors));
    QVERIFY2(
        run.errors.contains(QStringLiteral("10: はがきの外に出るため印刷しませんでした\n右へ ")),
        qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral(" mm の間なら載ります")), qPrintable(run.errors));
    QVERIFY(!QFile::exists(pdf));
  }

  void aSkippedAddresseeLeavesNoPage() {
    const Run run = printBatch(
        folder_.path(),
        {QStringLiteral("--pdf"), QStringLiteral("three.pdf"), QStringLiteral("book.csv")});
    QCOMPARE(run.status, 1);
    const QString drawn = drawnWords(file(QStringLiteral("three.pdf")));
    QCOMPARE(drawn.count(QStringLiteral("<page ")), 3);
    QVERIFY(drawn.contains(QStringLiteral(">戊</word>")));
    QVERIFY(!drawn.contains(QStringLiteral(">乙</word>")));
  }

  void anOwnBookPrintsTheUnsentAndMarksThemSent() {
    // 乙 was sent a card for 2027, 丙 sent a mourning notice for it, 丁 and 戊 are still to do;
    // 戊 is in another group.
    const auto line = [](const char* id, const char* family, const char* sent2027,
                         const char* mourning, const char* group) {
      return QByteArray(id) + ",," + family + ",100-0001,東京都,千代田1-1," + group + ",○," +
             sent2027 + "," + mourning + ",03-1234\r\n";
    };
    const QByteArray header =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地,グループ,2026送,2027送,2027喪中,電話\r\n"
        "1,差出人,甲,184-0013,東京都,前原町3-12-7,,,,,\r\n";
    const QByteArray before = header + line("2", "乙", "○", "", "親戚") +
                              line("3", "丙", "", "祖父", "親戚") +
                              line("4", "丁", "", "", "親戚") + line("5", "戊", "", "", "友人");
    writeFile(file(QStringLiteral("own.csv")), before);

    const Run run =
        printBatch(folder_.path(),
                   {QStringLiteral("--year"), QStringLiteral("2027"), QStringLiteral("--unsent"),
                    QStringLiteral("--group"), QStringLiteral("親戚"), QStringLiteral("--pdf"),
                    QStringLiteral("unsent.pdf"), QStringLiteral("own.csv")});
    QCOMPARE(run.status, 0);
    const QString drawn = drawnWords(file(QStringLiteral("unsent.pdf")));
    QCOMPARE(drawn.count(QStringLiteral("<page ")), 1);
    QVERIFY(drawn.contains(QStringLiteral(">丁</word>")));
    QCOMPARE(bytesOf(file(QStringLiteral("own.csv"))), before);

    const Run marked =
        printBatch(folder_.path(),
                   {QStringLiteral("--year"), QStringLiteral("2027"), QStringLiteral("--unsent"),
                    QStringLiteral("--mark-sent"), QStringLiteral("2027"), QStringLiteral("--pdf"),
                    QStringLiteral("marked.pdf"), QStringLiteral("own.csv")});
    QCOMPARE(marked.status, 0);
    QVERIFY2(marked.errors.contains(QStringLiteral("2 件に 2027送")), qPrintable(marked.errors));
    QCOMPARE(bytesOf(file(QStringLiteral("own.csv"))),
             header + line("2", "乙", "○", "", "親戚") + line("3", "丙", "", "祖父", "親戚") +
                 line("4", "丁", "○", "", "親戚") + line("5", "戊", "○", "", "友人"));
    QCOMPARE(bytesOf(file(QStringLiteral("own.csv.bak"))), before);
  }

  // A job the queue holds is named with its id and state and how to release or cancel it; it
  // may still print, so the exit status is 4, and nothing is marked sent.
  void aHeldJobIsNamedWithHowToReleaseIt() {
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
        "1,差出人,甲,184-0013,東京都,前原町3-12-7\r\n"
        "2,,乙,100-0001,東京都,千代田1-1\r\n";
    writeFile(file(QStringLiteral("held.csv")), before);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--printer"), QStringLiteral("PomekiHeld"),
                                    QStringLiteral("--mark-sent"), QStringLiteral("2027"),
                                    QStringLiteral("held.csv")});

    QCOMPARE(run.status, 4);
    const QRegularExpression held(QStringLiteral(
        "「PomekiHeld」のジョブ (\\d+) は保留されています。印刷するには「lp -i \\1 -H resume」、"
        "取り消すには「cancel \\1」を実行してください\n"));
    const QRegularExpressionMatch said = held.match(run.errors);
    QVERIFY2(said.hasMatch(), qPrintable(run.errors));
    QVERIFY2(run.errors.contains(
                 QStringLiteral("\n1枚を送りましたが、ジョブはまだキューで待っています\n")),
             qPrintable(run.errors));
    QCOMPARE(bytesOf(file(QStringLiteral("held.csv"))), before);
    // The job waits in the queue until released; taken back here.
    const int job = said.captured(1).toInt();
    QVERIFY(print::cups::jobState("PomekiHeld", job).stage == print::cups::JobState::Stage::Held);
    QVERIFY(print::cups::cancelJob("PomekiHeld", job));
  }

  // Two runs that mark one book at once both keep their marks: the second to save is given the
  // book as the first saved it. Run a few times, as the two saves seldom meet.
  void twoRunsMarkingOneBookAtOnceKeepBothMarks() {
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
        "1,差出人,甲,184-0013,東京都,前原町3-12-7\r\n"
        "2,,乙,100-0001,東京都,千代田1-1\r\n"
        "3,,丙,100-0001,東京都,千代田1-2\r\n";
    for (int round = 0; round < 5; ++round) {
      writeFile(file(QStringLiteral("own.csv")), before);
      QProcess runs[2];
      const QString years[2] = {QStringLiteral("2027"), QStringLiteral("2028")};
      for (int k = 0; k < 2; ++k) {
        runs[k].setWorkingDirectory(folder_.path());
        runs[k].start(QStringLiteral(POMEKI_PRINT),
                      {QStringLiteral("--mark-sent"), years[k], QStringLiteral("--pdf"),
                       QStringLiteral("run%1.pdf").arg(k), QStringLiteral("own.csv")});
      }
      for (QProcess& run : runs) {
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        QVERIFY(run.readAllStandardError().contains("2 件に 202"));
      }
      const QList<QMap<QString, QString>> records =
          csvRecords(bytesOf(file(QStringLiteral("own.csv"))));
      QCOMPARE(records.size(), 3);
      for (const QMap<QString, QString>& record : records.mid(1)) {
        QCOMPARE(record.value(QStringLiteral("2027送")), QStringLiteral("○"));
        QCOMPARE(record.value(QStringLiteral("2028送")), QStringLiteral("○"));
      }
    }
  }

  // A book's card is from the sender its 差出人番号 names, else from the first; the sender's
  // names are printed whole, joint names too, where a five-field line of them would lose its
  // first characters.
  void aBookSenderIsPrintedWhole() {
    writeFile(file(QStringLiteral("senders.csv")),
              "\xEF\xBB\xBF番号,区分,姓,名,連名1姓,連名1名,郵便番号,都道府県,番地,差出人番号\r\n"
              "1,差出人,甲,乙,,,184-0013,東京都,前原町3-12-7,\r\n"
              "2,差出人,長谷川,美智子,,健,184-0013,東京都,前原町3-12-7,\r\n"
              "3,,丁,,,,100-0001,東京都,千代田1-1,2\r\n"
              "4,,戊,,,,100-0001,東京都,千代田1-1,\r\n");

    const Run run = printBatch(
        folder_.path(),
        {QStringLiteral("--pdf"), QStringLiteral("senders.pdf"), QStringLiteral("senders.csv")});

    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.contains(QStringLiteral("2枚を印刷しました\n")), qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("差出人の名前")), qPrintable(run.errors));
    const QStringList pages = drawnWords(file(QStringLiteral("senders.pdf")))
                                  .split(QStringLiteral("<page "), Qt::SkipEmptyParts)
                                  .mid(1);
    QCOMPARE(pages.size(), 2);
    for (const QString& word :
         {QStringLiteral("長"), QStringLiteral("谷"), QStringLiteral("美"), QStringLiteral("健")}) {
      QVERIFY2(pages[0].contains(QLatin1Char('>') + word + QStringLiteral("</word>")),
               qPrintable(word));
      QVERIFY2(!pages[1].contains(QLatin1Char('>') + word + QStringLiteral("</word>")),
               qPrintable(word));
    }
    QVERIFY(pages[1].contains(QStringLiteral(">甲</word>")));
    QVERIFY(!pages[0].contains(QStringLiteral(">甲</word>")));
  }

  // --mark-sent saves the book with its backup only where the backup may be written: what is
  // in its place is left alone and named, and a book its owner made read-only stays, for root
  // too; nothing is marked then and the exit status is that of a failed output.
  void aBookThatCannotBeSavedSafelyIsNotMarked_data() {
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<QString>("message");
    QTest::newRow("a link to another file")
        << QStringLiteral("link")
        << QStringLiteral("「own.csv.bak」にバックアップを作れません（シンボリックリンクです）");
    QTest::newRow("a dangling link")
        << QStringLiteral("dangling")
        << QStringLiteral("「own.csv.bak」にバックアップを作れません（シンボリックリンクです）");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << QStringLiteral(
                                     "「own.csv.bak」にバックアップを作れません（フォルダです）");
    QTest::newRow("a read-only book")
        << QStringLiteral("readOnly")
        << QStringLiteral("「own.csv」を保存できませんでした（権限がありません）");
  }

  void aBookThatCannotBeSavedSafelyIsNotMarked() {
    QFETCH(QString, inTheWay);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("own.csv"));
    const QString backup = book + QStringLiteral(".bak");
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
        "1,差出人,甲,184-0013,東京都,前原町3-12-7\r\n"
        "2,宛先,乙,100-0001,東京都,千代田1-1\r\n";
    writeFile(book, before);
    writeFile(notes, "someone's notes");
    if (inTheWay == QStringLiteral("link")) QVERIFY(QFile::link(notes, backup));
    if (inTheWay == QStringLiteral("dangling")) {
      QVERIFY(QFile::link(folder.filePath(QStringLiteral("nowhere")), backup));
    }
    if (inTheWay == QStringLiteral("folder")) QVERIFY(QDir().mkdir(backup));
    if (inTheWay == QStringLiteral("readOnly")) {
      QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const std::set<std::string> names = namesIn(folder.path());

    const Run run =
        printBatch(folder.path(),
                   {QStringLiteral("--mark-sent"), QStringLiteral("2027"), QStringLiteral("--pdf"),
                    QStringLiteral("cards.pdf"), QStringLiteral("own.csv")});

    QCOMPARE(run.status, 3);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    QCOMPARE(bytesOf(book), before);
    QCOMPARE(bytesOf(notes), QByteArray("someone's notes"));
    std::set<std::string> after = namesIn(folder.path());
    after.erase("cards.pdf");
    QCOMPARE(after, names);
    if (inTheWay == QStringLiteral("link")) QCOMPARE(QFile::symLinkTarget(backup), notes);
  }

  // A private book's backup is as private as the book.
  void theBackupOfAPrivateBookIsPrivate() {
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("own.csv"));
    writeFile(book,
              "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
              "1,宛先,乙,100-0001,東京都,千代田1-1\r\n");
    QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner));

    const Run run =
        printBatch(folder.path(),
                   {QStringLiteral("--mark-sent"), QStringLiteral("2027"), QStringLiteral("--pdf"),
                    QStringLiteral("cards.pdf"), QStringLiteral("own.csv")});

    QCOMPARE(run.status, 0);
    QCOMPARE(QFile::permissions(book + QStringLiteral(".bak")), QFile::permissions(book));
    QVERIFY(bytesOf(book + QStringLiteral(".bak")) != bytesOf(book));
  }

  // Copies that a killed writer left beside the book and in the postcode table's folder are
  // gone after the next run; a copy of a process that still runs stays.
  void copiesLeftByAKilledRunAreRemoved() {
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("own.csv"));
    writeFile(book,
              "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
              "1,宛先,乙,100-0001,東京都,千代田1-1\r\n");
    const QString tables = folder.filePath(QStringLiteral("data/pomeki"));
    QVERIFY(QDir().mkpath(tables));
    const std::set<std::string> clean = namesIn(folder.path());
    QVERIFY(fixtures::leaveKilledCopy(book.toStdString()) > 0);
    QVERIFY(fixtures::leaveKilledCopy((tables + QStringLiteral("/postcodes.table")).toStdString()) >
            0);
    const std::string running =
        ".own.csv.pomeki-" + std::to_string(::getpid()) + "-0123456789abcdef.tmp";
    writeFile(folder.filePath(QString::fromStdString(running)), "being written");
    QCOMPARE(namesIn(folder.path()).size(), clean.size() + 2);
    QCOMPARE(namesIn(tables).size(), std::size_t{3});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    const Run run = printBatch(
        folder.path(),
        {QStringLiteral("--pdf"), QStringLiteral("cards.pdf"), QStringLiteral("own.csv")},
        environment);

    QCOMPARE(run.status, 0);
    std::set<std::string> expected = clean;
    expected.insert({"cards.pdf", running});
    QCOMPARE(namesIn(folder.path()), expected);
    QCOMPARE(namesIn(tables), (std::set<std::string>{".", ".."}));
  }

  // A NUL or another control byte in a cell shows as its code; the lines after it stay.
  void controlBytesInCellsLeaveTheReportWhole_data() {
    using namespace std::string_literals;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("report");
    QTest::newRow("a five-field list")
        << QByteArray::fromStdString(
               "h\r\ns,,100-0001,東京都千代田区千代田1-1,\r\n"
               "山\0田,,100-0001,東京都千代田区千代田\x01\x1B,\r\n"
               "b,,100-0001,東京都千代田区千代田\x7F,\r\nc,,100-0001,a,b,c\r\n"
               "d,,100-0001,東京都千代田区丸の内\xC2\x85,\r\n"
               "e,,100-0001,東京都千代田区千代田1-1,\r\n"s)
        << QStringLiteral(
               "2枚を印刷できます（--check のため印刷していません）\n"
               "1: 書体にない文字「\\x01\\x1B\\x00」があるため印刷しませんでした\n"
               "2: 書体にない文字「\\x7F」があるため印刷しませんでした\n"
               "3: 項目数が多すぎるため印刷しませんでした\n"
               "4: 郵便番号 100-0001 は東京都千代田区千代田の番号で、住所（東京都千代田区丸の内"
               "\\u0085）と合いません。住所からは 100-0005\n");
    QTest::newRow("a Pomeki book")
        << QByteArray::fromStdString(
               "\xEF\xBB\xBF番号,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
               "1,山\0田,\x01,100-0001,東京都,千代田区,千代田1-1\r\n"
               "2,鈴木,一郎,100-0001,東京都,千代田区,千代田\x1F\r\n"
               "3,佐藤,,100-0001,東京都,千代田区,千代田1-1\r\n"s)
        << QStringLiteral(
               "1枚を印刷できます（--check のため印刷していません）\n"
               "1: 書体にない文字「\\x00\\x01」があるため印刷しませんでした\n"
               "2: 書体にない文字「\\x1F」があるため印刷しませんでした\n");
  }

  void controlBytesInCellsLeaveTheReportWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, report);
    writeFile(file(QStringLiteral("controls.csv")), bytes);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--check"), QStringLiteral("controls.csv")});

    // The report ends the output, after what was read and the postal data's line.
    QVERIFY2(run.errors.endsWith(QStringLiteral("\n") + report), qPrintable(run.errors));
    QCOMPARE(run.status, 1);
  }

  // A book's numbers are refused with their real limit; a spreadsheet's empty header names at
  // the end are no names.
  void aCheckOfABookSaysItsLimits_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report");
    const QByteArray header = "番号,姓,郵便番号,都道府県,番地";
    QTest::newRow("the largest number a computer's word holds")
        << header + "\r\n9223372036854775807,山田,100-0001,東京都,1\r\n"
        << 2
        << QStringLiteral(
               "「limits.csv」を開けませんでした（2 行目：番号「9223372036854775807」は "
               "1 から 999,999,999,999 までの数ではありません）\n");
    QTest::newRow("one past the limit")
        << header + "\r\n1,山田,100-0001,東京都,1\r\n1000000000000,鈴木,100-0001,東京都,2\r\n"
        << 2
        << QStringLiteral(
               "「limits.csv」を開けませんでした（3 行目：番号「1000000000000」は "
               "1 から 999,999,999,999 までの数ではありません）\n");
    QTest::newRow("empty names at the end")
        << header +
               ",,\r\n999999999999,山田,100-0001,東京都,千代田区千代田1-1,,\r\n"
               "2,鈴木,100-0001,東京都,千代田区千代田1-2,,メモ\r\n"
        << 0 << QStringLiteral("\n2枚を印刷できます（--check のため印刷していません）\n");
  }

  void aCheckOfABookSaysItsLimits() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QString, report);
    writeFile(file(QStringLiteral("limits.csv")), bytes);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--check"), QStringLiteral("limits.csv")});

    // Nothing is said of the empty names: the report follows what was read and the postal data.
    QVERIFY2(run.errors.endsWith(report), qPrintable(run.errors));
    QVERIFY2(!run.errors.contains(QStringLiteral("列")), qPrintable(run.errors));
    QCOMPARE(run.status, status);
  }

  // A check of a book says what its cards would quietly get wrong, entry by entry, and nothing of
  // what the five-field form of the list drops but the cards print.
  void aCheckListsTheBooksProblemsAndNothingItsCardsPrint() {
    writeFile(file(QStringLiteral("problems.csv")),
              "\xEF\xBB\xBF番号,区分,姓,名,敬称,連名1名,連名2名,会社,郵便番号,都道府県,番地,"
              "差出人番号\r\n"
              "1,差出人,差出,花子,,,,,184-0013,東京都,前原町3-12-7,\r\n"
              "2,,山田,太郎,先生,桃子,翔太,三和商事,100-0001,東京都,千代田1-1,3\r\n"
              "3,差出し人,佐藤,次郎,,,,,100-0001,東京都,千代田1-2,\r\n");

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--check"), QStringLiteral("problems.csv")});

    QVERIFY2(run.errors.contains(
                 QStringLiteral("番号 2 山田　太郎：差出人番号 3 の差出人がありません\n")),
             qPrintable(run.errors));
    QVERIFY2(run.errors.contains(QStringLiteral("番号 3 佐藤　次郎：区分「差出し人」は分かりません"
                                                "（差出人か空欄にしてください）\n")),
             qPrintable(run.errors));
    for (const QString& dropped : {QStringLiteral("先生"), QStringLiteral("翔太"),
                                   QStringLiteral("三和商事"), QStringLiteral("省きました")}) {
      QVERIFY2(!run.errors.contains(dropped), qPrintable(run.errors));
    }
    QVERIFY2(run.errors.contains(QStringLiteral("2枚を印刷できます")), qPrintable(run.errors));
  }

  // --mark-sent changes the marks' cells (and adds the year's column when there is none) and no
  // other byte, in the encoding the book has.
  void markingSentKeepsEveryOtherByte_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("after");
    // A byte order mark, CR LF, blanks around cells and a header name, quoted cells, a blank
    // line, a column of another program, a mark already there and a short record.
    const QByteArray book =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地, 2027送 ,電話\r\n"
        "1,差出人,甲,184-0013,東京都,1,,\r\n"
        "\r\n"
        "2,, 山田 ,\"100-0001\",東京都,2,  ,\"03,1234\"\r\n"
        "3,,\"鈴\"\"木\",100-0002,東京都,3,済,\r\n"
        "4,,佐藤,100-0003,東京都,4\r\n";
    const QByteArray marked =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地, 2027送 ,電話\r\n"
        "1,差出人,甲,184-0013,東京都,1,,\r\n"
        "\r\n"
        "2,, 山田 ,\"100-0001\",東京都,2,○,\"03,1234\"\r\n"
        "3,,\"鈴\"\"木\",100-0002,東京都,3,済,\r\n"
        "4,,佐藤,100-0003,東京都,4,○\r\n";
    const QByteArray added =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地, 2027送 ,電話,2028送\r\n"
        "1,差出人,甲,184-0013,東京都,1,,,\r\n"
        "\r\n"
        "2,, 山田 ,\"100-0001\",東京都,2,  ,\"03,1234\",○\r\n"
        "3,,\"鈴\"\"木\",100-0002,東京都,3,済,,○\r\n"
        "4,,佐藤,100-0003,東京都,4,,,○\r\n";
    const auto utf16 = [](const QByteArray& utf8, QStringConverter::Encoding encoding) {
      QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
      return QByteArray(encoder.encode(QString::fromUtf8(utf8.mid(3))));
    };
    QTest::newRow("a column there") << book << QStringLiteral("2027") << marked;
    QTest::newRow("a new column") << book << QStringLiteral("2028") << added;
    QTest::newRow("UTF-16 LE") << utf16(book, QStringConverter::Utf16LE) << QStringLiteral("2027")
                               << utf16(marked, QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE") << utf16(book, QStringConverter::Utf16BE) << QStringLiteral("2028")
                               << utf16(added, QStringConverter::Utf16BE);
    QTest::newRow("no byte order mark, LF")
        << book.mid(3).replace("\r\n", "\n") << QStringLiteral("2027")
        << marked.mid(3).replace("\r\n", "\n");
    // A spreadsheet's trailing commas stay at the end.
    QTest::newRow("empty names at the end")
        << QByteArray("番号,姓,郵便番号,都道府県,番地,,\r\n1,山田,100-0001,東京都,1,,\r\n")
        << QStringLiteral("2027")
        << QByteArray(
               "番号,姓,郵便番号,都道府県,番地,2027送,,\r\n1,山田,100-0001,東京都,1,○,,\r\n");
  }

  void markingSentKeepsEveryOtherByte() {
    QFETCH(QByteArray, before);
    QFETCH(QString, year);
    QFETCH(QByteArray, after);
    const QString book = file(QStringLiteral("marks.csv"));
    QFile::remove(book + QStringLiteral(".bak"));
    writeFile(book, before);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--mark-sent"), year, QStringLiteral("--pdf"),
                                    QStringLiteral("marks.pdf"), QStringLiteral("marks.csv")});

    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.contains(QStringLiteral(" 件に ") + year + QStringLiteral("送 の印")),
             qPrintable(run.errors));
    QCOMPARE(bytesOf(book), after);
    QCOMPARE(bytesOf(book + QStringLiteral(".bak")), before);
  }

  // Marks that would take the book past the largest one this program opens are not made.
  void markingSentNeverWritesABookTooLargeToOpen() {
    const QString book = file(QStringLiteral("large.csv"));
    const QByteArray head = "番号,姓,郵便番号,都道府県,メモ\r\n1,山田,100-0001,東京都,";
    constexpr qsizetype kLimit = qsizetype{64} << 20;
    const QByteArray before = head + QByteArray(kLimit - head.size() - 2, 'x') + "\r\n";
    writeFile(book, before);

    const Run run =
        printBatch(folder_.path(), {QStringLiteral("--mark-sent"), QStringLiteral("2027"),
                                    QStringLiteral("--pdf"), QStringLiteral("large.pdf"), book});

    QCOMPARE(run.status, 3);
    QVERIFY2(
        run.errors.contains(QStringLiteral(
            "「large.csv」は印を付けると上限の 64 MB を超え、開けなくなるため、送った印を付けて"
            "いません（住所録はそのままです）")),
        qPrintable(run.errors));
    QCOMPARE(bytesOf(book), before);
    QVERIFY(!QFile::exists(book + QStringLiteral(".bak")));
  }

  // The window's message after a print shows the same codes, and its later lines.
  void theWindowShowsControlBytesAsCodes() {
    using namespace std::string_literals;
    writeFile(file(QStringLiteral("window-controls.csv")),
              QByteArray::fromStdString(
                  "h\r\ns,,100-0001,東京都千代田区千代田1-1,\r\n"
                  "山\0田,,100-0001,東京都千代田区千代田\x01,\r\n"
                  "b,,100-0001,東京都千代田区千代田\x7F,\r\n"
                  "c,,100-0001,a,b,c\r\nd,,100-0001,東京都千代田区千代田1-1,\r\n"s));
    ui::Form1 window;
    window.openFile(file(QStringLiteral("window-controls.csv")));
    window.destination().pdfFile = file(QStringLiteral("window-controls.pdf"));
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    child<QLineEdit>(&window, "Text5")->setText(QStringLiteral("4"));

    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);

    QCOMPARE(child<QLabel>(&window, "Label4")->text(),
             QStringLiteral("1枚を window-controls.pdf に書き出しました\n"
                            "項目数が多すぎて印刷しなかった宛名: 3\n"
                            "書体にない文字「\\x01\\x00\\x7F」があるため印刷しなかった宛名: 1, 2"));
  }

  void aFailedPdfKeepsTheOlderFile() {
    const QString old = file(QStringLiteral("old.pdf"));
    writeFile(old, "%PDF-1.4 the cards of last year\n%%EOF\n");
    const QStringList before = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);
    // A file size limit of 4 KB makes the writing fail part-way, as a full disk would.
    const Run run =
        printBatch(folder_.path(),
                   {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$@\""),
                    QStringLiteral("sh"), QStringLiteral(POMEKI_PRINT), QStringLiteral("--pdf"),
                    old, uitest::exampleFile()},
                   QProcessEnvironment::systemEnvironment(), QStringLiteral("/bin/sh"));

    QCOMPARE(run.status, 3);
    QVERIFY2(run.errors.contains(QStringLiteral("「old.pdf」を書き込めませんでした")),
             qPrintable(run.errors));
    QCOMPARE(bytesOf(old), QByteArray("%PDF-1.4 the cards of last year\n%%EOF\n"));
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), before);
  }

  void aScriptWithoutADisplayRunsIt() {
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("QT_QPA_PLATFORM")}) {
      bare.remove(name);
    }

    const Run run = printBatch(
        folder_.path(),
        {QStringLiteral("--pdf"), QStringLiteral("bare.pdf"), QStringLiteral("short.csv")}, bare);

    QCOMPARE(run.errors, QStringLiteral("1枚を印刷しました\n"));
    QCOMPARE(run.status, 0);
    QCOMPARE(pdfInfo(file(QStringLiteral("bare.pdf")), QStringLiteral("Pages")),
             QStringLiteral("1"));
  }

  void aQueueGetsANamedJob() {
    // Found by its title among the queue's jobs: other test programs print to it meanwhile.
    const std::string server = cupsServer();
    const std::vector<int> before = uitest::jobIdsOf(server, "PomekiPDF", "年賀状宛名 short.csv 1");
    const Run run = printBatch(
        folder_.path(), {QStringLiteral("--printer"), QStringLiteral("PomekiPDF"),
                         QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("short.csv")});
    QCOMPARE(run.status, 0);
    const std::vector<int> added =
        uitest::newJobs(before, uitest::jobIdsOf(server, "PomekiPDF", "年賀状宛名 short.csv 1"));
    QCOMPARE(added.size(), std::size_t{1});
  }

  // A scheduler that answers the document after 8 s: the job is there and prints, so the
  // program names it and says what CUPS says of it once it answers, or, when CUPS never does,
  // that it may still print (exit status 4); never that the cards should be printed again.
  void aLateAnswerToTheDocumentNamesTheJob_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("last");
    using Mode = uitest::SlowScheduler::Mode;
    QTest::newRow("the document's answer late")
        << static_cast<int>(Mode::DocumentAnswerLate) << 8000 << 0
        << QStringLiteral("は(印刷待ちです|印刷中です|印刷を終えました)");
    QTest::newRow("every answer late from the document on")
        << static_cast<int>(Mode::SlowFromDocumentOn) << 8000 << 0
        << QStringLiteral("は(印刷待ちです|印刷中です|印刷を終えました)");
    QTest::newRow("no answer from the document on")
        << static_cast<int>(Mode::SlowFromDocumentOn) << 600000 << 4
        << QStringLiteral("は印刷される場合があります。プリンタとジョブの状態を確かめてください");
    // CUPS confirmed the document, then went silent: the job is there and may print.
    QTest::newRow("no answer after the document's")
        << static_cast<int>(Mode::SilentAfterDocument) << 600000 << 4
        << QStringLiteral("は印刷される場合があります。プリンタとジョブの状態を確かめてください");
  }

  void aLateAnswerToTheDocumentNamesTheJob() {
    QFETCH(int, mode);
    QFETCH(int, delayMs);
    QFETCH(int, status);
    QFETCH(QString, last);
    uitest::SlowScheduler slow(static_cast<uitest::SlowScheduler::Mode>(mode), delayMs);
    QVERIFY(slow.listening());
    // The job's title names this file, and no other test's job has it.
    QFile::remove(file(QStringLiteral("batch-late-answer.csv")));
    QVERIFY(QFile::copy(file(QStringLiteral("short.csv")),
                        file(QStringLiteral("batch-late-answer.csv"))));
    const std::vector<int> before =
        uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "batch-late-answer.csv");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromLocal8Bit(slow.socket()));

    const Run run = printBatch(
        folder_.path(),
        {QStringLiteral("--printer"), QStringLiteral("PomekiPDF"), QStringLiteral("--to"),
         QStringLiteral("1"), QStringLiteral("batch-late-answer.csv")},
        environment);

    const std::vector<int> added = uitest::newJobs(
        before, uitest::jobIdsOf(slow.realServer(), "PomekiPDF", "batch-late-answer.csv"));
    QVERIFY2(added.size() == 1, qPrintable(run.errors));
    QCOMPARE(run.status, status);
    QVERIFY2(!run.errors.contains(QStringLiteral("もう一度印刷")), qPrintable(run.errors));
    const QString job = QStringLiteral("「PomekiPDF」のジョブ %1 ").arg(added.front());
    const QRegularExpression said(QRegularExpression::escape(job) + last + QStringLiteral("\n"));
    QVERIFY2(said.match(run.errors).hasMatch(), qPrintable(run.errors));
    QVERIFY2(
        run.errors.endsWith(
            status == 0 ? QStringLiteral("1枚を印刷しました\n")
                        : QStringLiteral("1枚を送りましたが、印刷されたかどうか分かりません\n")),
        qPrintable(run.errors));
  }

  // Qt's PDF writer takes a compressor and two 8 MB buffers for every page: the program keeps
  // that memory for the next page instead of having the system fault it in again each time
  // (about 40 faults a card before).
  void morePagesAddFewPageFaults() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP(
        "AddressSanitizer's allocator keeps memory its own way; the count holds for the build "
        "users run");
#endif
    QByteArray book = cp932(U"氏名,連名,郵便番号,住所1,住所2\r\n差出,,100-0001,東京都,\r\n");
    for (int i = 0; i < 300; ++i) book += cp932(U"甲,,100-0001,東京都千代田区1-1,\r\n");
    writeFile(file(QStringLiteral("many.csv")), book);
    const long few =
        pageFaultsOfRun({QStringLiteral("--pdf"), file(QStringLiteral("few.pdf")),
                         QStringLiteral("--from"), QStringLiteral("1"), QStringLiteral("--to"),
                         QStringLiteral("10"), file(QStringLiteral("many.csv"))});
    const long many = pageFaultsOfRun({QStringLiteral("--pdf"), file(QStringLiteral("many.pdf")),
                                       file(QStringLiteral("many.csv"))});
    QVERIFY(few > 0 && many > 0);
    const double perCard = static_cast<double>(many - few) / 290.0;
    QVERIFY2(perCard < 15, qPrintable(QStringLiteral("%1 page faults a card").arg(perCard)));
  }

  // Every page of a job uses one resource dictionary and lists no empty annotations; what each
  // page draws is checked against the window in theExampleDrawsWhatTheWindowPrints.
  void pagesShareTheirResources() {
    const Run run =
        printBatch(folder_.path(),
                   {QStringLiteral("--pdf"), QStringLiteral("shared.pdf"), uitest::exampleFile()});
    QCOMPARE(run.status, 0);
    QPDF pdf;
    pdf.processFile(file(QStringLiteral("shared.pdf")).toLocal8Bit().constData());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QCOMPARE(pages.size(), std::size_t{10});
    const QPDFObjGen first = pages.front().getObjectHandle().getKey("/Resources").getObjGen();
    QVERIFY(first.isIndirect());
    for (QPDFPageObjectHelper& page : pages) {
      QPDFObjectHandle object = page.getObjectHandle();
      QCOMPARE(object.getKey("/Resources").getObjGen(), first);
      QVERIFY(!object.hasKey("/Annots"));
    }
  }

  // The postcodes of a check, against the table built with the program (no table of the
  // user's), then against one rebuilt from the postal service's files.
  void postcodesAreCheckedAndTheirTableRebuilt() {
    const QString data = file(QStringLiteral("data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    writeFile(file(QStringLiteral("postcodes.csv")),
              cp932(U"h\r\ns,,1,a,\r\n"
                    U"甲,,060-0042,北海道札幌市中央区大通西5丁目,\r\n"
                    U"乙,,100-0001,北海道札幌市中央区大通西5丁目,\r\n"));
    const QStringList check{QStringLiteral("--check"), QStringLiteral("postcodes.csv")};

    Run run = printBatch(folder_.path(), check, environment);
    QCOMPARE(run.status, 0);
    // The data's date on a line of its own, then the report.
    QVERIFY2(run.errors.contains(QRegularExpression(QStringLiteral(
                 "^郵便番号のデータ: [0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日（[^\n]*postcodes.table）\n"
                 "2枚を印刷できます（--check のため印刷していません）\n"
                 "2: 郵便番号 100-0001 は東京都千代田区千代田の番号で、"
                 "住所（北海道札幌市中央区大通西…）と合いません。住所からは 060-0042[^\n]*\n$"))),
             qPrintable(run.errors));

    // The postal service's files: the UTF-8 one, dated by its modification date.
    auto row = [](const char* code, const char* town) {
      return QByteArray("\"01101\",\"060  \",\"") + code +
             QByteArray("\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ﾁｮｳ\",\"北海道\",\"札幌市中央区\",\"") +
             town + QByteArray("\",0,0,1,0,0,0\r\n");
    };
    const QByteArray areas = row("0600042", "大通西（１～１９丁目）") + row("1000001", "千代田");
    const QString csv = file(QStringLiteral("utf_ken_all.csv"));
    writeFile(csv, areas);
    QFile dated(csv);
    QVERIFY(dated.open(QIODevice::ReadWrite));
    QVERIFY(dated.setFileTime(QDateTime(QDate(2026, 11, 30), QTime(12, 0)),
                              QFileDevice::FileModificationTime));
    dated.close();
    const QStringList rebuild{QStringLiteral("--postcodes"), csv};
    run = printBatch(folder_.path(), rebuild, environment);
    QCOMPARE(run.status, 0);
    QVERIFY2(
        run.errors.contains(QStringLiteral("郵便番号の表を作り直しました（2 件、2026年11月30日）")),
        qPrintable(run.errors));
    const QString table = data + QStringLiteral("/pomeki/postcodes.table");
    const QByteArray rebuilt = bytesOf(table);
    QVERIFY(!rebuilt.isEmpty());

    // The user's table is the one used now: 100-0001 is Sapporo's here.
    run = printBatch(folder_.path(), check, environment);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.startsWith(QStringLiteral("郵便番号のデータ: 2026年11月30日（") + table +
                                   QStringLiteral("）\n")),
             qPrintable(run.errors));

    // Files the rebuild refuses, each named as it was given and the reason said; the table stays
    // as it was.
    writeFile(file(QStringLiteral("cut.csv")), areas.left(areas.size() - 10));
    writeFile(file(QStringLiteral("other.csv")), QByteArray("a,b,c\r\n"));
    const QString text = QString::fromUtf8(areas);
    writeFile(file(QStringLiteral("utf16.csv")),
              QByteArray("\xFF\xFE") +
                  QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    QVERIFY(QDir().mkpath(file(QStringLiteral("folder.csv"))));
    const std::pair<QString, QString> refusals[] = {
        {QStringLiteral("cut.csv"), QStringLiteral("（2 行目: ファイルが途中で切れています")},
        {QStringLiteral("other.csv"), QStringLiteral("（日本郵便の郵便番号データ")},
        {QStringLiteral("none.csv"), QStringLiteral("（見つかりません）")},
        {QStringLiteral("utf16.csv"), QStringLiteral("（UTF-16 の郵便番号データは読めません")},
        {QStringLiteral("/dev/zero"), QStringLiteral("（通常のファイルではありません）")},
        {QStringLiteral("folder.csv"), QStringLiteral("（フォルダです）")},
    };
    for (const auto& [given, reason] : refusals) {
      run = printBatch(folder_.path(), {QStringLiteral("--postcodes"), given}, environment);
      QCOMPARE(run.status, 2);
      QVERIFY2(run.errors.startsWith(QStringLiteral("「") + given +
                                     QStringLiteral("」を開けませんでした") + reason),
               qPrintable(run.errors));
      QVERIFY2(run.errors.contains(QStringLiteral("\n郵便番号の表は作り直していません\n")),
               qPrintable(run.errors));
      QCOMPARE(bytesOf(table), rebuilt);
    }

    // A table that cannot be written: the folder and the system's reason.
    const QString blocked = file(QStringLiteral("blocked"));
    QVERIFY(QDir().mkpath(blocked));
    writeFile(blocked + QStringLiteral("/pomeki"), QByteArray("a file where the folder goes"));
    QProcessEnvironment elsewhere = environment;
    elsewhere.insert(QStringLiteral("XDG_DATA_HOME"), blocked);
    run = printBatch(folder_.path(), rebuild, elsewhere);
    QCOMPARE(run.status, 3);
    QVERIFY2(
        run.errors.startsWith(QStringLiteral("郵便番号の表のフォルダ「") + blocked +
                              QStringLiteral("/pomeki」に書き込めませんでした（フォルダの場所に"
                                             "ファイルがあります）\n")),
        qPrintable(run.errors));
    {
      fixtures::FolderLock lock((data + QStringLiteral("/pomeki")).toStdString());
      if (lock.locked()) {
        run = printBatch(folder_.path(), rebuild, environment);
        QCOMPARE(run.status, 3);
        QVERIFY2(run.errors.startsWith(QStringLiteral("郵便番号の表のフォルダ「") + data +
                                       QStringLiteral("/pomeki」に書き込めませんでした（権限が"
                                                      "ありません）\n")),
                 qPrintable(run.errors));
        QCOMPARE(bytesOf(table), rebuilt);
      } else {
        qWarning("the table's folder could not be locked: %s", lock.reason.c_str());
      }
    }

    // A damaged table is said once, and the cards print without postcode checks.
    writeFile(table, rebuilt.left(rebuilt.size() / 2));
    run = printBatch(folder_.path(), check, environment);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.startsWith(QStringLiteral("郵便番号のデータ「") + table +
                                   QStringLiteral("」を読めません（")),
             qPrintable(run.errors));
    QVERIFY2(run.errors.endsWith(
                 QStringLiteral("2枚を印刷できます（--check のため印刷していません）\n")),
             qPrintable(run.errors));
  }

  // A postal file of 200 MB, rebuilt where memory is short: refused or rebuilt, never aborted,
  // and after a refusal the table is as it was.
  void aLargePostalFileEndsWithAnAnswerWhereMemoryIsShort() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves far more address space than any limit that shows this");
#endif
    const QString data = file(QStringLiteral("large-data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    // KEN_ALL.CSV's rows with a postcode each: far more rows than a table holds.
    const QByteArray head = cp932(U"\"01101\",\"060  \",\"");
    const QByteArray tail = cp932(
        U"\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ｵｵﾄﾞｵﾘﾆｼ\",\"北海道\",\"札幌市中央区\","
        U"\"大通西（１～１９丁目）\",0,0,1,0,0,0\r\n");
    const QString large = file(QStringLiteral("KEN_ALL.CSV"));
    const QString small = file(QStringLiteral("small.csv"));
    {
      QFile out(large);
      QVERIFY(out.open(QIODevice::WriteOnly));
      QByteArray piece;
      for (int i = 0; out.size() + piece.size() < (qint64{200} << 20); ++i) {
        piece += head + QByteArray::number(1000000 + i % 8000000).rightJustified(7, '0') + tail;
        if (piece.size() > (1 << 20)) {
          QCOMPARE(out.write(piece), piece.size());
          piece.clear();
        }
      }
      QCOMPARE(out.write(piece), piece.size());
      writeFile(small, head + QByteArray("0600042") + tail);
    }
    QCOMPARE(printBatch(folder_.path(), {QStringLiteral("--postcodes"), small}, environment).status,
             0);
    const QString table = data + QStringLiteral("/pomeki/postcodes.table");
    const QByteArray before = bytesOf(table);
    QVERIFY(!before.isEmpty());

    // The first limit leaves room for the table's rows, the second none.
    for (const long limitKb : {600000L, 150000L}) {
      const Run run = printThroughBash(
          folder_.path(), QStringLiteral("--postcodes '%1'").arg(large),
          QStringLiteral("export XDG_DATA_HOME='%1'; ulimit -v %2; ").arg(data).arg(limitKb));
      QVERIFY2(run.status == 0 || run.status == 2, qPrintable(run.errors));
      if (run.status == 0) continue;
      QVERIFY2(run.errors.contains(QStringLiteral("郵便番号の行が多すぎます")) ||
                   run.errors.contains(QStringLiteral("メモリが足りない")),
               qPrintable(run.errors));
      QCOMPARE(bytesOf(table), before);
    }
    QFile::remove(large);
  }

  // The design application's export with joint names 1 to 5 (4 and 5 in the company's box, which
  // has no address) and a company: saved as a book and written back, every cell is as it was,
  // the history's years in their order.
  void aDesignKitExportComesBackThroughABookCellForCell() {
    const QByteArray source =
        "\xEF\xBB\xBF氏名(姓),氏名(名),フリガナ(姓),フリガナ(名),郵便番号(自宅欄),"
        "自宅住所(都道府県),自宅住所(市区町村),自宅住所(番地等),自宅住所(建物名),会社名(会社欄),"
        "部署名(会社欄),役職(会社欄),敬称,連名1(姓:自宅欄),連名1(名:自宅欄),連名1(敬称:自宅欄),"
        "連名2(姓:自宅欄),連名2(名:自宅欄),連名2(敬称:自宅欄),連名3(姓:自宅欄),連名3(名:自宅欄),"
        "連名3(敬称:自宅欄),連名4(姓:会社欄),連名4(名:会社欄),連名4(敬称:会社欄),"
        "連名5(姓:会社欄),連名5(名:会社欄),連名5(敬称:会社欄),カテゴリ,送受履歴\r\n"
        "山田,太郎,ヤマダ,タロウ,100-0001,東京都,千代田区,千代田1-1,メゾン101,架空商事,営業部,"
        "部長,様,,花子,様,佐藤,一郎,くん,,桃子,ちゃん,,次郎,くん,,三郎,様,親戚,"
        "2026送受 2027喪中\r\n"
        "大野,一郎,,,530-0001,大阪府,大阪市北区,\"梅田1-2-3, 5階\",,,,,先生,,,,,,,,,,,,,,,,"
        "友人,2025受 2026送\r\n";
    writeFile(file(QStringLiteral("design.csv")), source);

    const Run saved = printBatch(
        folder_.path(),
        {QStringLiteral("--save-book"), QStringLiteral("kept.csv"), QStringLiteral("design.csv")});
    QCOMPARE(saved.status, 0);
    QVERIFY2(saved.errors.contains(QStringLiteral(
                 "はがきデザインキットの住所録の 2 件から宛名 2 件を読み込みました")) &&
                 saved.errors.contains(QStringLiteral("「kept.csv」を ")),
             qPrintable(saved.errors));
    const Run exported =
        printBatch(folder_.path(), {QStringLiteral("--export-design-kit"),
                                    QStringLiteral("again.csv"), QStringLiteral("kept.csv")});
    QCOMPARE(exported.status, 0);
    QVERIFY2(exported.errors.contains(
                 QStringLiteral("はがきデザインキットの住所録として「again.csv」を ")),
             qPrintable(exported.errors));

    const QList<QMap<QString, QString>> before = csvRecords(source);
    const QList<QMap<QString, QString>> after =
        csvRecords(bytesOf(file(QStringLiteral("again.csv"))));
    QCOMPARE(after.size(), before.size());
    for (qsizetype r = 0; r < before.size(); ++r) {
      for (auto cell = before[r].cbegin(); cell != before[r].cend(); ++cell) {
        QVERIFY2(
            after[r].value(cell.key()) == cell.value(),
            qPrintable(
                QStringLiteral("%1 %2: %3").arg(r).arg(cell.key(), after[r].value(cell.key()))));
      }
    }
  }

  // A vCard 4.0 of a person at a company and of an organisation: saved as a book and written
  // back, every property the book has a field for is as it was.
  void aVCardComesBackThroughABookPropertyForProperty() {
    const QByteArray source =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:山田 太郎\r\nN:山田;太郎;;;様\r\n"
        "X-PHONETIC-LAST-NAME:やまだ\r\nX-PHONETIC-FIRST-NAME:たろう\r\n"
        "X-POMEKI-JOINT:;花子;様\r\nORG:架空商事;営業部\r\nTITLE:部長\r\n"
        "ADR:;グランビル5階;千代田1-1\\, 2番;千代田区;東京都;100-0001;\r\n"
        "CATEGORIES:仕事,友人\r\nNOTE:年賀状は会社へ\r\nX-POMEKI-HISTORY:2026送受\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:架空商事\r\nN:;;;;御中\r\n"
        "ORG:架空商事;総務部\r\nADR:;;本町2-2;大阪市中央区;大阪府;541-0053;\r\nEND:VCARD\r\n";
    writeFile(file(QStringLiteral("cards.vcf")), source);

    QCOMPARE(printBatch(folder_.path(), {QStringLiteral("--save-book"), QStringLiteral("cards.csv"),
                                         QStringLiteral("cards.vcf")})
                 .status,
             0);
    const Run exported =
        printBatch(folder_.path(), {QStringLiteral("--export-vcard"), QStringLiteral("again.vcf"),
                                    QStringLiteral("cards.csv")});

    QCOMPARE(exported.status, 0);
    QVERIFY2(exported.errors.startsWith(QStringLiteral("vCard 4.0 として「again.vcf」を ")),
             qPrintable(exported.errors));
    QCOMPARE(sortedLines(bytesOf(file(QStringLiteral("again.vcf")))), sortedLines(source));
  }

  // The five-field list names, per addressee, what its five fields cannot hold; a character
  // CP932 lacks leaves no file.
  void aFiveFieldExportNamesWhatItCannotHold() {
    writeFile(
        file(QStringLiteral("rich.csv")),
        "\xEF\xBB\xBF番号,区分,姓,名,敬称,連名1名,連名2名,会社,郵便番号,都道府県,市区町村,番地\r\n"
        "1,差出人,差出,花子,,,,,184-0013,東京都,小金井市,前原町3-12-7\r\n"
        "2,,山田,太郎,先生,花子,一郎,架空商事,100-0001,東京都,千代田区,千代田1-1\r\n");
    QFile::remove(file(QStringLiteral("five.csv")));

    const Run run = printBatch(
        folder_.path(),
        {QStringLiteral("--export-list"), QStringLiteral("five.csv"), QStringLiteral("rich.csv")});

    QCOMPARE(run.status, 0);
    const QString errors = run.errors;
    QVERIFY2(errors.contains(QStringLiteral("書き出せなかったもの:\n001 山田　太郎：")) &&
                 errors.contains(QStringLiteral("一郎")) &&
                 errors.contains(QStringLiteral("架空商事")) &&
                 errors.contains(QStringLiteral("先生")),
             qPrintable(errors));
    QVERIFY(bytesOf(file(QStringLiteral("five.csv")))
                .contains(cp932(U"山田　太郎,花子,100-0001,東京都千代田区千代田1-1,")));

    writeFile(file(QStringLiteral("rare.csv")),
              "\xEF\xBB\xBF番号,姓,名,郵便番号,都道府県,番地\r\n"
              "1,\xF0\xA0\xAE\xB7田,一,100-0001,東京都,千代田1-1\r\n");
    const Run rare = printBatch(
        folder_.path(),
        {QStringLiteral("--export-list"), QStringLiteral("rare.txt"), QStringLiteral("rare.csv")});
    QCOMPARE(rare.status, 3);
    QVERIFY2(rare.errors.contains(QStringLiteral("保存できない文字があります: ")),
             qPrintable(rare.errors));
    QVERIFY(!QFile::exists(file(QStringLiteral("rare.txt"))));
  }

  // The backup comes back and the file becomes the backup, so that a second restore undoes the
  // first.
  void theBackupIsRestoredAndARestoreUndone() {
    const QString book = file(QStringLiteral("restore.csv"));
    const QByteArray now =
        "\xEF\xBB\xBF番号,姓,郵便番号,都道府県,番地\r\n1,今,100-0001,東京都,1\r\n";
    const QByteArray earlier =
        "\xEF\xBB\xBF番号,姓,郵便番号,都道府県,番地\r\n1,前,100-0001,東京都,1\r\n";
    writeFile(book, now);
    writeFile(book + QStringLiteral(".bak"), earlier);
    const QStringList restore{QStringLiteral("--restore-backup"), QStringLiteral("restore.csv")};

    Run run = printBatch(folder_.path(), restore);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.startsWith(
                 QStringLiteral("「restore.csv」の今までの内容を「restore.csv.bak」にして、")) &&
                 run.errors.endsWith(QStringLiteral("のバックアップに戻しました\n")),
             qPrintable(run.errors));
    QCOMPARE(bytesOf(book), earlier);
    QCOMPARE(bytesOf(book + QStringLiteral(".bak")), now);

    run = printBatch(folder_.path(), restore);
    QCOMPARE(run.status, 0);
    QCOMPARE(bytesOf(book), now);
    QCOMPARE(bytesOf(book + QStringLiteral(".bak")), earlier);
  }

  void helpAndVersion() {
    const Run help = printBatch(folder_.path(), {QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QCOMPARE(printBatch(folder_.path(), {QStringLiteral("--version")}).status, 0);
  }

  // What stands in the user's table's place and is no table it can use: a FIFO (never waited
  // on), a table with one byte flipped, a link that leads nowhere or round in a loop, a table of
  // the older format. Each is said once by its path, and the cards print without checks.
  void aUsersTableThatCannotBeUsedIsNamedAndPassedOverForNoOther() {
    const QString data = file(QStringLiteral("guard-data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    writeFile(file(QStringLiteral("guard.csv")),
              cp932(U"h\r\ns,,1,a,\r\n"
                    U"甲,,060-0042,北海道札幌市中央区大通西5丁目,\r\n"
                    U"乙,,100-0001,北海道札幌市中央区大通西5丁目,\r\n"));
    writeFile(file(QStringLiteral("guard_ken_all.csv")),
              QByteArray("\"01101\",\"060  \",\"0600042\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ﾁｮｳ\","
                         "\"北海道\",\"札幌市中央区\",\"大通西（１～１９丁目）\",0,0,1,0,0,0\r\n"));
    QCOMPARE(printBatch(folder_.path(),
                        {QStringLiteral("--postcodes"), file(QStringLiteral("guard_ken_all.csv"))},
                        environment)
                 .status,
             0);
    const QString table = data + QStringLiteral("/pomeki/postcodes.table");
    const QByteArray good = bytesOf(table);
    QVERIFY(!good.isEmpty());
    const QString kept = data + QStringLiteral("/pomeki/kept.table");
    QVERIFY(QFile::rename(table, kept));
    const QStringList check{QStringLiteral("--check"), QStringLiteral("guard.csv")};
    const QString report = QStringLiteral("2枚を印刷できます（--check のため印刷していません）\n");

    // A link to a good table is that table: the user's own, checked against 100-0001.
    QVERIFY(QFile::link(kept, table));
    Run run = printBatch(folder_.path(), check, environment);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.startsWith(QStringLiteral("郵便番号のデータ: ")) &&
                 run.errors.contains(QStringLiteral("（") + table + QStringLiteral("）\n")) &&
                 run.errors.contains(QStringLiteral("郵便番号 100-0001 はありません")),
             qPrintable(run.errors));

    QByteArray flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    // The table as format 3 wrote it: no checksum after the date, 72 bytes into the header.
    QByteArray older = good.left(72) + good.mid(76);
    older[7] = '3';
    struct Row {
      const char* name;
      std::function<void()> make;
      QString reason;
    };
    const Row rows[] = {
        {"FIFO", [&] { QCOMPARE(::mkfifo(QFile::encodeName(table).constData(), 0600), 0); },
         QStringLiteral("は通常のファイルではありません")},
        {"flipped byte", [&] { writeFile(table, flipped); },
         QStringLiteral(
             "が壊れています: 中身が作られたときと違います（チェックサムが合いません）")},
        {"dangling link",
         [&] { QVERIFY(QFile::link(data + QStringLiteral("/gone.table"), table)); },
         QStringLiteral("はリンクですが、リンク先のファイルがありません")},
        {"link loop",
         [&] {
           QVERIFY(QFile::link(table, data + QStringLiteral("/pomeki/loop.table")));
           QVERIFY(QFile::link(data + QStringLiteral("/pomeki/loop.table"), table));
         },
         QStringLiteral("はリンクが輪になっていて、ファイルに行き着きません")},
        {"older format", [&] { writeFile(table, older); },
         QStringLiteral("は古い形式です。郵便番号データを更新し直してください")},
    };
    for (const Row& row : rows) {
      QFile::remove(table);
      QFile::remove(data + QStringLiteral("/pomeki/loop.table"));
      row.make();
      // Waited on, a FIFO would hold the run until the timeout: the run would fail.
      run = printBatch(folder_.path(), check, environment);
      QVERIFY2(run.status == 0, row.name);
      QCOMPARE(run.errors, QStringLiteral("郵便番号のデータ「") + table +
                               QStringLiteral("」を読めません（郵便番号データ（") + table +
                               QStringLiteral("）") + row.reason +
                               QStringLiteral("）。郵便番号は確かめていません\n") + report);
      QCOMPARE(bytesOf(kept), good);
    }
  }
};

QTEST_MAIN(BatchPrintTest)
#include "batch_print_test.moc"
