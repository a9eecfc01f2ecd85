/*
 * Drives the main window's PDF output through its print setup dialog and its range print button.
 * The checks are that a PDF destination is never one of the files the window reads, that an
 * existing file is replaced only after the user agrees, and that a job that cannot be written
 * leaves the old file and no stray file behind. choosePdf answers the modal dialog and any
 * question it raises from zero-delay timers queued before the menu action opens them, so each
 * answer runs inside the modal loop. FileSizeLimit lowers the process's file size limit so that
 * writes fail as on a full disk. All cases share one temporary folder set up once, holding the
 * book, a settings file and a symlink to the book.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "book/book_entry.h"
#include "ui/main_window.h"
#include "ui/print_setup_dialog.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::bytesOf;
using pomeki::uitest::child;
using pomeki::uitest::writeFile;

namespace {

// Opens the print setup, chooses a PDF file and presses OK, giving `reply` to a question about
// replacing the file (NoButton: no question is expected; one asked all the same is answered No
// and fails the test); `then` runs while the dialog is still open afterwards (it is closed
// with Cancel unless OK closed it).
void choosePdf(
    ui::Form1& window, const QString& pdf,
    QMessageBox::StandardButton reply = QMessageBox::NoButton,
    std::function<void(QDialog*)> then = [](QDialog*) {}) {
  // Set by the inner timer and compared at the end, once the dialog has closed.
  bool asked = false;
  // Queued before the action is triggered: trigger blocks in the dialog's modal loop, and this
  // zero-delay timer fires inside it while the dialog is the active modal widget.
  QTimer::singleShot(0, &window, [pdf, reply, then, &asked] {
    auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog != nullptr);
    auto* destination = child<QComboBox>(dialog, "destination");
    // The last entry of the destination list is the one this test takes as the PDF choice.
    destination->setCurrentIndex(destination->count() - 1);
    child<QLineEdit>(dialog, "pdfFile")->setText(pdf);
    // Queued before accept so that it fires inside any question box accept opens; if accept asks
    // nothing, it fires later with no box open and asked stays false.
    QTimer::singleShot(0, dialog, [reply, &asked] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      asked = box != nullptr;
      if (box != nullptr)
        box->button(reply == QMessageBox::NoButton ? QMessageBox::No : reply)->click();
    });
    // The dialog may refuse to close, so then sees it in whatever state accept left it.
    dialog->accept();
    then(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  // Returns only once the dialog has closed, by OK or by the Cancel above.
  child<QAction>(&window, "mnpset")->trigger();
  // A question must have been asked exactly when a reply was given.
  QCOMPARE(asked, reply != QMessageBox::NoButton);
}

// Makes every file written from here on stop at 4 KB, as a full disk would, until destroyed.
class FileSizeLimit {
 public:
  // The old limits are kept for the destructor. SIGXFSZ is ignored so that a write past the limit
  // fails with an error instead of ending the process.
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered; the hard limit stays, which lets the destructor raise the
    // soft limit back.
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

}  // namespace

// The window's PDF output: never over the user's files, never half written.
class PdfOutputTest : public QObject {
  Q_OBJECT

 private:
  // Holds every file the test cases use.
  QTemporaryDir folder_;
  QString book_;
  // The book as written, compared after jobs to show that no output touched it.
  QByteArray bookBytes_;

  QString file(const QString& name) const { return folder_.filePath(name); }

  // Prints cards 1 to 3 with the range button and returns the status label's text, which reports
  // how the job ended.
  QString printRange(ui::Form1& window) {
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    child<QLineEdit>(&window, "Text5")->setText(QStringLiteral("3"));
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
    return child<QLabel>(&window, "Label4")->text();
  }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    book_ = file(QStringLiteral("book.csv"));
    bookBytes_ = bytesOf(uitest::exampleFile());
    writeFile(book_, bookBytes_);
    writeFile(file(QStringLiteral("wakuchosei.txt")), "ＭＳ 明朝\r\n0\r\n0\r\n");
    // link.pdf has a PDF name but resolves to the book itself.
    QVERIFY(QFile::link(book_, file(QStringLiteral("link.pdf"))));
  }

  void thePrintSetupRefusesAnInputFile_data() {
    QTest::addColumn<QString>("pdf");
    QTest::newRow("the address file") << QStringLiteral("book.csv");
    QTest::newRow("a link to the address file") << QStringLiteral("link.pdf");
    QTest::newRow("the settings file") << QStringLiteral("wakuchosei.txt");
  }

  // Each row names a file the window reads: the dialog must stay open with a refusal, and the
  // earlier choice must stay and still print.
  void thePrintSetupRefusesAnInputFile() {
    QFETCH(QString, pdf);
    ui::Form1 window;
    window.openFile(book_);
    const QString chosenBefore = file(QStringLiteral("chosen-before.pdf"));
    // Set directly, so that the refused choice can be seen not to replace it.
    window.destination().pdfFile = chosenBefore;
    QString refusal;
    bool stillOpen = false;

    choosePdf(window, file(pdf), QMessageBox::NoButton, [&](QDialog* dialog) {
      stillOpen = dialog->isVisible();
      refusal = child<QLabel>(dialog, "refusal")->text();
    });

    QVERIFY(stillOpen);
    QVERIFY2(refusal.contains(QStringLiteral("は住所録か設定のファイルです")), qPrintable(refusal));
    QCOMPARE(window.destination().pdfFile, chosenBefore);
    QCOMPARE(printRange(window), QStringLiteral("3枚を chosen-before.pdf に書き出しました"));
    QVERIFY(bytesOf(chosenBefore).startsWith("%PDF"));
    QCOMPARE(bytesOf(book_), bookBytes_);
    QCOMPARE(bytesOf(file(QStringLiteral("wakuchosei.txt"))),
             QByteArray("ＭＳ 明朝\r\n0\r\n0\r\n"));
  }

  // The destination is set before the book is opened, so the choice could not have been checked
  // against it; printing must refuse and leave the book unchanged.
  void aPdfChosenBeforeTheAddressFileWasOpenedIsRefusedAtPrinting() {
    ui::Form1 window;
    window.destination().pdfFile = file(QStringLiteral("link.pdf"));
    window.openFile(book_);

    QCOMPARE(
        printRange(window),
        QStringLiteral(
            "PDFの出力先が住所録か設定のファイルです。「プリンタの設定」で選び直してください"));
    QCOMPARE(bytesOf(book_), bookBytes_);
  }

  // No keeps the dialog open with nothing chosen and the old file intact; Yes makes it the
  // destination.
  void anExistingFileIsReplacedOnlyAfterYes() {
    ui::Form1 window;
    window.openFile(book_);
    const QString pdf = file(QStringLiteral("last-year.pdf"));
    writeFile(pdf, "last year");

    bool stillOpen = false;
    choosePdf(window, pdf, QMessageBox::No,
              [&](QDialog* dialog) { stillOpen = dialog->isVisible(); });
    QVERIFY(stillOpen);
    QVERIFY(window.destination().pdfFile.isEmpty());
    QCOMPARE(bytesOf(pdf), QByteArray("last year"));

    choosePdf(window, pdf, QMessageBox::Yes);
    QCOMPARE(window.destination().pdfFile, pdf);

    QCOMPARE(printRange(window), QStringLiteral("3枚を last-year.pdf に書き出しました"));
    QVERIFY(bytesOf(pdf).startsWith("%PDF"));
    // The file the jobs go to is not asked about again.
    choosePdf(window, pdf);
    QCOMPARE(window.destination().pdfFile, pdf);
  }

  // /dev/full is a character device and the fifo is a pipe; neither is accepted, and pdfFile stays
  // empty after each.
  void thePrintSetupRefusesADeviceOrAPipe() {
    ui::Form1 window;
    const QString pipe = file(QStringLiteral("pipe.pdf"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    for (const QString& pdf : {QStringLiteral("/dev/full"), pipe}) {
      QString refusal;
      choosePdf(window, pdf, QMessageBox::NoButton,
                [&](QDialog* dialog) { refusal = child<QLabel>(dialog, "refusal")->text(); });
      QVERIFY2(refusal.contains(QStringLiteral("は通常のファイルではありません")),
               qPrintable(refusal));
      QVERIFY(window.destination().pdfFile.isEmpty());
    }
    QFile::remove(pipe);
  }

  // /dev/full fails every write with ENOSPC; the second row makes an ordinary file fail under
  // FileSizeLimit, over an old PDF that must survive.
  void aFullOutputIsReportedAndLeavesNoFile_data() {
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<bool>("limitFileSize");
    QTest::newRow("/dev/full") << QStringLiteral("/dev/full") << false;
    QTest::newRow("a full disk over an older file") << file(QStringLiteral("old.pdf")) << true;
  }

  void aFullOutputIsReportedAndLeavesNoFile() {
    QFETCH(QString, pdf);
    QFETCH(bool, limitFileSize);
    QTemporaryDir temporary;
    // The temporary folder is created before TMPDIR points at it, so temporary files written
    // during the job land where they can be counted.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    writeFile(file(QStringLiteral("old.pdf")), "%PDF-1.4 last year\n%%EOF\n");
    ui::Form1 window;
    window.openFile(book_);
    // Set directly: the print setup refuses a device, but a file can become one.
    window.destination().pdfFile = pdf;
    // Hidden files are included so that a leftover hidden temporary would show in the comparison.
    const QStringList before = QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden);

    QString message;
    {
      // The limit is held only around the failing job, so the good job below writes freely.
      std::optional<FileSizeLimit> limit;
      if (limitFileSize) limit.emplace();
      message = printRange(window);
    }

    qunsetenv("TMPDIR");
    // The PDF's folder or, under the limit, the temporary folder Qt's file goes to first.
    QVERIFY2(message.contains(QStringLiteral("を書き込めませんでした（")) &&
                 message.contains(QStringLiteral("ディスクがいっぱいです）")),
             qPrintable(message));
    QCOMPARE(bytesOf(file(QStringLiteral("old.pdf"))), QByteArray("%PDF-1.4 last year\n%%EOF\n"));
    QCOMPARE(bytesOf(book_), bookBytes_);
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(QDir(temporary.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The next job to a good file goes through, on the paper chosen.
    QVERIFY(window.destination().paper.isPostcard());
    window.destination().pdfFile = file(QStringLiteral("next.pdf"));
    QCOMPARE(printRange(window), QStringLiteral("3枚を next.pdf に書き出しました"));
    QVERIFY(bytesOf(file(QStringLiteral("next.pdf"))).startsWith("%PDF"));
  }
  // A PDF of the whole book asks once whether to mark the cards sent; Yes saves the book with the
  // year's mark and keeps the old content in a .bak file.
  void aWholePdfOfABookOffersToMarkTheCardsSent() {
    const QString own = file(QStringLiteral("own.csv"));
    // Starts with the UTF-8 byte order mark; four rows yield the three cards the messages count.
    const QByteArray ownBytes =
        "\xEF\xBB\xBF"
        "番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
        "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7\r\n"
        "2,,山田,太郎,100-0001,東京都,千代田区,千代田1-1\r\n"
        "3,,鈴木,一郎,100-0002,東京都,千代田区,千代田2-2\r\n"
        "4,,佐藤,次郎,100-0003,東京都,千代田区,千代田3-3\r\n";
    writeFile(own, ownBytes);
    ui::Form1 window;
    window.openFile(own);
    window.destination().pdfFile = file(QStringLiteral("own.pdf"));
    QStringList asked;
    // The question may come after printRange returns, so a timer polls every 10 ms and answers Yes
    // to each box it sees, recording its text.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&asked] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked << box->text();
        box->button(QMessageBox::Yes)->click();
      }
    });
    answerer.start(10);

    QVERIFY(printRange(window).contains(QStringLiteral("3枚を own.pdf に書き出しました")));
    QTRY_COMPARE(asked.size(), 1);
    // The year the mark and the question are checked to name.
    const QString year = QString::number(address::cardYearToday());
    QCOMPARE(asked[0],
             QStringLiteral("印刷した 3 件に %1送 の印を付けて住所録を保存しますか？").arg(year));
    QTRY_VERIFY(bytesOf(own) != ownBytes);
    QVERIFY(QString::fromUtf8(bytesOf(own)).contains(year + QStringLiteral("送")));
    QCOMPARE(bytesOf(own + QStringLiteral(".bak")), ownBytes);
    QVERIFY(child<QLabel>(&window, "Label4")->text().endsWith(QStringLiteral(" に保存しました")));

    // A job that fails asks nothing.
    const QByteArray marked = bytesOf(own);
    {
      // The job fails under the limit; after 100 ms more of polling, no second question has come
      // and the book is unchanged.
      FileSizeLimit limit;
      QVERIFY(printRange(window).contains(QStringLiteral("を書き込めませんでした（")));
    }
    QTest::qWait(100);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(bytesOf(own), marked);
  }
};

QTEST_MAIN(PdfOutputTest)
#include "pdf_output_test.moc"
