#include "ui/book_editor.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "book/book_edit.h"
#include "book/book_file.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::bytesOf;
using pomeki::uitest::child;
using pomeki::uitest::writeFile;

namespace {

QWidget* focused() { return QApplication::focusWidget(); }

// Types as a user does: Latin letters and digits as keys, Japanese as an input method commits
// it, one character at a time.
void keyText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QInputMethodEvent event;
      event.setCommitString(QString(c));
      QApplication::sendEvent(widget, &event);
    }
  }
}

// Types into the field that has the keyboard, then leaves it with `key`.
void type(const QString& text, Qt::Key key = Qt::Key_Tab) {
  QWidget* field = focused();
  QVERIFY(field != nullptr);
  keyText(field, text);
  QTest::keyClick(field, key);
}

void tabs(int count) {
  for (int i = 0; i < count; ++i) QTest::keyClick(focused(), Qt::Key_Tab);
}

QString focusedName() { return focused() != nullptr ? focused()->objectName() : QString(); }

// The names the table shows, in its order.
QStringList shownNames(ui::BookEditor& editor) {
  auto* table = child<QTableView>(&editor, "bookTable");
  QStringList names;
  for (int row = 0; row < table->model()->rowCount(); ++row) {
    names << table->model()->index(row, 0).data().toString();
  }
  return names;
}

}  // namespace

// The address book editor, driven as a user drives it: the keyboard, the filters, undo, the
// save after typing stops, and printing.
class BookEditorTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString file(const QString& name) const { return folder_.filePath(name); }

  static ui::BookEditor& editorOf(ui::Form1& window) {
    ui::BookEditor* editor = window.bookEditor();
    if (editor == nullptr) qFatal("no editor");
    return *editor;
  }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath("config"));
    QCoreApplication::setOrganizationName(QStringLiteral("PomekiTest"));
  }
  // Each test starts from the editor's first size, columns and sort.
  void init() { QSettings().remove(QStringLiteral("bookEditor")); }

  void threeEntriesTypedFromNothingAreSavedAsTyped() {
    const QString path = file(QStringLiteral("new.csv"));
    const std::string target = path.toStdString();
    ui::Form1 window;
    window.setOpenBook(std::make_unique<card::OpenBook>(
        card::OpenBook{target, address::AddressBook{}, files::stampOf(target), target}));
    window.editBook();
    ui::BookEditor& editor = editorOf(window);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));

    struct Person {
      QString family, given, reading, joint, postcode, prefecture, city, street, group;
    };
    const Person people[] = {
        {"山田", "太郎", "やまだ", "花子", "100-0001", "東京都", "千代田区", "千代田1-1", "親戚"},
        {"鈴木", "一郎", "すずき", "", "530-0001", "大阪府", "大阪市北区", "梅田1-1", "友人"},
        {"佐藤", "次郎", "さとう", "", "060-0001", "北海道", "札幌市中央区", "北一条西2", "会社"},
    };
    for (const Person& p : people) {
      QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
      QCOMPARE(focusedName(), QStringLiteral("field_姓"));
      type(p.family);
      type(p.given, Qt::Key_Return);  // Enter goes on as Tab does
      QCOMPARE(focusedName(), QStringLiteral("field_姓よみ"));
      type(p.reading);
      tabs(1);  // 名よみ
      type(QStringLiteral("様"));
      tabs(1);  // 連名1姓
      type(p.joint);
      tabs(13);
      QCOMPARE(focusedName(), QStringLiteral("field_会社"));
      tabs(3);
      QCOMPARE(focusedName(), QStringLiteral("field_郵便番号"));
      type(p.postcode);
      type(p.prefecture);
      type(p.city);
      type(p.street);
      tabs(1);  // 建物
      type(p.group);
    }
    QVERIFY(editor.saveNow());
    QVERIFY(!editor.isWindowModified());

    const address::BookRead read = address::readBookFile(target);
    QVERIFY(read.ok());
    QCOMPARE(read.book.entries.size(), std::size_t{3});
    for (std::size_t i = 0; i < 3; ++i) {
      const address::BookEntry& e = read.book.entries[i];
      const Person& p = people[i];
      QCOMPARE(e.id, static_cast<long long>(i + 1));
      QCOMPARE(QString::fromStdString(e[address::Field::Family]), p.family);
      QCOMPARE(QString::fromStdString(e[address::Field::Given]), p.given);
      QCOMPARE(QString::fromStdString(e[address::Field::FamilyReading]), p.reading);
      QCOMPARE(QString::fromStdString(e[address::Field::Honorific]), QStringLiteral("様"));
      QCOMPARE(QString::fromStdString(e[address::jointGiven(0)]), p.joint);
      QCOMPARE(QString::fromStdString(e[address::Field::Postcode]), p.postcode);
      QCOMPARE(QString::fromStdString(e[address::Field::Street]), p.street);
      QCOMPARE(QString::fromStdString(e[address::Field::Groups]), p.group);
      QCOMPARE(e.fields, window.openBook()->book.entries[i].fields);
    }
    // The table sorts by reading, and the main window lists the book as saved.
    QCOMPARE(shownNames(editor), (QStringList{"佐藤　次郎", "鈴木　一郎", "山田　太郎"}));
    QCOMPARE(window.entryCount(), std::size_t{5});
  }

  void undoingEveryEditGivesBackTheFileAsItWas() {
    const QString path = file(QStringLiteral("undo.csv"));
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,名,姓よみ,敬称,郵便番号,都道府県,市区町村,番地,グループ,旧欄\r\n"
        "1,差出人,小松原,誠,こまつばら,,184-0013,東京都,小金井市,前原町3-12-7,,x\r\n"
        "2,宛先,山田,太郎,やまだ,様,100-0001,東京都,千代田区,千代田1-1,親戚,\r\n"
        "3,宛先,鈴木,花子,すずき,様,530-0001,大阪府,大阪市北区,梅田1-1,友人,y\r\n";
    writeFile(path, before);
    ui::Form1 window;
    window.openFile(path);  // a book of its own opens in the editor
    ui::BookEditor& editor = editorOf(window);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* table = child<QTableView>(&editor, "bookTable");
    auto field = [&](const char* name) {
      auto* found = editor.findChild<QLineEdit*>(QString::fromUtf8(name));
      if (found == nullptr) qFatal("no field %s", name);
      return found;
    };
    uitest::Answerer yes(QMessageBox::Yes);

    // Twenty edits of every kind, on several entries.
    for (int round = 0; round < 4; ++round) {
      table->setCurrentIndex(table->model()->index(round % 3, 0));
      keyText(field("field_メモ"), QStringLiteral("メモ%1").arg(round));  // 1
      QTest::keyClick(field("field_番地"), Qt::Key_End);
      keyText(field("field_番地"), QStringLiteral("-%1").arg(round));        // 2
      child<QCheckBox>(&editor, "mark0")->click();                           // 3
      QTest::keyClick(field("field_番地"), Qt::Key_D, Qt::ControlModifier);  // 4
      keyText(field("field_姓"), QStringLiteral("複"));                      // 5
    }
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Delete);  // answered yes
    QTRY_COMPARE(yes.asked.size(), 1);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QVERIFY(editor.undoStack()->count() >= 20);
    QVERIFY(editor.saveNow());
    QVERIFY(bytesOf(path) != before);

    for (int i = 0; i < 100 && editor.undoStack()->canUndo(); ++i) {
      QTest::keyClick(field("field_姓"), Qt::Key_Z, Qt::ControlModifier);
    }
    QVERIFY(!editor.undoStack()->canUndo());
    QVERIFY(editor.saveNow());
    QCOMPARE(bytesOf(path), before);
    // And everything again.
    QTest::keyClick(field("field_姓"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor.isWindowModified());
  }

  // A new or duplicated entry is then the one entry selected, whatever was selected before: a
  // print of the selection prints the card shown.
  void aNewOrDuplicatedEntryIsTheOnlyOneSelected() {
    const QString path = folder_.filePath(QStringLiteral("select.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,差出人,小松原,誠,184-0013,東京都,小金井市,前原町3-12-7\r\n"
              "2,宛先,山田,太郎,100-0001,東京都,千代田区,千代田1-1\r\n"
              "3,宛先,鈴木,花子,530-0001,大阪府,大阪市北区,梅田1-1\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* table = child<QTableView>(&editor, "bookTable");
    auto selectedRows = [&] {
      QList<int> rows;
      for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
        rows.append(index.row());
      }
      std::sort(rows.begin(), rows.end());
      return rows;
    };
    for (const Qt::Key key : {Qt::Key_D, Qt::Key_N}) {
      table->setFocus();
      table->selectionModel()->setCurrentIndex(
          table->model()->index(1, 0),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);  // as a click
      QCOMPARE(selectedRows(), QList<int>{1});
      const int before = table->model()->rowCount();
      QTest::keyClick(table, key, Qt::ControlModifier);
      QCOMPARE(table->model()->rowCount(), before + 1);
      QCOMPARE(selectedRows(), QList<int>{table->currentIndex().row()});
      QVERIFY(table->currentIndex().row() != 1);
    }
    QVERIFY(editor.saveNow());
    editor.close();
  }

  // A job of several cards from the editor says first how many go where, asked over the editor
  // so that the main window does not come in front of it; once the main window opens another
  // file the editor's print buttons are off, and say why.
  void aJobOfSeveralCardsSaysHowManyGoWhereFirst() {
    const QString path = folder_.filePath(QStringLiteral("count.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,差出人,小松原,誠,184-0013,東京都,小金井市,前原町3-12-7\r\n"
              "2,宛先,山田,太郎,100-0001,東京都,千代田区,千代田1-1\r\n"
              "3,宛先,鈴木,花子,530-0001,大阪府,大阪市北区,梅田1-1\r\n"
              "4,宛先,住所,なし,,,,\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    const QString pdf = folder_.filePath(QStringLiteral("count.pdf"));
    window.destination().pdfFile = pdf;
    {
      uitest::Answerer no(QMessageBox::No);
      child<QPushButton>(&editor, "printAll")->click();
      QCOMPARE(no.asked,
               QStringList{QStringLiteral("2枚を count.pdf に印刷します。よろしいですか？")});
      QCOMPARE(no.over, QList<QWidget*>{&editor});
    }
    QVERIFY(!QFileInfo::exists(pdf));
    {
      uitest::Answerer yes(QMessageBox::Yes);
      child<QPushButton>(&editor, "printAll")->click();
      QTRY_COMPARE(yes.asked.size(), 2);  // then whether to mark them sent
      QCOMPARE(yes.over, (QList<QWidget*>{&editor, &editor}));
    }
    QVERIFY(QFileInfo(pdf).size() > 0);

    window.openFile(uitest::exampleFile());
    for (const char* name : {"printSelected", "printShown", "printAll", "jobSender"}) {
      auto* control = child<QWidget>(&editor, name);
      QVERIFY2(!control->isEnabled(), name);
      QCOMPARE(
          control->toolTip(),
          QStringLiteral("メインウィンドウで別のファイルを開いたため、ここからは印刷できません"));
    }
    editor.close();
  }

  void thisYearsListShowsWhoGetsACardAndPrintingItMarksThemSent() {
    const int year = address::cardYearToday();
    const QString y = QString::number(year);
    const QString last = QString::number(year - 1);
    const QString path = file(QStringLiteral("marks.csv"));
    const QByteArray before =
        QStringLiteral(
            "\uFEFF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,%1送,%1受,%1喪中,%2戻\r\n"
            "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7,,,,\r\n"
            "2,,送済,太郎,100-0001,東京都,千代田区,千代田1-1,○,,,\r\n"
            "3,,受取,次郎,100-0002,東京都,千代田区,千代田2-2,,○,,\r\n"
            "4,,喪中,三郎,100-0003,東京都,千代田区,千代田3-3,,,祖父,\r\n"
            "5,,戻り,四郎,100-0004,東京都,千代田区,千代田4-4,,,,○\r\n"
            "6,,印無,五郎,100-0005,東京都,千代田区,千代田5-5,,,,\r\n")
            .arg(y, last)
            .toUtf8();
    writeFile(path, before);
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    child<QCheckBox>(&editor, "yearsListFilter")->setChecked(true);
    QCOMPARE(shownNames(editor), (QStringList{"印無　五郎", "受取　次郎"}));

    window.destination().pdfFile = file(QStringLiteral("marks.pdf"));
    uitest::Answerer yes(QMessageBox::Yes);
    child<QPushButton>(&editor, "printShown")->click();
    QTRY_COMPARE(yes.asked.size(), 2);
    QCOMPARE(yes.asked[0], QStringLiteral("2枚を marks.pdf に印刷します。よろしいですか？"));
    QCOMPARE(yes.asked[1],
             QStringLiteral("印刷した 2 件に %1送 の印を付けて住所録を保存しますか？").arg(y));
    QTRY_VERIFY(bytesOf(path) != before);
    QVERIFY(QFileInfo(file(QStringLiteral("marks.pdf"))).size() > 0);
    // The two got a 送 mark, and nothing else changed.
    QByteArray expected = before;
    expected.replace("6,,印無,五郎,100-0005,東京都,千代田区,千代田5-5,,,,",
                     "6,,印無,五郎,100-0005,東京都,千代田区,千代田5-5,○,,,");
    expected.replace("3,,受取,次郎,100-0002,東京都,千代田区,千代田2-2,,○,,",
                     "3,,受取,次郎,100-0002,東京都,千代田区,千代田2-2,○,○,,");
    QCOMPARE(bytesOf(path), expected);
    // The editor shows the marks, and this year's list is now empty.
    QTRY_COMPARE(shownNames(editor), QStringList());
  }

  // The program killed (SIGKILL) while the user types or a second after: the book on disk is
  // whole and holds everything typed up to a second before.
  void killedWhileTypingLosesNoMoreThanASecond_data() {
    QTest::addColumn<int>("killAfterMs");  // after the last keystroke; -1: in the middle of typing
    QTest::newRow("a second after the last keystroke") << 1000;
    QTest::newRow("while typing") << -1;
  }
  void killedWhileTypingLosesNoMoreThanASecond() {
    QFETCH(int, killAfterMs);
    const QString path = file(QStringLiteral("killed.csv"));
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
        "1,,山,太郎,100-0001,東京都,千代田区,千代田1-1\r\n";
    writeFile(path, before);
    QFile::remove(path + QStringLiteral(".bak"));
    const QString typed = QStringLiteral("田中本山川村木下林森池田原野上小大西東北南");

    QProcess driver;
    driver.start(QStringLiteral(BOOK_EDITOR_DRIVER),
                 {path, typed, QString::number(killAfterMs < 0 ? 100 : 30)});
    QVERIFY(driver.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> typedAt;  // when each character was typed, by this clock
    bool done = false;
    while (!done && driver.state() == QProcess::Running) {
      if (!driver.canReadLine()) {
        driver.waitForReadyRead(100);
        continue;
      }
      const QByteArray line = driver.readLine().trimmed();
      if (line.startsWith("typed ")) typedAt.push_back(clock.elapsed());
      done = line == "done";
      // In the middle: killed after two thirds of the characters.
      if (killAfterMs < 0 && typedAt.size() == std::size_t(typed.size() * 2 / 3)) break;
    }
    QCOMPARE(driver.state(), QProcess::Running);
    if (killAfterMs > 0) QTest::qWait(killAfterMs);
    const qint64 killedAt = clock.elapsed();
    driver.kill();  // SIGKILL
    QVERIFY(driver.waitForFinished());

    const address::BookRead read = address::readBookFile(path.toStdString());
    QVERIFY(read.ok());
    QCOMPARE(read.book.entries.size(), std::size_t{1});
    const QString family = QString::fromStdString(read.book.entries[0][address::Field::Family]);
    std::size_t atLeast = 0;
    while (atLeast < typedAt.size() && typedAt[atLeast] <= killedAt - 1000) ++atLeast;
    QVERIFY2(family.startsWith(QStringLiteral("山") + typed.left(qsizetype(atLeast))),
             qPrintable(family));
    QVERIFY(typed.startsWith(family.mid(1)));
    if (killAfterMs > 0) QCOMPARE(family, QStringLiteral("山") + typed);
    // Nothing half written is left beside it.
    const QStringList beside =
        QDir(folder_.path()).entryList({QStringLiteral("*killed*")}, QDir::Files | QDir::Hidden);
    for (const QString& name : beside) {
      QVERIFY2(name == QStringLiteral("killed.csv") || name == QStringLiteral("killed.csv.bak"),
               qPrintable(name));
    }
  }

  // A book with two senders: each addressee chooses its own, and its card shows that one.
  void theSenderChosenInTheFormIsTheCardsSender() {
    const QString path = file(QStringLiteral("senders.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,差出人番号\r\n"
              "1,差出人,小松原,誠,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
              "7,差出人,大河内,事務所,150-0001,東京都,渋谷区,神宮前1-1,\r\n"
              "9,,山田,太郎,100-0001,東京都,千代田区,千代田1-1,\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    QCOMPARE(editor.currentPlace(), 2LL);  // the addressee is shown first
    auto drawnText = [&] {
      QString text;
      for (const auto& glyph : child<ui::PreviewPanel>(&editor, "bookPreview")->drawn().glyphs()) {
        text += QString::fromStdU32String(glyph.text);
      }
      return text;
    };
    QVERIFY(drawnText().contains(QStringLiteral("小松原")));
    auto* sender = editor.findChild<QComboBox*>(QStringLiteral("field_差出人番号"));
    QVERIFY(sender != nullptr);
    QCOMPARE(sender->count(), 3);  // the first sender, and each by its number
    sender->setFocus();
    QTest::keyClick(sender, Qt::Key_End);
    QCOMPARE(window.openBook()->book.entries[2][address::Field::Sender], std::string("7"));
    QVERIFY2(drawnText().contains(QStringLiteral("事務所")), qPrintable(drawnText()));
    QVERIFY(!drawnText().contains(QStringLiteral("小松原")));
    QVERIFY(editor.saveNow());
    QVERIFY(QString::fromUtf8(bytesOf(path))
                .contains(QStringLiteral("9,,山田,太郎,100-0001,東京都,千代田区,千代田1-1,7")));
  }

  // The editor's preview is the card as it prints: the entry's own joint names and company, set
  // exactly as the main window's preview sets them.
  void thePreviewSetsTheEntryAsTheMainWindowDoes() {
    const QString path = file(QStringLiteral("family.csv"));
    writeFile(
        path,
        "\xEF\xBB\xBF番号,区分,姓,名,連名1名,連名2名,会社,部署,郵便番号,都道府県,市区町村,番地\r\n"
        "1,差出人,小松原,誠,,,,,184-0013,東京都,小金井市,前原町3-12-7\r\n"
        "2,,山田,太郎,花子,一郎,山田商店,営業部,100-0001,東京都,千代田区,千代田1-1\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    QCOMPARE(editor.currentPlace(), 1LL);
    std::vector<std::u32string> editorTexts;
    QStringList shown;
    for (const auto& glyph : child<ui::PreviewPanel>(&editor, "bookPreview")->drawn().glyphs()) {
      editorTexts.push_back(glyph.text);
      shown << QString::fromStdU32String(glyph.text);
    }
    std::vector<std::u32string> windowTexts;
    for (const auto& glyph : child<ui::PreviewPanel>(&window, "Picture1")->drawn().glyphs()) {
      windowTexts.push_back(glyph.text);
    }
    const QString all = shown.join(QString());
    for (const QString& part : {QStringLiteral("花子"), QStringLiteral("一郎"),
                                QStringLiteral("山田商店"), QStringLiteral("営業部")}) {
      QVERIFY2(all.contains(part), qPrintable(all));
    }
    // The family name is written once, for the three.
    QCOMPARE(all.count(QStringLiteral("山田")), 2);
    QCOMPARE(editorTexts, windowTexts);
  }

  // The editor's preview shows the whole panel (4000 × 5880 twips) as large as it fits: a frame
  // drawn a tenth of the panel in lands a tenth of the card's width and height in, its whole
  // height shown, centred across when the preview is wider than the card and from the top when
  // it is taller.
  void thePreviewFitsTheCardToItsSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("smallest") << QSize(200, 295) << QRect(QPoint(20, 29), QPoint(180, 264));
    QTest::newRow("first size") << QSize(400, 590) << QRect(QPoint(40, 58), QPoint(360, 529));
    QTest::newRow("wider") << QSize(800, 590) << QRect(QPoint(239, 59), QPoint(560, 531));
    QTest::newRow("taller") << QSize(400, 1000) << QRect(QPoint(40, 58), QPoint(360, 529));
  }

  void thePreviewFitsTheCardToItsSize() {
    QFETCH(QSize, size);
    QFETCH(QRect, frame);
    const QString path = file(QStringLiteral("fit.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,,上田,三,060-0042,北海道,札幌市中央区,大通西8-2\r\n");
    ui::Form1 window;
    window.openFile(path);
    auto* preview = child<ui::PreviewPanel>(&editorOf(window), "bookPreview");
    QVERIFY(preview->drawn().drawsAnything());  // the entry's card
    preview->Cls();
    constexpr layout::Rgb kBlack{0, 0, 0};
    preview->Line(400, 588, 3600, 588, kBlack);
    preview->Line(3600, 588, 3600, 5292, kBlack);
    preview->Line(3600, 5292, 400, 5292, kBlack);
    preview->Line(400, 5292, 400, 588, kBlack);
    preview->resize(size);
    QCOMPARE(preview->size(), size);
    const QImage image = preview->grab().toImage();
    const QRect ink = uitest::inkBox(image, image.rect());
    const QString shown = QStringLiteral("ink from (%1, %2) to (%3, %4)")
                              .arg(ink.left())
                              .arg(ink.top())
                              .arg(ink.right())
                              .arg(ink.bottom());
    for (const auto& [got, wanted] :
         {std::pair{ink.left(), frame.left()}, std::pair{ink.top(), frame.top()},
          std::pair{ink.right(), frame.right()}, std::pair{ink.bottom(), frame.bottom()}}) {
      QVERIFY2(std::abs(got - wanted) <= 1, qPrintable(shown));
    }
  }

  // The preview is only to look at: a click on it leaves the keyboard in the table.
  void aClickOnThePreviewLeavesTheKeyboardInTheTable() {
    const QString path = file(QStringLiteral("click.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,,上田,三,060-0042,北海道,札幌市中央区,大通西8-2\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    auto* table = child<QTableView>(&editor, "bookTable");
    table->setFocus();
    QCOMPARE(focused(), table);
    QTest::mouseClick(child<ui::PreviewPanel>(&editor, "bookPreview"), Qt::LeftButton);
    QCOMPARE(focused(), table);
    editor.close();
  }

  // At its first size the form shows whole beside the table and the preview: no field, problem
  // or postcode offer is cut off, and it does not scroll sideways.
  void theFormShowsWholeAtFirst() {
    QSettings().remove(QStringLiteral("bookEditor"));
    const QString path = file(QStringLiteral("whole.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,,上田,三,,北海道,札幌市中央区,大通西8-2\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto* scroll = qobject_cast<QScrollArea*>(
        child<QWidget>(&editor, "bookForm")->parentWidget()->parentWidget());
    QVERIFY(scroll != nullptr);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(child<QPushButton>(&editor, "postcodeOffer")->isVisible());
    editor.close();
  }

  // A postcode typed in full fills the address parts left empty, never one the user typed, in
  // one step of undo; an address without a postcode is offered its own.
  void aPostcodeFillsTheEmptyAddressPartsAndAnAddressIsOfferedItsPostcode() {
    const QString path = file(QStringLiteral("postcodes.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,建物\r\n"
              "1,,青木,一,,,,\r\n"
              "2,,石井,二,,東京都,港区,\r\n"
              "3,,上田,三,,北海道,札幌市中央区,大通西8-2\r\n"
              "4,,遠藤,四,,東京都,千代田区,千代田1-1\r\n"
              "5,,太田,五,,,,\r\n"
              "6,,川村,六,105-6011,東京都,港区,虎ノ門4-3-1,城山トラストタワー11階\r\n"
              "7,,木村,七,001-0930,北海道,札幌市北区,新川五条3-1,メゾン新川101\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    auto* table = child<QTableView>(&editor, "bookTable");
    auto show = [&](const QString& name) {
      for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 0).data().toString().startsWith(name)) {
          table->setCurrentIndex(table->model()->index(row, 0));
        }
      }
    };
    auto field = [&](const char* name) {
      auto* edit = editor.findChild<QLineEdit*>(QStringLiteral("field_") + QString::fromUtf8(name));
      if (edit == nullptr) qFatal("no field %s", name);
      return edit;
    };
    const std::vector<address::BookEntry>& entries = window.openBook()->book.entries;
    // The menu the next click opens: what it offers, and the choice made in it.
    auto pick = [&](QStringList& offered, const QString& choice) {
      offered.clear();
      QTimer::singleShot(0, &editor, [&offered, choice] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
          offered << action->text();
          if (action->text() == choice) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
      });
    };
    auto typePostcode = [&](const QString& code) {
      QLineEdit* postcode = field("郵便番号");
      postcode->setFocus();
      keyText(postcode, code);
    };

    show(QStringLiteral("青木"));
    const int steps = editor.undoStack()->count();
    typePostcode(QStringLiteral("100-0001"));
    QCOMPARE(entries[0][address::Field::Prefecture], std::string("東京都"));
    QCOMPARE(entries[0][address::Field::City], std::string("千代田区"));
    QCOMPARE(entries[0][address::Field::Street], std::string("千代田"));
    QCOMPARE(field("番地")->text(), QStringLiteral("千代田"));
    editor.undoStack()->undo();  // the three parts at once
    QCOMPARE(entries[0][address::Field::Prefecture], std::string());
    QCOMPARE(entries[0][address::Field::Street], std::string());
    QCOMPARE(entries[0][address::Field::Postcode], std::string("100-0001"));
    QVERIFY(editor.undoStack()->count() > steps);

    show(QStringLiteral("石井"));
    typePostcode(QStringLiteral("1000001"));
    QCOMPARE(entries[1][address::Field::City], std::string("港区"));  // typed: kept
    QCOMPARE(entries[1][address::Field::Street], std::string("千代田"));

    // A town split by its numbers: the user chooses among its postcodes.
    show(QStringLiteral("上田"));
    auto* offer = child<QPushButton>(&editor, "postcodeOffer");
    QVERIFY(offer->isVisibleTo(&editor));
    QCOMPARE(offer->text(), QStringLiteral("〒 2 件から選ぶ"));
    QStringList offered;
    pick(offered, QStringLiteral("064-0820"));
    offer->click();
    QCOMPARE(offered, (QStringList{QStringLiteral("060-0042"), QStringLiteral("064-0820")}));
    QCOMPARE(entries[2][address::Field::Postcode], std::string("064-0820"));
    QCOMPARE(field("郵便番号")->text(), QStringLiteral("064-0820"));
    QVERIFY(!offer->isVisibleTo(&editor));
    show(QStringLiteral("遠藤"));
    QCOMPARE(offer->text(), QStringLiteral("〒100-0001 を入れる"));

    // One postcode for several towns: each is offered.
    show(QStringLiteral("太田"));
    pick(offered, QStringLiteral("秋田県潟上市天王長沼"));
    typePostcode(QStringLiteral("010-0101"));
    QCOMPARE(offered.size(), 5);
    QVERIFY2(offered.contains(QStringLiteral("秋田県潟上市天王追分西")),
             qPrintable(offered.join(' ')));
    QCOMPARE(entries[4][address::Field::Street], std::string("天王長沼"));
    // The postcode is checked against the entry's own address parts, building and all.
    auto* problem = child<QLabel>(&editor, "cardProblem");
    show(QStringLiteral("川村"));
    QTRY_VERIFY2(!problem->text().contains(QStringLiteral("郵便番号")),
                 qPrintable(problem->text()));
    show(QStringLiteral("木村"));
    QTRY_COMPARE(problem->text(),
                 QStringLiteral("郵便番号 001-0930 は北海道札幌市北区新川の番号で、住所（北海道札幌"
                                "市北区新川五条…）と合いません。住所からは 001-0925"));
    // The data the checks use is named by its date, in Japanese and without the table's path.
    const QString postalData = child<QLabel>(&editor, "postalData")->text();
    QVERIFY2(
        QRegularExpression(QStringLiteral("^郵便番号のデータ: [0-9]{4}年[0-9]{1,2}月[0-9]{1,2}日$"))
            .match(postalData)
            .hasMatch(),
        qPrintable(postalData));
  }

  // A job CUPS gives up on names the entries it was to print, and prints them again on a click;
  // a job may have one sender for all its cards.
  void theEntriesOfAFailedJobAreListedAndPrintAgain() {
    const QString path = file(QStringLiteral("failing.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地\r\n"
              "1,差出人,小松原,誠,184-0013,東京都,小金井市,前原町3-12-7\r\n"
              "5,差出人,別府,商店,150-0001,東京都,渋谷区,神宮前1-1\r\n"
              "7,,山田,太郎,100-0001,東京都,千代田区,千代田1-1\r\n"
              "8,,鈴木,花子,530-0001,大阪府,大阪市北区,梅田1-1\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    window.destination().queue = QStringLiteral("PomekiFails");
    uitest::Answerer yes(QMessageBox::Yes);

    child<QPushButton>(&editor, "printAll")->click();

    auto* notPrinted = child<QLabel>(&editor, "notPrinted");
    QTRY_VERIFY_WITH_TIMEOUT(notPrinted->isVisibleTo(&editor), 30000);
    QVERIFY2(notPrinted->text().contains(QStringLiteral("（2 件）")) &&
                 notPrinted->text().contains(QStringLiteral("山田　太郎")) &&
                 notPrinted->text().contains(QStringLiteral("鈴木　花子")),
             qPrintable(notPrinted->text()));

    const QString pdf = file(QStringLiteral("again.pdf"));
    window.destination().queue.clear();
    window.destination().pdfFile = pdf;
    auto* sender = child<QComboBox>(&editor, "jobSender");
    sender->setCurrentIndex(sender->findData(QStringLiteral("5")));
    QVERIFY(sender->currentIndex() > 0);
    child<QPushButton>(&editor, "reprint")->click();

    QVERIFY(!notPrinted->isVisibleTo(&editor));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    const QString printed =
        QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char('\n'));
    QVERIFY2(printed.contains(QStringLiteral("山田")) && printed.contains(QStringLiteral("鈴木")),
             qPrintable(printed));
    // Both cards are from the job's sender, not the book's first.
    QCOMPARE(printed.count(QStringLiteral("別府")), 2);
    QVERIFY(!printed.contains(QStringLiteral("小松原")));
  }

  // A save that fails says why and keeps every change; closing then asks, and No keeps the window.
  void aFailedSaveKeepsTheChangesAndClosingAsks() {
    const std::string target = "/nonexistent-pomeki-folder/book.csv";
    ui::Form1 window;
    address::AddressBook book = address::AddressBook::withAllColumns();
    book.entries.push_back(address::newAddressee(book));
    window.setOpenBook(std::make_unique<card::OpenBook>(
        card::OpenBook{target, book, files::stampOf(target), target}));
    window.editBook();
    ui::BookEditor& editor = editorOf(window);
    keyText(editor.findChild<QLineEdit*>(QStringLiteral("field_姓")), QStringLiteral("山田"));
    QVERIFY(!editor.saveNow());
    QVERIFY(editor.isWindowModified());
    QVERIFY(child<QLabel>(&editor, "bookStatus")
                ->text()
                .startsWith(QStringLiteral("「book.csv」を保存できませんでした（")));
    QCOMPARE(window.openBook()->book.entries[0][address::Field::Family], std::string("山田"));
    {
      uitest::Answerer no(QMessageBox::No);
      QVERIFY(!editor.close());
      QCOMPARE(no.asked.size(), 1);
    }
    QVERIFY(editor.isVisible());
    uitest::Answerer yes(QMessageBox::Yes);
    QVERIFY(editor.close());
  }

  // Every way out of the program asks about editor changes that are not on disk, with the
  // reason; No keeps the program, the editor and the changes, Yes lets the program end.
  void everyWayOutAsksAboutChangesNotOnDisk_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("fault");
    QTest::newRow("the menu's exit, a failed save") << "menu"
                                                    << "no folder";
    QTest::newRow("closing the window, a failed save") << "close"
                                                       << "no folder";
    QTest::newRow("the menu's exit, a book changed on disk kept") << "menu"
                                                                  << "changed";
    QTest::newRow("the menu's exit, a failed save in an editor left on the book opened before")
        << "menu"
        << "other book opened";
  }

  void everyWayOutAsksAboutChangesNotOnDisk() {
    QFETCH(QString, way);
    QFETCH(QString, fault);
    const bool changed = fault == QStringLiteral("changed");
    const QString path = changed ? file(QStringLiteral("way-out.csv"))
                                 : QStringLiteral("/nonexistent-pomeki-folder/book.csv");
    const QByteArray onDisk = "\xEF\xBB\xBF番号,区分,姓,名,郵便番号\r\n1,,青木,一,100-0001\r\n";
    if (changed) writeFile(path, onDisk);
    ui::Form1 window;
    address::AddressBook book = address::AddressBook::withAllColumns();
    book.entries.push_back(address::newAddressee(book));
    window.setOpenBook(std::make_unique<card::OpenBook>(card::OpenBook{
        path.toStdString(), book, files::stampOf(path.toStdString()), path.toStdString()}));
    window.show();
    window.editBook();
    QPointer<ui::BookEditor> editor = &editorOf(window);
    keyText(editor->findChild<QLineEdit*>(QStringLiteral("field_姓")), QStringLiteral("山田"));
    if (changed) {
      // Another program writes the book; the user keeps it rather than write over it.
      writeFile(path, onDisk + "2,,石井,二,100-0001\r\n");
      uitest::Answerer no(QMessageBox::No);
      QVERIFY(!editor->saveNow());
    }
    if (fault == QStringLiteral("other book opened")) {
      uitest::Answerer no(QMessageBox::No);
      window.openFile(uitest::exampleFile());
      QVERIFY(window.bookEditor() != editor.data());
    }
    QVERIFY(editor->isWindowModified());
    auto leave = [&] {
      if (way == QStringLiteral("menu")) {
        child<QAction>(&window, "men")->trigger();
      } else {
        window.close();
      }
    };
    {
      uitest::Answerer no(QMessageBox::No);
      leave();
      QVERIFY(!no.asked.isEmpty());
      // The question names the book and why its changes are not on disk.
      const QString named = QFileInfo(path).fileName();
      QVERIFY2(no.asked.last().contains(QStringLiteral("保存していない変更を捨てて閉じますか")) &&
                   no.asked.last().contains(named),
               qPrintable(no.asked.join(QStringLiteral("\n---\n"))));
    }
    QVERIFY(window.isVisible());
    QVERIFY(editor != nullptr && editor->isVisible() && editor->isWindowModified());
    if (changed) QCOMPARE(bytesOf(path), onDisk + "2,,石井,二,100-0001\r\n");
    uitest::Answerer yes(QMessageBox::Yes);
    if (way == QStringLiteral("menu")) {
      // The program's own loop, which the exit ends.
      QTimer::singleShot(0, &window, leave);
      QTimer failSafe;
      failSafe.setSingleShot(true);
      QObject::connect(&failSafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
      failSafe.start(10000);
      QCOMPARE(QCoreApplication::exec(), 0);
    } else {
      leave();
    }
    QVERIFY(!window.isVisible());
  }

  // A backup that cannot be made is asked about by its own name before the book is saved
  // without it: No keeps the file and the changes, Yes saves the book alone. What stands in the
  // backup's place is left as it is either way.
  void aBackupThatCannotBeMadeIsAskedAbout_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("question");
    QTest::newRow("a link to another file")
        << false
        << QStringLiteral(
               "「linked.csv.bak」にバックアップを作れません（シンボリックリンクです）。"
               "バックアップなしで保存しますか？");
    QTest::newRow("a folder") << true
                              << QStringLiteral(
                                     "「linked.csv.bak」にバックアップを作れません（フォ"
                                     "ルダです）。バックアップなしで保存しますか？");
  }

  void aBackupThatCannotBeMadeIsAskedAbout() {
    QFETCH(bool, folder);
    QFETCH(QString, question);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("linked.csv"));
    const QString backup = path + QStringLiteral(".bak");
    const QString notes = here.filePath(QStringLiteral("notes.txt"));
    const QByteArray before =
        "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
        "1,宛先,山田,100-0001,東京都,千代田1-1\r\n";
    writeFile(path, before);
    writeFile(notes, "someone's notes");
    QVERIFY(folder ? QDir().mkdir(backup) : QFile::link(notes, backup));
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    keyText(editor.findChild<QLineEdit*>(QStringLiteral("field_番地")), QStringLiteral("-2"));
    // Enter takes the default answer, which is No.
    QStringList asked;
    QTimer::singleShot(10, &editor, [&asked] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked << box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!editor.saveNow());
    QCOMPARE(asked, QStringList{question});
    QCOMPARE(bytesOf(path), before);
    QVERIFY(editor.isWindowModified());
    QCOMPARE(
        child<QLabel>(&editor, "bookStatus")->text(),
        QStringLiteral("「linked.csv.bak」にバックアップを作れないため、保存しませんでした（") +
            (folder ? QStringLiteral("フォルダです）")
                    : QStringLiteral("シンボリックリンクです）")));
    {
      uitest::Answerer yes(QMessageBox::Yes);
      QVERIFY(editor.saveNow());
      QCOMPARE(yes.asked, QStringList{question});
    }
    QVERIFY(bytesOf(path).contains("千代田1-1-2"));
    QCOMPARE(bytesOf(notes), QByteArray("someone's notes"));
    QCOMPARE(QFileInfo(backup).isDir(), folder);
    if (!folder) QCOMPARE(QFile::symLinkTarget(backup), notes);
  }

  // Another program's rewrite of the same size, its modification time put back, is not written
  // over unasked; a book only touched is saved without a question.
  void aRewriteByAnotherProgramIsAskedAboutATouchIsNot_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("asked");
    QTest::newRow("rewritten, its time put back")
        << QStringLiteral(
               "cp -p \"$1\" \"$1.was\" && sed -i 's/山田/川田/' \"$1\" && "
               "touch -r \"$1.was\" \"$1\" && rm \"$1.was\"")
        << true;
    QTest::newRow("touched") << QStringLiteral("touch \"$1\"") << false;
  }

  void aRewriteByAnotherProgramIsAskedAboutATouchIsNot() {
    QFETCH(QString, script);
    QFETCH(bool, asked);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("shared.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,郵便番号,都道府県,番地\r\n"
              "1,宛先,山田,100-0001,東京都,千代田1-1\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    keyText(editor.findChild<QLineEdit*>(QStringLiteral("field_番地")), QStringLiteral("-2"));
    const QDateTime modified = QFileInfo(path).lastModified();
    const QByteArray before = bytesOf(path);
    QCOMPARE(QProcess::execute(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), script, QStringLiteral("sh"), path}),
             0);
    QCOMPARE(bytesOf(path).size(), before.size());
    if (asked) QCOMPARE(QFileInfo(path).lastModified(), modified);

    uitest::Answerer no(QMessageBox::No);
    QCOMPARE(editor.saveNow(), !asked);

    if (asked) {
      QCOMPARE(no.asked,
               QStringList{QStringLiteral(
                   "「shared.csv」は読み込んだ後にほかで変更されています。上書きしますか？")});
      QVERIFY(bytesOf(path).contains("川田"));
      QVERIFY(!bytesOf(path).contains("千代田1-1-2"));
    } else {
      QVERIFY(no.asked.isEmpty());
      QVERIFY(bytesOf(path).contains("千代田1-1-2"));
    }
  }

  // The window's size, its columns and its sort come back the next time it opens.
  void theSortAndSizeAreRemembered() {
    const QString path = file(QStringLiteral("remembered.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,姓よみ,郵便番号,都道府県\r\n"
              "1,,山田,太郎,やまだ,100-0001,東京都\r\n"
              "2,,鈴木,花子,すずき,530-0001,大阪府\r\n");
    ui::Form1 window;
    window.openFile(path);
    {
      ui::BookEditor& editor = editorOf(window);
      child<QTableView>(&editor, "bookTable")->sortByColumn(2, Qt::DescendingOrder);
      editor.resize(900, 600);
      QCOMPARE(shownNames(editor), (QStringList{"鈴木　花子", "山田　太郎"}));
      QVERIFY(editor.close());
    }
    QTRY_VERIFY(window.bookEditor() == nullptr);
    window.editBook();
    ui::BookEditor& again = editorOf(window);
    QCOMPARE(again.size(), QSize(900, 600));
    auto* header = child<QTableView>(&again, "bookTable")->horizontalHeader();
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(shownNames(again), (QStringList{"鈴木　花子", "山田　太郎"}));
  }

  // What the card would quietly get wrong is a problem: a 差出人番号 of no sender (the card would
  // be from the first sender), a 区分 of a typo (a sender made an addressee) and a name of an
  // ideographic space only (a card without a name).
  void theProblemsFilterListsWhatTheCardWouldGetWrongQuietly() {
    const QString path = file(QStringLiteral("quiet.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,郵便番号,都道府県,市区町村,番地,差出人番号\r\n"
              "1,差出人,差出,花子,184-0013,東京都,小金井市,前原町3-12-7,\r\n"
              "2,,山田,太郎,100-0001,東京都,千代田区,千代田1-1,1\r\n"
              "3,,鈴木,一郎,100-0001,東京都,千代田区,千代田1-2,2\r\n"
              "4,差出し人,佐藤,次郎,100-0001,東京都,千代田区,千代田1-3,\r\n"
              "5,,　,,100-0001,東京都,千代田区,千代田1-4,\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);

    child<QCheckBox>(&editor, "problemsFilter")->setChecked(true);

    QCOMPARE(shownNames(editor).size(), 3);
    QVERIFY(!shownNames(editor).contains(QStringLiteral("山田　太郎")));
    auto* table = child<QTableView>(&editor, "bookTable");
    for (int row = 0; row < 3; ++row) {
      table->setCurrentIndex(table->model()->index(row, 0));
      const QString name = table->model()->index(row, 0).data().toString();
      if (name == QStringLiteral("鈴木　一郎")) {
        auto* senderProblem = child<QLabel>(&editor, "problem33");
        QVERIFY(senderProblem->isVisibleTo(&editor));
        QCOMPARE(senderProblem->text(), QStringLiteral("差出人番号 2 の差出人がありません"));
      } else if (name == QStringLiteral("佐藤　次郎")) {
        auto* roleProblem = child<QLabel>(&editor, "problem1");
        QVERIFY(roleProblem->isVisibleTo(&editor));
        QVERIFY(roleProblem->text().contains(QStringLiteral("区分「差出し人」は分かりません")));
      } else {
        QVERIFY(child<QLabel>(&editor, "problem2")->isVisibleTo(&editor));
      }
    }
  }

  void searchAndProblemsFilterAsTheUserTypes() {
    const QString path = file(QStringLiteral("search.csv"));
    writeFile(path,
              "\xEF\xBB\xBF番号,区分,姓,名,姓よみ,郵便番号,都道府県,市区町村,番地,メモ\r\n"
              "1,,山田,太郎,やまだ,100-0001,東京都,千代田区,千代田1-1,\r\n"
              "2,,鈴木,花子,すずき,53-0001,大阪府,大阪市北区,梅田1-1,同窓会\r\n"
              "3,,佐藤,次郎,さとう,060-0001,,,,\r\n");
    ui::Form1 window;
    window.openFile(path);
    ui::BookEditor& editor = editorOf(window);
    auto* search = child<QLineEdit>(&editor, "bookSearch");
    keyText(search, QStringLiteral("大阪"));
    QCOMPARE(shownNames(editor), QStringList{"鈴木　花子"});
    search->clear();
    keyText(search, QStringLiteral("同窓"));
    QCOMPARE(shownNames(editor), QStringList{"鈴木　花子"});
    search->clear();
    keyText(search, QStringLiteral("やま"));
    QCOMPARE(shownNames(editor), QStringList{"山田　太郎"});
    search->clear();
    child<QCheckBox>(&editor, "problemsFilter")->setChecked(true);
    QCOMPARE(shownNames(editor), (QStringList{"佐藤　次郎", "鈴木　花子"}));
    // The problem stands beside its field.
    auto* table = child<QTableView>(&editor, "bookTable");
    table->setCurrentIndex(table->model()->index(1, 0));
    auto* postcodeProblem = child<QLabel>(&editor, "problem26");
    QVERIFY(postcodeProblem->isVisibleTo(&editor));
    QVERIFY(postcodeProblem->text().contains(QStringLiteral("郵便番号")));
  }
};

QTEST_MAIN(BookEditorTest)
#include "book_editor_test.moc"
