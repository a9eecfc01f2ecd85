/*
 * Drives the main window, Form1, through its public calls and menu actions against address-book
 * files written into one temporary folder. Each test writes bytes with write, opens them with
 * openFile or a menu action, and checks the card name, the text the preview panel drew, the status
 * label Label4 and any importReport or exportReport dialog. A modal dialog is answered by a lambda
 * queued with QTimer::singleShot(0) just before the action is triggered, so it runs inside that
 * dialog's own event loop once the dialog is the active modal widget. initTestCase moves the
 * per-user settings into the folder, so recent files, last folders and the kanji-zero choice carry
 * from one window to the next within the run.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "book/book_file.h"
#include "text/cp932.h"
#include "ui/book_editor.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::bytesOf;
using pomeki::uitest::cardName;
using pomeki::uitest::child;

namespace {

// Encodes text as CP932 bytes; value() assumes the encoding succeeded, so only text CP932 can hold
// belongs here.
QByteArray cp932(std::u32string_view text) {
  return QByteArray::fromStdString(text::encodeCp932(text).value());
}

// Keeps the literal's bytes as they are, so a UTF-8 source literal gives UTF-8 file bytes;
// QByteArray(const char*) stops at the first NUL byte.
QByteArray utf8(const char* text) { return QByteArray(text); }

}  // namespace

// The address books users bring from elsewhere, opened through the window: each shows its
// first addressee, what the five fields cannot hold is reported, and the list can be saved
// in the program's own format.
class AddressBooksTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves every test in the run, and files written by one test stay for the next, so
  // each test writes under names of its own.
  QTemporaryDir folder_;

  // Replaces the whole content of an existing file in place, standing in for a write made outside
  // the window; a failed open writes nothing and is silent.
  static void writeFileNow(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
  }

  // Returns the full path even when the open failed, so a failed write shows only later as a
  // missing or stale file.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = folder_.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
  }

  // Chooses `target` in the next file dialog and accepts it.
  void chooseInNextDialog(ui::Form1& window, const QString& target, const QString& filter = {}) {
    // The window is the timer's context, so the call is dropped if the window is gone. A QVERIFY
    // failure inside the lambda returns only from the lambda: the test is marked failed, but the
    // caller goes on. The filter is chosen before the file, and accept is invoked by name through
    // the meta-object system.
    QTimer::singleShot(0, &window, [target, filter] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      if (!filter.isEmpty()) dialog->selectNameFilter(filter);
      dialog->selectFile(target);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }

  // Answers the next question with `button` and gives its text.
  static void answerNextQuestion(ui::Form1& window, QMessageBox::StandardButton button,
                                 QString& asked) {
    // `asked` is captured by reference, so the caller's string must still exist when the queued
    // call runs; each caller keeps it in scope past the trigger. Clicking the button closes the
    // box with that answer.
    QTimer::singleShot(0, &window, [button, &asked] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      asked = box->text();
      box->button(button)->click();
    });
  }

  // Label4 is the window's status text, where save, export and restore say what they did.
  static QString label(ui::Form1& window) { return child<QLabel>(&window, "Label4")->text(); }

  // A book in the program's own format, with a byte order mark and CRLF lines: one sender row,
  // marked in the second column, and one addressee with two joint names, a company and a memo,
  // which the five-field and export tests rely on to have something to lose.
  static QByteArray ownBook() {
    return utf8(
        "\xEF\xBB\xBF番号,区分,姓,名,敬称,連名1名,連名2名,会社,郵便番号,都道府県,市区町村,番地,"
        "メモ\r\n"
        "1,差出人,差出,花子,,,,,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
        "2,,山田,太郎,様,花子,一郎,架空商事,100-0001,東京都,千代田区,千代田1-1,"
        "電話で確かめる\r\n");
  }

  // Joins the text of every glyph the preview panel last drew, in drawn order and without
  // positions, so contains() checks see what the card printed.
  static QString printedText(ui::Form1& window) {
    QString out;
    for (const auto& glyph : child<ui::PreviewPanel>(&window, "Picture1")->drawn().glyphs()) {
      out += QString::fromStdU32String(glyph.text);
    }
    return out;
  }

 private slots:
  void initTestCase() {
    // A failure here stops the whole run, since QTest runs no test function after a failed
    // initTestCase.
    QVERIFY(uitest::startInFolder(folder_));
    // The recent files go to the desktop's per-user settings, here inside the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath("config"));
    // Every default-constructed QSettings in these tests uses this organization name, so it reads
    // the same store the window writes.
    QCoreApplication::setOrganizationName(QStringLiteral("PomekiTest"));
  }

  // The program's own book: the preview sets the entry's own fields, and the menu's choice of
  // the kanji zero redraws it and is kept for the next start.
  void anOwnBooksCardAndTheKanjiZero() {
    ui::Form1 window;
    window.openFile(
        write(QStringLiteral("own.csv"),
              utf8("\xEF\xBB\xBF番号,区分,姓,名,敬称,連名1名,連名1敬称,会社,役職,郵便番号,"
                   "都道府県,市区町村,番地\r\n"
                   "1,差出人,差出,花子,,,,,,184-0013,東京都,小金井市,前原町3-12-7\r\n"
                   "2,,山田,太郎,様,桃子,ちゃん,三和商事,部長,100-0001,東京都,"
                   "千代田区,千代田1-10\r\n")));
    // The honorific printed is the joint name's own column value rather than the main honorific.
    QVERIFY2(printedText(window).contains(QStringLiteral("ちゃん")),
             qPrintable(printedText(window)));
    QVERIFY(printedText(window).contains(QStringLiteral("三和商事")));
    // The street number 1-10 is printed in kanji with the round zero while the menu choice is off.
    QVERIFY(printedText(window).contains(QStringLiteral("一｜一○")));

    // QTest runs the test functions in declaration order and this is the first, so no saved choice
    // exists yet and the action starts unchecked.
    auto* kanjiZero = child<QAction>(&window, "mkanjizero");
    QVERIFY(!kanjiZero->isChecked());
    kanjiZero->trigger();
    QVERIFY2(printedText(window).contains(QStringLiteral("一｜一〇")),
             qPrintable(printedText(window)));
    // The choice is written to the settings as soon as it is triggered, not only when the window
    // closes.
    QCOMPARE(QSettings().value(ui::Form1::kKanjiZeroKey).toBool(), true);
    {
      // A second window reads the saved choice when it is built; the scope destroys it before the
      // first window is used again.
      ui::Form1 next;
      QVERIFY(child<QAction>(&next, "mkanjizero")->isChecked());
    }
    // Turning the choice off again also leaves the settings false for the tests that follow.
    kanjiZero->trigger();
    QVERIFY(printedText(window).contains(QStringLiteral("一｜一○")));
    QCOMPARE(QSettings().value(ui::Form1::kKanjiZeroKey).toBool(), false);
  }

  // Each row gives a file name, its bytes, the card name expected, a piece of the printed text and
  // whether an import report must appear.
  void eachFormatShowsItsFirstAddressee_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("addressee");
    QTest::addColumn<QString>("printed");  // the names and honorifics, as the card sets them
    QTest::addColumn<bool>("reported");
    QTest::newRow("five fields in UTF-8 with a byte order mark")
        << QStringLiteral("list.csv")
        << QByteArray("\xEF\xBB\xBF") +
               utf8(
                   "氏名,連名,郵便番号,住所1,住所2\r\n差出　花子,,184-0013,東京都小金井市,\r\n"
                   "山田　太郎,,123-4567,東京都港区芝1-2-3,\r\n")
        << QStringLiteral("山田　太郎") << QStringLiteral("山田　太郎　様") << false;
    // Another program's book is a book: its card sets every name, honorific and company; only
    // a contact left out is reported.
    QTest::newRow("Google contacts")
        << QStringLiteral("contacts.csv")
        << utf8(
               "First Name,Middle Name,Last Name,Organization Name,Address 1 - Street,"
               "Address 1 - City,Address 1 - Region,Address 1 - Postal Code,"
               "Address 1 - Country\r\n"
               "一郎,,鈴木,架空商事,\"中町1-2, 3階\",横浜市中区,神奈川県,2310001,\r\n"
               "電話,,だけ,,,,,,\r\n")
        << QStringLiteral("鈴木　一郎") << QStringLiteral("鈴木一郎様架空商事") << true;
    // The vCard's N and ADR parts give the name and address; no honorific is in the file, yet the
    // printed text has the default honorific.
    QTest::newRow("vCard from a phone")
        << QStringLiteral("phone.vcf")
        << utf8(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\nFN:佐藤 花子\r\n"
               "ADR;TYPE=HOME:;;本町1-1;仙台市青葉区;宮城県;980-0001;\r\nEND:VCARD\r\n")
        << QStringLiteral("佐藤　花子") << QStringLiteral("佐藤花子様") << false;
    // CP932 bytes with a postal code without a hyphen; the honorific and the joint name's
    // honorific come from their own columns.
    QTest::newRow("the design application's export")
        << QStringLiteral("design.csv")
        << cp932(
               U"氏名(姓),氏名(名),郵便番号(自宅欄),自宅住所(都道府県),自宅住所(市区町村),"
               U"自宅住所(番地等),自宅住所(建物名),敬称,連名1(名:自宅欄),連名1(敬称:自宅欄)\r\n"
               U"大野,一郎,5300001,大阪府,大阪市北区,梅田1-2-3,,先生,花子,様\r\n")
        << QStringLiteral("大野　一郎") << QStringLiteral("大野一郎先生花子様") << false;
  }

  void eachFormatShowsItsFirstAddressee() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, addressee);
    QFETCH(QString, printed);
    QFETCH(bool, reported);
    ui::Form1 window;

    window.openFile(write(name, bytes));

    QCOMPARE(cardName(window), addressee);
    QVERIFY2(printedText(window).contains(printed), qPrintable(printedText(window)));
    // The report dialog is a child of the window only when one was made, so reported == false
    // requires that none exists at all.
    auto* report = window.findChild<QDialog*>(QStringLiteral("importReport"));
    QCOMPARE(report != nullptr, reported);
    if (report != nullptr) {
      QVERIFY(child<QListWidget>(report, "notes")->count() > 0);
      // Closing the report keeps it from staying open over the next row's window.
      report->close();
    }
  }

  // A quote never closed once took the rest of a file into one contact, and the window froze
  // laying out its report line: each item of a line is now cut, and the contacts are kept.
  void aHugeItemIsCutInTheReportAndTheContactsAfterABrokenQuoteAreKept() {
    // The heading has four columns; each later line gives a first name, a last name and a street
    // only in the last column.
    QByteArray bytes = utf8("First Name,Last Name,Organization Name,Address 1 - Street\r\n");
    // A name of three million characters, and no address: the contact is named as left out.
    bytes += "\"";
    bytes += QByteArray(3'000'000, 'x');
    bytes += "\",Kato,,\r\n\"Broken,Quote,,2-2\r\n";
    // A thousand further contacts, each with a street, follow the broken quote and must still be
    // read.
    for (int i = 0; i < 1000; ++i) bytes += "A,B,," + QByteArray::number(i) + "\r\n";
    ui::Form1 window;

    QElapsedTimer clock;
    clock.start();
    window.openFile(write(QStringLiteral("huge.csv"), bytes));
    // Lets queued work such as the report's layout run inside the timed span, so a freeze while
    // laying out a long note counts against the bound.
    QCoreApplication::processEvents();

    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    auto* report = window.findChild<QDialog*>(QStringLiteral("importReport"));
    QVERIFY(report != nullptr);
    auto* notes = child<QListWidget>(report, "notes");
    // Exactly two notes: the contact left out for having no address, and the line with the open
    // quote.
    QCOMPARE(notes->count(), 2);
    // The first note must be cut well short of the name's three million characters, and its end
    // carries the full character count.
    QVERIFY2(notes->item(0)->text().size() < 500, qPrintable(notes->item(0)->text().left(80)));
    QVERIFY2(notes->item(0)->text().contains(QStringLiteral("…（3,000,005文字）")),
             qPrintable(notes->item(0)->text().right(80)));
    QCOMPARE(notes->item(1)->text(),
             QStringLiteral(
                 "除外 3 行目：3 行目の「\"」が閉じていないため、この連絡先を読めませんでした"));
    report->close();
    QCOMPARE(window.entryCount(), std::size_t{1002});  // heading, sender and the 1,000 after
  }

  void theRecentFilesAreListedNewestFirst() {
    // A heading line, a sender line and one addressee in five fields: the smallest plain list the
    // window opens.
    const QString first = write(QStringLiteral("first.csv"), utf8("h\r\ns\r\nA,,,,\r\n"));
    const QString second = write(QStringLiteral("second.csv"), utf8("h\r\ns\r\nB,,,,\r\n"));
    {
      ui::Form1 window;
      window.openFile(first);
      window.openFile(second);
      // Opening a missing file fails, and a failed open must not add it to the recent files.
      window.openFile(folder_.filePath(QStringLiteral("missing.csv")));  // not listed
    }
    ui::Form1 restarted;
    // Only the first two are compared, since other tests' files in the same settings may follow
    // them.
    QCOMPARE(restarted.recentFiles().mid(0, 2), (QStringList{second, first}));
    QList<QAction*> items = child<QMenu>(&restarted, "mrecent")->actions();
    QVERIFY(items.size() >= 2);
    // Menu items are numbered from 1 with an & mnemonic and show only the file name, not its
    // folder.
    QCOMPARE(items[0]->text(), QStringLiteral("&1 second.csv"));
    // Triggering the second item opens the older file, whose addressee's first name field is the A
    // written above.
    items[1]->trigger();
    QCOMPARE(QString::fromStdU32String(restarted.card().addressee.name1), QStringLiteral("A"));
  }

  void aDroppedFileOpens() {
    const QString path = write(QStringLiteral("dropped.csv"), utf8("h\r\ns\r\nDropped,,,,\r\n"));
    ui::Form1 window;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // The drag must be accepted on entry or a real drop would never be delivered; here the drop is
    // sent either way.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    QCOMPARE(cardName(window), QStringLiteral("Dropped"));
  }

  // Editing another program's book saves it first as a book of this program's own, under a
  // name the user gives: the file it came from is never written.
  void anotherProgramsBookIsEditedAsABook() {
    // A vCard 4.0 with an honorific in N's fifth part, a company with a department, and a title,
    // none of which fit five fields.
    const QByteArray vcard = utf8(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:田中;一;;;くん\r\nORG:架空商事;営業部\r\n"
        "TITLE:課長\r\nADR:;;本町1-1;仙台市;宮城県;9800001;\r\nEND:VCARD\r\n");
    const QString source = write(QStringLiteral("friends.vcf"), vcard);
    const QString target = folder_.filePath(QStringLiteral("friends-book.csv"));
    ui::Form1 window;
    window.openFile(source);
    // A vCard opened is held as a book in memory, so its entries print with honorific and company.
    QVERIFY(window.openBook() != nullptr);
    QVERIFY(printedText(window).contains(QStringLiteral("田中一くん")));
    QVERIFY(printedText(window).contains(QStringLiteral("架空商事")));

    QString suggested;
    // The dialog's preselected file is captured before it is replaced by the target.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      suggested = dialog->selectedFiles().value(0);
      dialog->selectFile(target);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    child<QAction>(&window, "meditbook")->trigger();

    // The name offered is the source's base name with a book suffix added, in the source's folder.
    QVERIFY(suggested.endsWith(QStringLiteral("friends-住所録.csv")));
    QVERIFY(window.bookEditor() != nullptr);
    // The book now points at the saved file, compared as the encoded path the book keeps as a
    // std::string.
    QCOMPARE(window.openBook()->path, QFile::encodeName(target).toStdString());
    QFile source_(source);
    QVERIFY(source_.open(QIODevice::ReadOnly));
    // The vCard itself must keep every byte it had.
    QCOMPARE(source_.readAll(), vcard);
    const address::BookRead saved = address::readBookFile(QFile::encodeName(target).toStdString());
    QVERIFY(saved.ok());
    QCOMPARE(saved.book.entries.size(), std::size_t{1});
    // The saved book keeps the honorific and title that five fields could not hold.
    QCOMPARE(saved.book.entries[0][address::Field::Honorific], std::string("くん"));
    QCOMPARE(saved.book.entries[0][address::Field::Title], std::string("課長"));
    window.bookEditor()->close();
  }

  // The book's cards print every field of its entries: opening it reports nothing they keep, and
  // only saving it as a five-field list says what the five fields cannot hold.
  void anOwnBookReportsWhatIsLostOnlyWhenSavedAsFiveFields() {
    ui::Form1 window;
    window.openFile(
        write(QStringLiteral("teachers.csv"),
              utf8("\xEF\xBB\xBF番号,区分,姓,名,敬称,連名1名,連名2名,会社,郵便番号,都道府県,"
                   "市区町村,番地\r\n"
                   "1,差出人,差出,花子,,,,,184-0013,東京都,小金井市,前原町3-12-7\r\n"
                   "2,,山田,太郎,先生,桃子,翔太,三和商事,100-0001,東京都,千代田区,千代田1-1\r\n"
                   "3,,鈴木,一郎,様,,,,,,,\r\n")));
    QVERIFY(printedText(window).contains(QStringLiteral("先生")));
    // The entry without an address is the one thing the open tells of.
    auto* report = window.findChild<QDialog*>(QStringLiteral("importReport"));
    QVERIFY(report != nullptr);
    // The third row has no address, and that is the only note: the honorific, joint names and
    // company print on the card and are not reported as lost.
    QCOMPARE(child<QListWidget>(report, "notes")->count(), 1);
    QVERIFY(child<QListWidget>(report, "notes")
                ->item(0)
                ->text()
                .contains(QStringLiteral("郵便の住所がない")));
    report->close();

    const QString target = folder_.filePath(QStringLiteral("teachers-list.csv"));
    QTimer::singleShot(0, &window, [target] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      // The five-field filter must be chosen, since the own-book format is offered first.
      dialog->selectNameFilter(QStringLiteral("五項目の住所録 (*.csv)"));
      dialog->selectFile(target);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    child<QAction>(&window, "msaveas")->trigger();

    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(
        saved.readAll().endsWith(cp932(U"山田　太郎,桃子,100-0001,東京都千代田区千代田1-1,\r\n")));
    const QString message = child<QLabel>(&window, "Label4")->text();
    // Entries are numbered among addressees, so the table's second row is 001, while the excluded
    // entry is named by its line in the file.
    for (const QString& lost :
         {QStringLiteral("001 山田　太郎：敬称「先生」を「様」にしました"),
          QStringLiteral("001 山田　太郎：連名「桃子」以外の連名（翔太）を省きました"),
          QStringLiteral("001 山田　太郎：会社・部署「三和商事」を省きました"),
          QStringLiteral(
              "除外 鈴木　一郎（3 行目）：郵便の住所がないため宛名に入れませんでした")}) {
      QVERIFY2(message.contains(lost), qPrintable(message));
    }
  }

  void saveAsWritesTheFiveFieldListInCp932() {
    const QString source =
        write(QStringLiteral("book.vcf"), utf8("BEGIN:VCARD\r\nN:田中;一;;;\r\nADR:;;本町1-1;"
                                               "仙台市;宮城県;9800001;\r\nEND:VCARD\r\n"));
    const QString target = folder_.filePath(QStringLiteral("saved.csv"));
    ui::Form1 window;
    window.openFile(source);
    QTimer::singleShot(0, &window, [target] {
      // The dialog is taken as a QDialog for accept(), and cast to QFileDialog only for its filter
      // and file.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      // The book is offered first; the five-field list is the other choice.
      QCOMPARE(qobject_cast<QFileDialog*>(dialog)->selectedNameFilter(),
               QStringLiteral("Pomeki の住所録 (*.csv)"));
      qobject_cast<QFileDialog*>(dialog)->selectNameFilter(
          QStringLiteral("五項目の住所録 (*.csv)"));
      qobject_cast<QFileDialog*>(dialog)->selectFile(target);
      dialog->accept();
    });
    child<QAction>(&window, "msaveas")->trigger();

    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The postal code gains its hyphen and the address joins prefecture, city and street; on
    // failure the bytes are shown in hex.
    QVERIFY2(bytes.endsWith(cp932(U"田中　一,,980-0001,宮城県仙台市本町1-1,\r\n")),
             bytes.toHex().constData());
  }

  // The postal service's files chosen from the menu become the table the window checks with;
  // a file cut short is refused and the table stays as it was.
  void thePostalDataIsRebuiltFromTheMenu() {
    const QString data = folder_.filePath(QStringLiteral("data"));
    // QStandardPaths reads XDG_DATA_HOME on Linux, so the rebuilt table is written inside the
    // test's folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // One row of the postal data in UTF-8, with half-width katakana readings and postal code
    // 1000001.
    const QByteArray row =
        "\"01101\",\"060  \",\"1000001\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ\",\"ﾁｮｳ\",\"北海道\","
        "\"札幌市中央区\",\"千代田\",0,0,1,0,0,0\r\n";
    const QString whole = write(QStringLiteral("utf_ken_all.csv"), row);
    QFile dated(whole);
    QVERIFY(dated.open(QIODevice::ReadWrite));
    // The window takes the data's date from this file's modification time, which is why the
    // message and label below name it.
    QVERIFY(dated.setFileTime(QDateTime(QDate(2026, 11, 30), QTime(12, 0)),
                              QFileDevice::FileModificationTime));
    dated.close();
    // One whole row and the first 40 bytes of another, so the last line has no line break and the
    // file counts as cut short.
    const QString cut = write(QStringLiteral("cut_ken_all.csv"), row + row.left(40));
    const QString book =
        write(QStringLiteral("book.csv"),
              utf8("\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
                   "1,,青木,一,100-0001,北海道,札幌市中央区,千代田\r\n"));
    ui::Form1 window;
    window.openFile(book);  // with its editor, which names the data in use
    QVERIFY(window.bookEditor() != nullptr);
    auto* named = child<QLabel>(window.bookEditor(), "postalData");
    // Before any rebuild the editor's label cannot yet name the date given to the file above.
    QVERIFY(!named->text().contains(QStringLiteral("2026年11月30日")));

    // Chooses `file` in the file dialog and returns the text of the message box that follows.
    auto rebuildFrom = [&](const QString& file, const char* box) {
      QString said;
      QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->selectFile(file);
        QTimer::singleShot(0, &window, [&] {
          auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          QVERIFY(message != nullptr);
          QCOMPARE(message->objectName(), QString::fromLatin1(box));
          said = message->text();
          message->accept();
        });
        QMetaObject::invokeMethod(dialog, "accept");
      });
      child<QAction>(&window, "mpostcodes")->trigger();
      return said;
    };

    // The date in Japanese; the window needs no path.
    QCOMPARE(rebuildFrom(whole, "postcodeRebuilt"),
             QStringLiteral("郵便番号の表を作り直しました（1 件、2026年11月30日）"));
    // The table lands under the data folder set above, in the program's own subfolder.
    const QString table = data + QStringLiteral("/pomeki/postcodes.table");
    const QByteArray rebuilt = bytesOf(table);
    const postcode::Table* inUse = window.postcodes();
    QVERIFY(inUse != nullptr);
    QCOMPARE(inUse->date(), std::string_view("2026-11-30"));
    QCOMPARE(inUse->lookup(1000001).size(), std::size_t{1});
    QCOMPARE(named->text(), QStringLiteral("郵便番号のデータ: 2026年11月30日"));

    QCOMPARE(
        rebuildFrom(cut, "postcodeProblem"),
        QStringLiteral("「") + cut +
            QStringLiteral("」を開けませんでした（2 行目: ファイルが途中で切れています（最後の行"
                           "が終わっていません））\n郵便番号の表は作り直していません"));
    // A refused rebuild leaves the table file byte for byte as it was, and the window keeps the
    // earlier date.
    QCOMPARE(bytesOf(table), rebuilt);
    QCOMPARE(window.postcodes()->date(), std::string_view("2026-11-30"));
    qunsetenv("XDG_DATA_HOME");
    // With the environment restored, the table in use is read again from its usual place, so the
    // test's table does not stay in use.
    postcode::reloadProgramTable();
  }

  void theFileDialogsStartInTheFolderLastUsed() {
    QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("letters")));
    const QString letters = folder_.filePath(QStringLiteral("letters"));
    const QString book = write(QStringLiteral("letters/friends.vcf"),
                               utf8("BEGIN:VCARD\r\nN:田中;一;;;\r\n"
                                    "ADR:;;本町1-1;仙台市;宮城県;9800001;\r\nEND:VCARD\r\n"));
    // Any card settings file left in the working directory is removed first, so the final check
    // sees only what this test caused.
    QFile::remove(QStringLiteral("wakuchosei.txt"));
    QString firstFolder;
    {
      ui::Form1 window;
      QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        firstFolder = dialog->directory().absolutePath();
        dialog->selectFile(book);
        QMetaObject::invokeMethod(dialog, "accept");
      });
      child<QAction>(&window, "mopen")->trigger();
      // The one contact of the vCard gives three entries here.
      QCOMPARE(window.entryCount(), std::size_t{3});
    }
    // The first dialog did not already start in the letters folder, so the later checks show the
    // choice was remembered.
    QVERIFY(firstFolder != letters);

    // The next run: both dialogs start where the file was chosen.
    ui::Form1 window;
    QString openFolder;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      openFolder = dialog->directory().absolutePath();
      // Rejecting opens nothing; only the starting folder is looked at.
      dialog->reject();
    });
    child<QAction>(&window, "mopen")->trigger();
    QCOMPARE(openFolder, letters);
    // A file must be open for Save As to offer a dialog.
    window.openFile(book);
    QString saveFolder;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      saveFolder = dialog->directory().absolutePath();
      dialog->reject();
    });
    child<QAction>(&window, "msaveas")->trigger();
    QCOMPARE(saveFolder, letters);
    // Kept with the desktop's settings, never in the card's settings file.
    QVERIFY(!QFile::exists(QStringLiteral("wakuchosei.txt")));
  }

  // The File menu writes the open book as the design application's CSV and as vCard 4.0; the
  // label says what was written and what the format could not hold.
  void theExportMenuWritesTheOpenBookInOtherFormats() {
    ui::Form1 window;
    window.openFile(write(QStringLiteral("export.csv"), ownBook()));
    auto* designKit = child<QAction>(&window, "mexportdesignkit");
    QCOMPARE(designKit->text(), QStringLiteral("はがきデザインキットの住所録(&D)..."));
    // The export menu holds exactly these two formats.
    QCOMPARE(child<QMenu>(&window, "mexport")->actions().size(), 2);

    const QString csv = folder_.filePath(QStringLiteral("kit.csv"));
    chooseInNextDialog(window, csv);
    designKit->trigger();
    // The export is UTF-8 with a byte order mark, with the family and given names in separate
    // columns.
    QVERIFY2(bytesOf(csv).startsWith("\xEF\xBB\xBF氏名(姓),氏名(名)"), bytesOf(csv).constData());
    QVERIFY(bytesOf(csv).contains("山田,太郎"));
    // The label names the format and file, the memo that could not be written, and the sender row
    // that is never exported.
    QVERIFY2(label(window).startsWith(
                 QStringLiteral("はがきデザインキットの住所録として「kit.csv」を ")) &&
                 label(window).contains(QStringLiteral("山田太郎：メモは書き出せませんでした")) &&
                 label(window).contains(QStringLiteral("差出人（1 件）は書き出していません")),
             qPrintable(label(window)));
    auto* report = window.findChild<QDialog*>(QStringLiteral("exportReport"));
    // The report must be shown, not only made.
    QVERIFY(report != nullptr && report->isVisible());
    QVERIFY(
        !child<QListWidget>(report, "notes")
             ->findItems(QStringLiteral("山田太郎：メモは書き出せませんでした"), Qt::MatchContains)
             .isEmpty());
    report->close();

    const QString vcf = folder_.filePath(QStringLiteral("cards.vcf"));
    chooseInNextDialog(window, vcf);
    child<QAction>(&window, "mexportvcard")->trigger();
    // vCard output uses CRLF lines and says version 4.0 first.
    QVERIFY(bytesOf(vcf).startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    QVERIFY(bytesOf(vcf).contains("ORG:架空商事\r\n"));
    QVERIFY2(label(window).startsWith(QStringLiteral("vCard 4.0 として「cards.vcf」を ")),
             qPrintable(label(window)));
  }

  // Saved as a five-field list, a book's addressee that has more than the five fields hold is
  // named with what was left off.
  void theFiveFieldListSavedFromABookSaysWhatItCannotHold() {
    ui::Form1 window;
    window.openFile(write(QStringLiteral("five.csv"), ownBook()));
    const QString target = folder_.filePath(QStringLiteral("five-out.csv"));
    chooseInNextDialog(window, target, QStringLiteral("五項目の住所録 (*.csv)"));
    child<QAction>(&window, "msaveas")->trigger();

    // The first joint name stays in the five-field row; the second is the part the label and
    // report must name as left off.
    QVERIFY(bytesOf(target).contains(cp932(U"山田　太郎,花子,100-0001,東京都千代田区千代田1-1,")));
    QVERIFY2(
        label(window).contains(QStringLiteral("「five-out.csv」を ")) &&
            label(window).contains(QStringLiteral("書き出せなかったもの:\n001 山田　太郎：")) &&
            label(window).contains(QStringLiteral("一郎")),
        qPrintable(
            label(window)));  // The whole of it, entry by entry, in a report beside the window.
    auto* report = window.findChild<QDialog*>(QStringLiteral("exportReport"));
    QVERIFY(report != nullptr);
    QVERIFY(report->isVisible());
    auto* notes = child<QListWidget>(report, "notes");
    QVERIFY(notes->count() >= 1);
    QVERIFY2(notes->item(0)->text().startsWith(QStringLiteral("001 山田　太郎：")),
             qPrintable(notes->item(0)->text()));
    report->close();

    // A list saved from a list holds all it had: no report.
    window.openFile(write(QStringLiteral("plain.csv"), cp932(U"h\r\n差出人,,,,\r\n一郎,,,,\r\n")));
    chooseInNextDialog(window, folder_.filePath(QStringLiteral("plain-out.csv")),
                       QStringLiteral("五項目の住所録 (*.csv)"));
    child<QAction>(&window, "msaveas")->trigger();
    // The earlier report still exists as a hidden child after being closed, so every report found
    // must be hidden.
    for (auto* shown : window.findChildren<QDialog*>(QStringLiteral("exportReport"))) {
      QVERIFY(!shown->isVisible());
    }
  }

  // The backup of the open book comes back on yes, naming both versions' times, and the list
  // and card show it; no leaves both as they are, and a book changed since it was opened stays.
  void theBackupIsRestoredFromTheMenu() {
    const QString book = write(QStringLiteral("restore.csv"), ownBook());
    // The backup differs from the book only in the surname, which lets the card show which one is
    // in use.
    const QByteArray earlier = QByteArray(ownBook()).replace("山田", "川口");
    const QString backup = write(QStringLiteral("restore.csv.bak"), earlier);
    auto stamp = [](const QString& path, const QDateTime& time) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      // A failure inside this lambda returns only from the lambda, not from the test.
      QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    };
    // The book is made newer than its backup, and the question must show both times.
    stamp(book, QDateTime(QDate(2026, 12, 13), QTime(10, 5)));
    stamp(backup, QDateTime(QDate(2026, 12, 12), QTime(21, 40)));
    ui::Form1 window;
    auto* restore = child<QAction>(&window, "mrestore");
    auto* fileMenu = child<QMenu>(&window, "mnopen");

    // Another program's book has no file of its own yet.
    window.openFile(write(QStringLiteral("phone.vcf"),
                          utf8("BEGIN:VCARD\r\nN:田中;一;;;\r\nADR:;;本町1-1;仙台市;宮城県;9800001;"
                               "\r\nEND:VCARD\r\n")));
    // The File menu's aboutToShow is what updates the restore action; a vCard has no book file of
    // its own, so there is no backup to offer.
    emit fileMenu->aboutToShow();
    QVERIFY(!restore->isEnabled());

    window.openFile(book);
    emit fileMenu->aboutToShow();
    QVERIFY(restore->isEnabled());
    QString asked;
    // Answering No must leave the book as it was.
    answerNextQuestion(window, QMessageBox::No, asked);
    restore->trigger();
    QCOMPARE(asked, QStringLiteral("住所録「restore.csv」（2026年12月13日 10:05）をバックアップ"
                                   "（2026年12月12日 21:40）に戻しますか？今の内容はバックアップ"
                                   "になります。"));
    QCOMPARE(bytesOf(book), ownBook());

    answerNextQuestion(window, QMessageBox::Yes, asked);
    restore->trigger();
    // Yes swaps the two: the book takes the backup's content and the backup takes the book's
    // former content.
    QCOMPARE(bytesOf(book), earlier);
    QCOMPARE(bytesOf(backup), ownBook());
    // The card is refreshed from the restored book without reopening it.
    QCOMPARE(cardName(window), QStringLiteral("川口　太郎"));
    QCOMPARE(label(window),
             QStringLiteral("「restore.csv」の今までの内容を「restore.csv.bak」に"
                            "して、2026年12月12日 21:40 のバックアップに戻しました"));

    // Written elsewhere since it was opened: the file is not put back.
    const QByteArray elsewhere = QByteArray(ownBook()).replace("山田", "森");
    // The book is written behind the window's back after it was read, so the window finds the file
    // changed and refuses.
    writeFileNow(book, elsewhere);
    answerNextQuestion(window, QMessageBox::Yes, asked);
    restore->trigger();
    QCOMPARE(bytesOf(book), elsewhere);
    QCOMPARE(bytesOf(backup), ownBook());
    QCOMPARE(label(window), QStringLiteral("「restore.csv」は読み込んだ後にほかで変更されている"
                                           "ため、バックアップに戻しませんでした"));
  }

  void saveAsSuggestsTheListsNameAddsCsvAndSaysWhere() {
    const QString source =
        write(QStringLiteral("family.vcf"), utf8("BEGIN:VCARD\r\nN:田中;一;;;\r\nADR:;;本町1-1;"
                                                 "仙台市;宮城県;9800001;\r\nEND:VCARD\r\n"));
    ui::Form1 window;
    window.openFile(source);
    QString suggested;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      // With no suffix typed, the window appends .csv and writes no file under the bare name.
      dialog->selectFile(folder_.filePath(QStringLiteral("kept")));  // no suffix typed
      QMetaObject::invokeMethod(dialog, "accept");
    });
    child<QAction>(&window, "msaveas")->trigger();

    // The offered name swaps the vCard's suffix for .csv.
    QCOMPARE(suggested, QStringLiteral("family.csv"));
    QVERIFY(QFile::exists(folder_.filePath(QStringLiteral("kept.csv"))));
    QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("kept"))));
    const QString message = child<QLabel>(&window, "Label4")->text();
    // The label gives the absolute folder the file went to.
    QCOMPARE(message, QStringLiteral("「kept.csv」を %1 に保存しました")
                          .arg(QDir(folder_.path()).absolutePath()));
  }
};

// QTEST_MAIN builds the application and runs the private slots in declaration order; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(AddressBooksTest)
#include "address_books_test.moc"
