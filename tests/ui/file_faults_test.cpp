/*
 * Drives the main window through its widgets with inputs that are not ordinary files or values:
 * pipes, devices, links, oversized files, a folder, an unwritable link target, offsets that push a
 * card off the postcard, very large loads and long range counts. Every case gets a fresh window
 * from init and a 60-second alarm that kills the process if a call blocks, cancelled again in
 * cleanup. Checks read the message label, the list count, the range boxes and the bytes on disk
 * afterwards. The relative settings file is removed before and after each case, so one case's
 * leftover is never the next case's settings.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

#include "../core/test_files.h"
#include "paint/qt_text.h"
#include "session/commands.h"
#include "text/unicode.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::paint::fromQString;
using pomeki::paint::toQString;
using pomeki::uitest::child;

// Notes whether a modal window blocks the window it watches.
class BlockWatch final : public QObject {
 public:
  // Set by WindowBlocked and cleared by WindowUnblocked, so it holds the state of the latest such
  // event.
  bool blocked = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowBlocked) blocked = true;
    if (event->type() == QEvent::WindowUnblocked) blocked = false;
    // Defers to the base filter, so the watched window still receives every event.
    return QObject::eventFilter(watched, event);
  }
};

// Files and settings that made the window hang, abort or print the wrong thing, through the
// real window: each case checks the message seen and the files afterwards. A case that blocks
// in a system call is ended by an alarm instead of hanging the run.
class FileFaultsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  std::unique_ptr<ui::Form1> window_;

  ui::Form1& window() { return *window_; }
  QString path(const QString& name) const { return folder_.filePath(name); }
  // Label4 is the window's message line; every case reads its verdict here.
  QString message() { return child<QLabel>(window_.get(), "Label4")->text(); }
  QLineEdit* textBox(const char* name) { return child<QLineEdit>(window_.get(), name); }
  QPushButton* button(const char* name) { return child<QPushButton>(window_.get(), name); }
  // Combo1 holds the loaded lines, so its count includes the heading and the sender.
  int listCount() { return child<QComboBox>(window_.get(), "Combo1")->count(); }

  static QByteArray bytesOf(const QString& name) {
    QFile file(name);
    // An unopenable file yields a marker rather than empty bytes, so a vanished file never
    // compares equal to an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  // Prints to a PDF file in the test folder, the file that must not appear.
  QString printToPdf() {
    const QString pdf = path(QStringLiteral("out.pdf"));
    // Removing any earlier output first means the file's existence afterwards can only come from
    // this case.
    QFile::remove(pdf);
    window().destination().pdfFile = pdf;
    return pdf;
  }

  // An address file of `people` addressees, in CP932 like the example.
  QString writeAddresses(const QString& name, int people) {
    const std::string person =
        fixtures::cp932(U"山田　太郎,花子,123-4567,東京都港区芝公園4-2-8,\r\n");
    // Heading and sender lines come first, so the list has people + 2 entries: 200000 people give
    // 200002.
    std::string bytes = fixtures::cp932(U"見出し\r\n差出人,,987-6543,大阪,\r\n");
    // One reservation for the whole text avoids repeated growth across hundreds of thousands of
    // appends.
    bytes.reserve(bytes.size() + person.size() * static_cast<std::size_t>(people));
    for (int i = 0; i < people; ++i) bytes += person;
    fixtures::writeBytes(path(name).toStdString(), bytes);
    return path(name);
  }

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  // SIGALRM's default action ends the process, so a read stuck on a pipe fails the run after 60
  // seconds instead of hanging it.
  void init() {
    ::alarm(60);
    QFile::remove(QStringLiteral("wakuchosei.txt"));
    window_ = std::make_unique<ui::Form1>();
  }

  void cleanup() {
    // The window goes first, so nothing it does on destruction can recreate the settings file
    // after it is removed.
    window_.reset();
    QFile::remove(QStringLiteral("wakuchosei.txt"));
    // The folder case creates a directory under the settings name, which QFile::remove does not
    // delete.
    QDir(QStringLiteral("wakuchosei.txt")).removeRecursively();
    ::alarm(0);
  }

  void addressFilesThatAreNoAddressBook_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "fifo"
                                << "通常のファイルではありません";
    // This row uses the device path itself, since bad starts as kind and no branch below replaces
    // it.
    QTest::newRow("/dev/zero") << "/dev/zero"
                               << "通常のファイルではありません";
    QTest::newRow("link to /dev/urandom") << "link"
                                          << "通常のファイルではありません";
    QTest::newRow("over the 1 GB limit") << "huge"
                                         << "大きすぎます。上限は 1024 MB";
  }

  void addressFilesThatAreNoAddressBook() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString bad = kind;
    if (kind == QLatin1String("fifo")) {
      bad = path(QStringLiteral("pipe.csv"));
      QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
      bad = path(QStringLiteral("random.csv"));
      QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), bad));
    } else if (kind == QLatin1String("huge")) {
      bad = path(QStringLiteral("huge.csv"));
      QFile file(bad);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // 2^30 + 1 bytes is one byte over 1024 MB, the smallest size that must be refused.
      QVERIFY(file.resize(qint64{1} << 30 | 1));  // sparse: no disk space taken
    }
    const QByteArray example = bytesOf(uitest::exampleFile());
    // The example is loaded first so the checks below can show the bad file left the 12 entries,
    // the range end of 10 and the example's bytes untouched.
    window().openFile(uitest::exampleFile());

    window().openFile(bad);
    // The load may run in the background, so the message is only read once loading has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!window().loading(), 10000);

    QVERIFY2(message().contains(reason), qPrintable(message()));
    QCOMPARE(listCount(), 12);
    QCOMPARE(textBox("Text5")->text(), QStringLiteral("10"));
    QCOMPARE(bytesOf(uitest::exampleFile()), example);
    if (kind == QLatin1String("fifo")) {
      struct stat info {};
      // The pipe must still exist as a pipe, so the refused open neither replaced nor deleted it.
      QVERIFY(::stat(QFile::encodeName(bad).constData(), &info) == 0 && S_ISFIFO(info.st_mode));
    }
    // Only files made inside the test folder are removed; the device row's path lies outside it.
    if (bad.startsWith(folder_.path())) QFile::remove(bad);  // never a device of the system
  }

  void settingsFilesThatCannotBeRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << "fifo"
                                << "通常のファイルではありません";
    QTest::newRow("link to /dev/zero") << "/dev/zero"
                                       << "通常のファイルではありません";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom"
                                          << "通常のファイルではありません";
    QTest::newRow("a gigabyte") << "huge"
                                << "大きすぎます。上限は 16 MB";
    QTest::newRow("a folder") << "folder"
                              << "フォルダです";
  }

  void settingsFilesThatCannotBeRead() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString settings = QStringLiteral("wakuchosei.txt");
    if (kind == QLatin1String("fifo")) {
      QCOMPARE(::mkfifo("wakuchosei.txt", 0600), 0);
    } else if (kind == QLatin1String("huge")) {
      QFile file(settings);
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Exactly 1 GiB, far above the 16 MB settings limit.
      QVERIFY(file.resize(qint64{1} << 30));
    } else if (kind == QLatin1String("folder")) {
      QVERIFY(QDir().mkdir(settings));
    } else {
      // The remaining rows name a device, which becomes the target of a settings link.
      QVERIFY(QFile::link(kind, settings));
    }

    // The settings are read at the first activation, as at every start.
    window().show();
    // Activation is what triggers the settings read, so the window must be shown and active before
    // the message is checked.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));

    QVERIFY2(message().contains(reason), qPrintable(message()));
    // The defaults stay in the boxes when the settings file is refused.
    QCOMPARE(textBox("Text1")->text(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(textBox("Text2")->text(), QStringLiteral("0"));
    QCOMPARE(textBox("Text3")->text(), QStringLiteral("0"));
    // A hidden save button means no unsaved change is pending after the refused read.
    QVERIFY(button("Command5")->isHidden());
    window().openFile(uitest::exampleFile());
    QCOMPARE(listCount(), 12);  // the program goes on
  }

  void savingSettingsThroughALink() {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("kept.txt"));
    {
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("old");
    }
    // The settings name becomes a link into another folder, so a save must write through the link,
    // not replace it.
    QVERIFY(QFile::link(target, QStringLiteral("wakuchosei.txt")));

    // Text2 starts at "0" and the typed 3 lands after it, which is why the second saved line reads
    // "03".
    QTest::keyClick(textBox("Text2"), Qt::Key_3);
    QTest::mouseClick(button("Command5"), Qt::LeftButton);

    // The saved settings in order: font, right, down and four flags, with CRLF endings and CP932
    // bytes.
    const QByteArray saved = "ＭＳ 明朝\r\n03\r\n0\r\nTrue\r\nFalse\r\nTrue\r\nFalse\r\n";
    QCOMPARE(bytesOf(target),
             QByteArray::fromStdString(fixtures::cp932(text::fromUtf8(saved.toStdString()))));
    // The link still points at the same target after the save.
    QCOMPARE(QFileInfo(QStringLiteral("wakuchosei.txt")).symLinkTarget(), target);
    // Only the target file is in that folder, so the save left no temporary or backup file beside
    // it.
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files),
             QStringList{QStringLiteral("kept.txt")});
    QVERIFY(button("Command5")->isHidden());
    // Said, with the folder named in full.
    QCOMPARE(message(), QStringLiteral("「wakuchosei.txt」を %1 に保存しました")
                            .arg(QDir::currentPath()));

    fixtures::FolderLock lock(elsewhere.path().toStdString());
    // Without the lock the refused save cannot be produced, so the rest is skipped with the lock's
    // own reason.
    if (!lock.locked()) QSKIP(lock.reason.c_str());
    QTest::keyClick(textBox("Text2"), Qt::Key_4);
    QTest::mouseClick(button("Command5"), Qt::LeftButton);

    QCOMPARE(message(), QStringLiteral("設定を保存できませんでした（権限がありません）"));
    // After a failed save the button stays visible, since the change is still unsaved.
    QVERIFY(!button("Command5")->isHidden());
    QCOMPARE(bytesOf(target),
             QByteArray::fromStdString(fixtures::cp932(text::fromUtf8(saved.toStdString()))));
    QCOMPARE(QFileInfo(QStringLiteral("wakuchosei.txt")).symLinkTarget(), target);
  }

  void aRefusedRefreshThenASingleCardPrint() {
    window().openFile(uitest::exampleFile());
    const QString pdf = printToPdf();
    auto* line = child<QComboBox>(window_.get(), "Combo1")->lineEdit();
    // Seven fields are more than the window accepts, so this refresh is refused.
    line->setText(QStringLiteral("009,a,b,c,d,e,f"));
    QTest::keyClick(line, Qt::Key_End);  // every released key refreshes
    QCOMPARE(message(), QStringLiteral("データの項目数が多すぎます"));

    // With the current line refused, printing one card must print nothing at all rather than the
    // addressee shown before.
    QTest::mouseClick(button("Command1"), Qt::LeftButton);

    QCOMPARE(message(), toQString(card::kRefusedCardNotPrinted));
    QVERIFY2(!QFile::exists(pdf), "the previous addressee was printed");
  }

  void adjustmentsThatPutTheCardOffThePostcard_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("said");
    QTest::newRow("one card, right 700") << QByteArray("Command1") << "700"
                                         << "0"
                                         << "はがきの外に出るため印刷しません";
    QTest::newRow("one card, down 1000") << QByteArray("Command1") << "0"
                                         << "1000"
                                         << "はがきの外に出るため印刷しません";
    QTest::newRow("a range, right 700 and down 1000")
        << QByteArray("Command3") << "700"
        << "1000"
        << "はがきの外に出るため印刷しなかった宛名: 1, 2, 3, 4, 5 ほか";
  }

  void adjustmentsThatPutTheCardOffThePostcard() {
    QFETCH(QByteArray, button);
    QFETCH(QString, right);
    QFETCH(QString, down);
    QFETCH(QString, said);
    window().openFile(uitest::exampleFile());
    const QString pdf = printToPdf();
    textBox("Text2")->setText(right);
    textBox("Text3")->setText(down);

    // The fetched QByteArray shadows the member function, hence the explicit this->.
    QTest::mouseClick(this->button(button.constData()), Qt::LeftButton);

    QVERIFY2(message().contains(said), qPrintable(message()));
    // The message also names the adjustment range a card can use, not only the refusal.
    QVERIFY2(message().contains(QStringLiteral("右へ ")), "names the range that lands");
    QVERIFY(!QFile::exists(pdf));
    // The pattern also matches names that only begin with the PDF name, so no partial output is
    // left in the folder.
    QCOMPARE(QDir(folder_.path()).entryList({QStringLiteral("*.pdf*")}, QDir::Files),
             QStringList());
  }

  void aBigFileLoadsInTheBackgroundAndCanBeCancelled() {
    const QString big = writeAddresses(QStringLiteral("big.csv"), 200'000);
    // The file must exceed the background threshold, or the load would finish synchronously and
    // loading() would already be false.
    QVERIFY(QFileInfo(big).size() > ui::Form1::kBackgroundLoadBytes);
    window().show();
    window().openFile(uitest::exampleFile());

    window().openFile(big);
    QVERIFY(window().loading());
    // While loading, the old 12 entries stay and stepping with Command2 only yields the wait
    // message.
    QCOMPARE(listCount(), 12);  // the old list until the new one is complete
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(message(), QStringLiteral("読み込み中です。終わるまでお待ちください"));
    QTRY_VERIFY_WITH_TIMEOUT(!window().loading(), 30000);

    // 200000 addressees plus heading and sender.
    QCOMPARE(listCount(), 200'002);
    QCOMPARE(window().card().addressee.name1, U"山田　太郎");
    QCOMPARE(message(), QString());
    QLineEdit* end = textBox("Text5");
    // The range end is set to the addressee count once the new list is in place.
    QCOMPARE(end->text(), QStringLiteral("200000"));

    // Cancelled: the complete list stays.
    window().openFile(big);
    QVERIFY(window().loading());
    auto* progress = window().findChild<QProgressDialog*>(QStringLiteral("loadProgress"));
    // The progress dialog's only button cancels the load.
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window().loading(), 30000);
    QCOMPARE(listCount(), 200'002);
    QVERIFY2(message().contains(QStringLiteral("中止しました")), qPrintable(message()));
    QCOMPARE(end->text(), QStringLiteral("200000"));
  }

  void aLargeAddressBookLoadIsCancelledOrClosedAtOnce() {
    // A vCard file, converted while it is read, large enough to take a while.
    const std::string card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\n"
        "ADR:;;芝公園4-2-8;港区;東京都;105-0011;\r\nEND:VCARD\r\n";
    std::string bytes;
    // 300000 vCards make the conversion slow enough for the progress dialog to appear.
    for (int i = 0; i < 300'000; ++i) bytes += card;
    const QString big = path(QStringLiteral("big.vcf"));
    fixtures::writeBytes(big.toStdString(), bytes);
    BlockWatch blocked;
    // The watch tells whether the progress dialog is modal to the window; if it were, closing the
    // window would be ignored.
    window().installEventFilter(&blocked);
    window().show();
    window().openFile(uitest::exampleFile());
    QLineEdit* end = textBox("Text5");

    window().openFile(big);
    QVERIFY(window().loading());
    auto* progress = window().findChild<QProgressDialog*>(QStringLiteral("loadProgress"));
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible() || !window().loading(), 30000);
    // If the load ended before the dialog showed, nothing about cancelling was tested, so the case
    // fails.
    QVERIFY2(window().loading(), "the file loaded before the progress showed");
    QVERIFY2(!blocked.blocked, "the progress dialog blocks the window: closing it is ignored");
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window().loading(), 30000);
    QCOMPARE(listCount(), 12);
    QVERIFY2(message().contains(QStringLiteral("中止しました")), qPrintable(message()));
    QCOMPARE(end->text(), QStringLiteral("10"));
    // Pending events are delivered so any result still queued from the cancelled load would show
    // up in the count below.
    QCoreApplication::processEvents();
    QCOMPARE(listCount(), 12);  // and nothing comes later

    // Closed while loading, as the title bar's close button does: the load stops with it.
    window().openFile(big);
    QVERIFY(window().loading());
    // Closing through the QWindow, as the title bar does, returns true when the close is accepted.
    QVERIFY(window().windowHandle()->close());
    QVERIFY(!window().isVisible());
    // The load must have stopped by the time close returns, not at some later event.
    QVERIFY(!window().loading());
    QCOMPARE(listCount(), 12);
  }

  void theRangeBoxesShowLargeCountsWhole_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("10") << "10";
    QTest::newRow("200000") << "200000";
    QTest::newRow("3250000") << "3250000";
  }

  void theRangeBoxesShowLargeCountsWhole() {
    QFETCH(QString, count);
    QLineEdit* end = textBox("Text5");
    // The box's design geometry is taken before showing, so any resize to fit the text is
    // detected.
    const QRect design = end->geometry();
    window().show();

    window().setText(card::TextBox::RangeEnd, fromQString(count));

    QCOMPARE(end->geometry(), design);
    // The cursor at 0 means the text is shown from its start.
    QCOMPARE(end->cursorPosition(), 0);
    // Whole: moving the cursor from the start to the end scrolls nothing.
    const QImage atStart = end->grab().toImage();
    end->setCursorPosition(static_cast<int>(count.size()));
    // If the digits were wider than the box, moving the cursor to the end would scroll and change
    // the image; "3250000" is the longest count tried.
    QCOMPARE(end->grab().toImage(), atStart);
  }
};

QTEST_MAIN(FileFaultsTest)
#include "file_faults_test.moc"
