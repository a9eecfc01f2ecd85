/*
 * Drives the main window with Qt Test, each test slot getting a fresh window from init and losing
 * it in cleanup, all inside one temporary folder that initTestCase makes current. Controls are
 * reached by object name through child, which aborts the whole run when a name is missing.
 * whenDialogShows queues its handler before the click that opens a modal dialog, so the handler
 * runs inside that dialog's own event loop. The checks cover layout in twips, focus order, the
 * wakuchosei.txt settings file, the message label, and the preview as recorded glyphs (millimetres
 * times 40) and as rendered pixels (40/15 per millimetre).
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "layout/recording_surface.h"
#include "paint/fonts.h"
#include "paint/qt_text.h"
#include "ui/font_select_dialog.h"
#include "ui/main_window.h"
#include "ui/message_label.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

// Files in the shared current folder outlive a test, so init deletes wakuchosei.txt before each
// new window exists; nothing else is reset between slots.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Lives for the whole run; relative paths such as wakuchosei.txt resolve inside it once
  // initTestCase has made it current.
  QTemporaryDir folder_;
  // Held by pointer so that init and cleanup can build and destroy a window around every slot.
  std::unique_ptr<ui::Form1> window_;

  ui::Form1& window() { return *window_; }
  // Each accessor looks the control up again on every call, so it always refers to the current
  // test's window.
  ui::PreviewPanel* picture() { return child<ui::PreviewPanel>(window_.get(), "Picture1"); }
  QLineEdit* textBox(const char* name) { return child<QLineEdit>(window_.get(), name); }
  QPushButton* button(const char* name) { return child<QPushButton>(window_.get(), name); }
  QRadioButton* optionButton(const char* name) { return child<QRadioButton>(window_.get(), name); }
  QComboBox* combo() { return child<QComboBox>(window_.get(), "Combo1"); }
  QString message() { return child<QLabel>(window_.get(), "Label4")->text(); }
  std::vector<layout::RecordingSurface::Glyph> previewGlyphs() {
    return picture()->drawn().glyphs();
  }

  // Types each character as a key press and release, like a keyboard with an input method.
  static void typeText(QWidget* widget, const QString& text) {
    // Iterates UTF-16 code units, so each QChar becomes one press and release; Qt::Key_unknown
    // leaves only the text for the widget to act on.
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // Runs a modal dialog's handling as soon as the dialog is shown.
  template <typename Dialog, typename F>
  void whenDialogShows(F handle) {
    // A zero-delay timer fires only once an event loop runs, which here is the modal dialog's own
    // loop started by the caller's next trigger or click; `this` as context drops the call if the
    // test object is gone.
    QTimer::singleShot(0, this, [handle] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<Dialog*>(widget);
            dialog != nullptr && dialog->isVisible()) {
          // Only the first visible top-level widget of the requested type is handled.
          handle(dialog);
          return;
        }
      }
      // Aborts rather than failing one check, since the dialog that should have shown would
      // otherwise leave the run waiting.
      qFatal("the dialog did not show");
    });
  }

 private slots:
  // Everything later depends on the temporary folder being current, so a false here fails the
  // whole case.
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  void init() {
    // Without the file, the window built next finds no saved settings when it is first activated.
    QFile::remove(QStringLiteral("wakuchosei.txt"));
    window_ = std::make_unique<ui::Form1>();
  }

  // Destroys the window before the next init replaces it, so no two test windows exist at once.
  void cleanup() { window_.reset(); }

  void captionAndClientArea() {
    QCOMPARE(window().windowTitle(), QStringLiteral("Pomeki  年賀状宛名印刷ソフト\u3000ver 0.9"));
    // 7125 / 15 = 475 and 6765 / 15 = 451, at 15 twips per pixel.
    QCOMPARE(window().centralWidget()->size(), QSize(475, 451));  // 7125 x 6765 twips
    QVERIFY(!window().windowIcon().isNull());
    QVERIFY(!window().windowIcon().pixmap(32, 32).isNull());
    // The icon the desktop menus show, rendered from the SVG into the window's resources.
    QCOMPARE(window().windowIcon().availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}));
  }

  void controlsAsDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    // The control's object name serves both as the row's tag and as the name looked up in the
    // test.
    auto row = [](const char* name, QRect r, const QString& caption) {
      QTest::newRow(name) << QString::fromLatin1(name) << r << caption;
    };
    // An empty caption is expected wherever none of the five casts below matches or the control
    // shows no text.
    row("Picture1", {360, 120, 4000, 5880}, {});
    row("Command4", {4560, 0, 1095, 375}, QStringLiteral("フォント選択"));
    row("Text1", {5760, 0, 1215, 270}, QStringLiteral("ＭＳ 明朝"));
    row("Label1", {4800, 600, 375, 375}, QStringLiteral("縦横調整"));
    row("Label2", {5280, 480, 375, 255}, QStringLiteral("右へ"));
    row("Text2", {5760, 480, 375, 270}, QStringLiteral("0"));
    row("Label7", {6120, 480, 255, 255}, QStringLiteral("mm"));
    row("Label3", {5280, 840, 495, 255}, QStringLiteral("下へ"));
    row("Text3", {5760, 840, 375, 270}, QStringLiteral("0"));
    row("Label8", {6120, 840, 255, 255}, QStringLiteral("mm"));
    row("Command5", {6480, 480, 615, 615}, QStringLiteral("設定保存"));
    row("Frame1", {4680, 1320, 2175, 735}, QStringLiteral("差出人名有無"));
    // Option buttons are placed inside their frames, and geometry() is relative to the parent, so
    // these are offsets within Frame1 and Frame2.
    row("Option1", {240, 360, 735, 255}, QStringLiteral("有り"));
    row("Option2", {1080, 360, 735, 255}, QStringLiteral("無し"));
    row("Frame2", {4680, 2280, 2175, 855}, QStringLiteral("ﾊｲﾌﾝ,数字の変換の有無"));
    row("Option3", {240, 360, 615, 255}, QStringLiteral("有り"));
    row("Option4", {1200, 360, 615, 255}, QStringLiteral("無し"));
    row("Label4", {4680, 3360, 2175, 375}, {});
    row("Command2", {4800, 3960, 1815, 615}, QStringLiteral("つぎを表示確認"));
    row("Command1", {4800, 4680, 1815, 615}, QStringLiteral("１名分の印刷"));
    row("Label5", {4560, 5400, 495, 255}, QStringLiteral("開始"));
    row("Text4", {5160, 5400, 495, 270}, QStringLiteral("1"));
    row("Label6", {4560, 5880, 375, 255}, QStringLiteral("終了"));
    row("Text5", {5160, 5880, 495, 270}, {});
    row("Command3", {5880, 5520, 975, 615}, QStringLiteral("範囲指定で印刷"));
    row("Combo1", {240, 6240, 6735, 300}, {});
  }

  void controlsAsDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    auto* widget = window().findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // Twips to pixels at 15 per pixel with rounding: Picture1's 4000-twip width becomes
    // qRound(266.67) = 267.
    const QRect pixels(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0),
                       qRound(twips.width() / 15.0), qRound(twips.height() / 15.0));
    QCOMPARE(widget->geometry(), pixels);
    QString shown;
    // The casts are tried in turn and a later match would overwrite an earlier one; a widget that
    // matches none keeps an empty caption.
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) shown = b->text();
    if (auto* l = qobject_cast<QLabel*>(widget)) shown = l->text();
    if (auto* e = qobject_cast<QLineEdit*>(widget)) shown = e->text();
    if (auto* g = qobject_cast<QGroupBox*>(widget)) shown = g->title();
    if (auto* c = qobject_cast<QComboBox*>(widget)) shown = c->currentText();
    QCOMPARE(shown, caption);
  }

  void initialStates() {
    // isHidden rather than isVisible, because the window is not shown yet and every child would be
    // invisible; this checks that Command5 was hidden explicitly.
    QVERIFY(button("Command5")->isHidden());
    QCOMPARE(button("Command5")->toolTip(), QStringLiteral("変更した設定を保存"));
    QVERIFY(optionButton("Option1")->isChecked());
    QVERIFY(!optionButton("Option2")->isChecked());
    QVERIFY(optionButton("Option3")->isChecked());
    QVERIFY(!optionButton("Option4")->isChecked());
    QCOMPARE(child<QLabel>(&window(), "Label4")->palette().color(QPalette::WindowText),
             QColor(192, 0, 0));
    const QFont buttonFont = button("Command4")->font();
    QCOMPARE(buttonFont.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(buttonFont.pointSizeF(), 8.25);
    QVERIFY(picture()->drawn().ops().empty());
    QCOMPARE(window().fontChoice().size, 12.0F);
    QCOMPARE(window().fontChoice().bold, false);
  }

  void menuAndFocusOrder() {
    auto* mnopen = child<QMenu>(&window(), "mnopen");
    // The design's captions, each with its access key.
    QCOMPARE(mnopen->title(), QStringLiteral("ファイル(&F)"));
    QStringList items;
    // Actions without an object name appear with an empty prefix before the colon.
    for (QAction* action : mnopen->actions())
      items << action->objectName() + QLatin1Char(':') + action->text();
    QCOMPARE(
        items,
        (QStringList{
            QStringLiteral("mopen:開く(&O)"), QStringLiteral("msaveas:名前を付けて保存(&A)"),
            QStringLiteral(":書き出し(&W)"), QStringLiteral("mrestore:バックアップから戻す(&B)..."),
            QStringLiteral("meditbook:住所録を編集(&E)"), QStringLiteral(":最近使ったファイル(&R)"),
            QStringLiteral("mkanjizero:ゼロを〇（漢数字）で書く(&Z)"),
            QStringLiteral("mnpset:プリンタの設定(&S)"),
            QStringLiteral("mcalibration:位置合わせ用カードを印刷(&C)"),
            QStringLiteral("mreading:位置合わせの結果を入力(&I)..."),
            QStringLiteral("mpostcodes:郵便番号データを更新(&U)"),
            QStringLiteral("men:終了(&X)")}));

    const char* expected[] = {"Picture1", "Command1", "Command2", "Text1",    "Text2", "Text3",
                              "Option1",  "Option2",  "Combo1",   "Command3", "Text4", "Text5",
                              "Option3",  "Option4",  "Command4", "Command5"};
    // The walk starts at Picture1, so it must accept focus itself.
    QCOMPARE(picture()->focusPolicy(), Qt::StrongFocus);  // the first stop, clicked or tabbed to
    QStringList order;
    QWidget* widget = picture();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      order << widget->objectName();
      // Skips controls that take no focus and the combo box's own children such as its line edit,
      // so Combo1 counts once; the walk takes exactly as many stops as there are expected names.
      do {
        widget = widget->nextInFocusChain();
      } while (widget->focusPolicy() == Qt::NoFocus || widget->parent() == combo());
    }
    QStringList wanted;
    for (const char* name : expected) wanted << QString::fromLatin1(name);
    QCOMPARE(order, wanted);
  }

  void optionButtonsFormPairsThatCanBeCleared() {
    QTest::mouseClick(optionButton("Option2"), Qt::LeftButton);
    QVERIFY(optionButton("Option2")->isChecked());
    QVERIFY(!optionButton("Option1")->isChecked());
    // Clicking the selected button again does not clear it.
    QTest::mouseClick(optionButton("Option2"), Qt::LeftButton);  // a click keeps it selected
    QVERIFY(optionButton("Option2")->isChecked());
    QVERIFY2(optionButton("Option3")->isChecked(), "the other pair is untouched");

    // Only this call leaves neither button of a pair checked, which a click never does.
    window().setOption(card::Option::SenderOff,
                       false);  // cleared directly: none of the pair is selected
    QVERIFY(!optionButton("Option1")->isChecked());
    QVERIFY(!optionButton("Option2")->isChecked());
  }

  void openingTheExampleShowsTheFirstAddressee() {
    window().openFile(uitest::exampleFile());

    // Index 0 is the heading and 1 the sender, so index 2 is the first addressee.
    QCOMPARE(combo()->count(), 12);  // a heading, the sender and ten addressees
    QCOMPARE(combo()->currentIndex(), 2);
    QVERIFY(combo()->currentText().startsWith(QStringLiteral("001,")));
    // The end of the print range is the number of addressees.
    QCOMPARE(textBox("Text5")->text(), QStringLiteral("10"));
    QVERIFY(!previewGlyphs().empty());
    QCOMPARE(message(), QString());
  }

  void theOpenDialogCanBeCancelledOrUsed() {
    auto* mopen = child<QAction>(&window(), "mopen");
    whenDialogShows<QFileDialog>([](QFileDialog* dialog) {
      QCOMPARE(dialog->nameFilters(),
               (QStringList{QStringLiteral("住所録 (*.csv *.txt *.vcf)"),
                            QStringLiteral("CSV形式 (*.csv)"), QStringLiteral("vCard (*.vcf)"),
                            QStringLiteral("すべて (*)")}));
      dialog->reject();
    });
    mopen->trigger();
    // Cancelling loads nothing: the list stays empty and the preview draws nothing.
    QCOMPARE(combo()->count(), 0);
    QVERIFY(picture()->drawn().ops().empty());

    whenDialogShows<QFileDialog>([](QFileDialog* dialog) {
      dialog->selectFile(uitest::exampleFile());
      // Accepting after selectFile hands the example path back as if the user had picked it.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    mopen->trigger();
    QCOMPARE(combo()->count(), 12);
  }

  void nextStepsAndWraps() {
    window().openFile(uitest::exampleFile());
    auto* next = button("Command2");

    // One step forward from index 2 (001) reaches index 3 (002); eight more reach 11, the last
    // addressee.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(combo()->currentIndex(), 3);
    QVERIFY(combo()->currentText().startsWith(QStringLiteral("002,")));
    for (int i = 0; i < 8; ++i) QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(combo()->currentIndex(), 11);
    // Past the last entry the next card wraps to index 2, skipping the heading and the sender.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(combo()->currentIndex(), 2);
    QCOMPARE(QString::fromStdU32String(window().card().addressee.name1),
             QStringLiteral("青柳　拓海"));
  }

  void nextWithoutDataAsksForAFile() {
    // With no file open, asking for the next card only sets the request message.
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QCOMPARE(message(), QStringLiteral("データを読み込んでください"));
  }

  void typingInTheListBoxRefreshesOnEveryKey() {
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    QLineEdit* field = combo()->lineEdit();
    field->setFocus();

    // Five fields; the last, 港区, lands in address2.
    typeText(field, QStringLiteral("1,山田,,123-4567,港区"));
    QCOMPARE(QString::fromStdU32String(window().card().addressee.address2), QStringLiteral("港区"));
    // Now six fields: 港区 moves to address1 and x becomes address2.
    typeText(field, QStringLiteral(",x"));
    QCOMPARE(QString::fromStdU32String(window().card().addressee.address1), QStringLiteral("港区"));
    QCOMPARE(QString::fromStdU32String(window().card().addressee.address2), QStringLiteral("x"));
    QVERIFY(!previewGlyphs().empty());

    // Commas go 4, 5, 6, so this makes seven fields, one more than a line may have.
    QTest::keyClick(field, Qt::Key_Comma);  // a sixth comma
    QCOMPARE(message(), QStringLiteral("データの項目数が多すぎます"));
    QVERIFY(picture()->drawn().ops().empty());  // a blank panel
    // Removing that comma brings the line back to six fields, which clears the message and redraws
    // the preview.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(message(), QString());
    QVERIFY(!previewGlyphs().empty());
  }

  void aKeyReleaseThatChangesNothingKeepsThePrintsMessage() {
    window().show();
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    window().openFile(uitest::exampleFile());
    // Sends printing to a PDF in the test folder, whose name the message then shows.
    window().destination().pdfFile = folder_.filePath(QStringLiteral("card.pdf"));
    QLineEdit* field = combo()->lineEdit();
    field->setFocus();

    // Ctrl+P with the cursor in the list box: the key's release comes to the list box.
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(message(), QStringLiteral("1枚を card.pdf に書き出しました"));
    // End moves only the cursor and Shift types nothing; the text stays the same and so does the
    // message.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Shift);
    QCOMPARE(message(), QStringLiteral("1枚を card.pdf に書き出しました"));

    // A key that changes the text is a new card: the message goes.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(message(), QString());
  }

  void theMessageLabelKeepsNinePointsAndShowsTheRestOnDemand() {
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    auto* label = child<ui::MessageLabel>(&window(), "Label4");
    // Three lines, one far longer than the label, so the label must shorten what it draws.
    const QString whole = QStringLiteral(
        "「とても長い名前の住所録のファイル.csv」を開けませんでした（権限がありません）\n"
        "3, 7, 12 行目に読めない文字（�）があります\n差出人が空です");

    window().setMessage(paint::fromQString(whole));

    // The label's text and tooltip hold the whole message even while it is drawn shortened.
    QCOMPARE(label->text(), whole);
    QCOMPARE(label->toolTip(), whole);
    QVERIFY(label->font().pointSizeF() >= 9);
    const QString shown = label->shownText();
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // The drawn text minus its trailing ellipsis, with line breaks removed, must be a prefix of
    // the whole message with its line breaks removed.
    QVERIFY2(QString(whole)
                 .remove(QLatin1Char('\n'))
                 .startsWith(QString(shown).chopped(1).remove(QLatin1Char('\n'))),
             qPrintable(shown));
    // Drawn at 9 pt: a line of CJK characters some 10 pixels high, not 7 or less.
    const QImage image = label->grab().toImage();
    // Finds the first run of rows containing a pixel darker than grey 160; each row stops at its
    // first such pixel.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 160) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
      }
      // The first row with no dark pixel after the run began ends the scan, leaving bottom on the
      // run's last row.
      if (top >= 0 && bottom < y) break;  // the end of the first line of ink
    }
    // At least 9 rows of ink in the first line.
    QVERIFY2(top >= 0 && bottom - top + 1 >= 9,
             qPrintable(QStringLiteral("%1..%2").arg(top).arg(bottom)));

    // A click shows the whole message.
    QTest::mouseClick(label, Qt::LeftButton);
    // Looked up as a child of the label, named wholeMessage.
    auto* popup = child<QLabel>(label, "wholeMessage");
    // Polls, since the popup may appear only after further events.
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(popup->text(), whole);
    popup->close();
  }

  void failuresAreRedAndConfirmationsAreNot_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("red");
    // The two requests and refusals from the design must draw red; the two confirmations must not.
    QTest::newRow("the design's request") << "データを読み込んでください" << true;
    QTest::newRow("the design's refusal") << "データの項目数が多すぎます" << true;
    QTest::newRow("a print") << "1枚を card.pdf に書き出しました" << false;
    QTest::newRow("a file read") << "UTF-8 として読み込みました" << false;
  }

  void failuresAreRedAndConfirmationsAreNot() {
    QFETCH(QString, message);
    QFETCH(bool, red);
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    auto* label = child<ui::MessageLabel>(&window(), "Label4");

    window().setMessage(paint::fromQString(message));

    const QImage image = label->grab().toImage();
    int redInk = 0;
    int darkInk = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Red means red above 100 with green and blue under 60, so the label's (192, 0, 0) counts
        // as red; dark means all three channels under 90.
        if (c.red() > 100 && c.green() < 60 && c.blue() < 60) ++redInk;
        if (c.red() < 90 && c.green() < 90 && c.blue() < 90) ++darkInk;
      }
    }
    // One kind of ink must appear on more than 20 pixels and the other on none at all.
    QVERIFY2(red ? redInk > 20 && darkInk == 0 : darkInk > 20 && redInk == 0,
             qPrintable(QStringLiteral("red %1, dark %2").arg(redInk).arg(darkInk)));
  }

  void saveButtonRules() {
    auto* save = button("Command5");
    QVERIFY(save->isHidden());

    // Changes made directly by the window's own setters, as a settings load makes them, leave the
    // save button hidden.
    window().setText(card::TextBox::Right, U"5");       // set as the settings load does
    window().setOption(card::Option::SenderOn, false);  // cleared
    QVERIFY(save->isHidden());
    // Keys that type no character leave it hidden too; the Left key also leaves Text3's cursor at
    // its start.
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Shift, Qt::Key_Tab, Qt::Key_Return}) {
      textBox("Text3")->setFocus();
      QTest::keyClick(textBox("Text3"), key);
      QVERIFY2(save->isHidden(), "a key without a character");
    }

    // Text2 holds 5 and the cursor sits at its end, so the typed 1 makes 51, the value saved
    // below.
    QTest::keyClick(textBox("Text2"), Qt::Key_1);
    QVERIFY(!save->isHidden());
    save->hide();
    // With the cursor at the start, Backspace deletes nothing and Text3 keeps 0, yet the key still
    // shows the button.
    QTest::keyClick(textBox("Text3"), Qt::Key_Backspace);
    QVERIFY(!save->isHidden());
    save->hide();
    // A typeface change shows the button even when set directly, unlike the right and down values
    // above.
    window().setText(card::TextBox::Typeface, U"IPAMincho");
    QVERIFY(!save->isHidden());
    save->hide();
    QTest::mouseClick(optionButton("Option4"), Qt::LeftButton);
    QVERIFY(!save->isHidden());

    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(save->isHidden());
    QFile file(QStringLiteral("wakuchosei.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines in order: typeface, right, down, then the checked state of Option1 to Option4 as True
    // or False, each ending in CRLF; Option1 was cleared and Option4 clicked, so only the last is
    // True.
    QCOMPARE(file.readAll(),
             QByteArray("IPAMincho\r\n51\r\n0\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\n"));
  }

  void settingsAreLoadedOnceAtTheFirstActivation() {
    {
      QFile file(QStringLiteral("wakuchosei.txt"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      // Option2 is the fourth line's True, and the file leaves Text3 at 1.
      file.write("IPAMincho\r\n2\r\n1\r\nFalse\r\nTrue\r\nTrue\r\nFalse\r\n");
    }
    // Building the window alone does not read the file.
    QCOMPARE(textBox("Text1")->text(),
             QStringLiteral("ＭＳ 明朝"));  // not before the window is shown

    window().show();
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QCOMPARE(textBox("Text1")->text(), QStringLiteral("IPAMincho"));
    QCOMPARE(textBox("Text2")->text(), QStringLiteral("2"));
    QVERIFY(optionButton("Option2")->isChecked());
    // After the load, the save button is shown.
    QVERIFY(!button("Command5")->isHidden());

    // With the file removed and Text1 edited, a reload on a second activation would change Text1,
    // so keeping "kept" shows the file is read only once.
    QFile::remove(QStringLiteral("wakuchosei.txt"));
    textBox("Text1")->setText(QStringLiteral("kept"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    QCOMPARE(textBox("Text1")->text(), QStringLiteral("kept"));
  }

  void theFontDialogSetsTheTypefaceAndSizeAndCancelChangesNothing() {
    whenDialogShows<ui::FontSelectDialog>([](ui::FontSelectDialog* dialog) {
      dialog->setFamily(QStringLiteral("IPAPGothic"));
      dialog->setPointSize(20);
      dialog->reject();
    });
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    QCOMPARE(textBox("Text1")->text(), QStringLiteral("ＭＳ 明朝"));
    QCOMPARE(window().fontChoice().size, 12.0F);
    QVERIFY(button("Command5")->isHidden());

    whenDialogShows<ui::FontSelectDialog>([](ui::FontSelectDialog* dialog) {
      QCOMPARE(dialog->family(), QStringLiteral("ＭＳ 明朝"));
      QCOMPARE(dialog->pointSize(), 12.0);
      QVERIFY(!dialog->bold());
      dialog->setFamily(QStringLiteral("IPAMincho"));
      // The size is typed into the editable size box rather than set with setPointSize, so a typed
      // fractional value such as 10.5 must be taken.
      dialog->findChild<QComboBox*>(QStringLiteral("size"))->setEditText(QStringLiteral("10.5"));
      dialog->setBold(true);
      dialog->accept();
    });
    QTest::mouseClick(button("Command4"), Qt::LeftButton);
    QCOMPARE(textBox("Text1")->text(), QStringLiteral("IPAMincho"));
    QCOMPARE(textBox("Text1")->font().family(), QStringLiteral("IPAMincho"));
    QCOMPARE(window().fontChoice().size, 10.5F);
    QVERIFY(window().fontChoice().bold);
    QVERIFY(!button("Command5")->isHidden());

    // The next preview uses the chosen size: a step of 5.25 mm down the address column.
    window().openFile(uitest::exampleFile());
    std::vector<double> column;
    for (const auto& g : previewGlyphs()) {
      // Glyph positions are recorded in millimetres times 40, so the address column at 85 mm is x
      // = 3400.
      if (g.x == 85 * 40) column.push_back(g.y);
    }
    QVERIFY(column.size() > 2);
    // A step of 5.25 mm is 210 recording units between the first two glyphs of the column.
    QCOMPARE(column[1] - column[0], 5.25 * 40);
    for (const auto& g : previewGlyphs()) QVERIFY(g.bold);
  }

  void exitEndsTheEventLoopAtOnce() {
    QEventLoop loop;
    // The exit action fires only once loop.exec is running; the 5-second timer ends the loop with
    // 1, so 0 means the exit action ended it first.
    QTimer::singleShot(0, this, [this] { child<QAction>(&window(), "men")->trigger(); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
    // Exiting writes no settings file.
    QVERIFY(!QFile::exists(QStringLiteral("wakuchosei.txt")));
  }

  void thePreviewShowsTheRedFrameAndTheText_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << qreal(1);
    QTest::newRow("ratio 2") << qreal(2);
  }

  void thePreviewShowsTheRedFrameAndTheText() {
    QFETCH(qreal, ratio);
    window().openFile(uitest::exampleFile());
    // The image holds widget size times the ratio in device pixels; with the ratio set on it,
    // render draws in logical coordinates scaled up.
    QImage image(picture()->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    picture()->render(&image);

    auto at = [&](double xMm, double yMm) {
      // Millimetres to device pixels: mm × 40 / 15 × ratio, so 92 mm at ratio 2 is int(490.67) =
      // 490.
      return image.pixel(int(xMm * 40 / 15 * ratio), int(yMm * 40 / 15 * ratio));
    };
    // The right side of the rightmost addressee box (x 92 mm, 11 to 19 mm), and the
    // left side of the leftmost sender box (x 7 mm, 124 to 130 mm): red along their length.
    for (double y = 12; y <= 18; y += 0.5) {
      bool red = false;
      // Any red within 0.4 mm either side counts, allowing for where antialiasing puts the line.
      for (double dx = -0.4; dx <= 0.4; dx += 0.1) red = red || uitest::isRed(at(92 + dx, y));
      QVERIFY2(red, qPrintable(QStringLiteral("box side at y %1").arg(y)));
    }
    QVERIFY(uitest::isRed(at(7, 127)) || uitest::isRed(at(7.2, 127)) ||
            uitest::isRed(at(6.8, 127)));
    // Between the boxes and inside them it is white.
    QCOMPARE(at(89, 10), qRgb(255, 255, 255));
    // Text in the first address column (85 mm) and none left of the sender block.
    const double scale = 40.0 / 15 * ratio;
    // From 85 mm across and 26 mm down, a band 6 mm wide and 60 mm tall.
    const QRect column(int(85 * scale), int(26 * scale), int(6 * scale), int(60 * scale));
    QVERIFY(!uitest::inkBox(image, column).isEmpty());
    // The area 0 to 9 mm across and 60 to 120 mm down must hold no ink at all.
    QVERIFY(uitest::inkBox(image, QRect(0, int(60 * scale), int(9 * scale), int(60 * scale)))
                .isEmpty());
  }

  void theGuideLinesFallOnWholePixelsAtRatioOne() {
    window().openFile(uitest::exampleFile());
    QImage image(picture()->size(), QImage::Format_RGB32);
    picture()->render(&image);

    // Each vertical side of the addressee boxes is one solid red pixel column next to the
    // designed position (x * 40 / 15 pixels), not two pale pink ones.
    const double rows[] = {13, 15, 17};
    for (int i = 0; i <= 6; ++i) {
      // Sides of box i lie at 100 - (7i + 8) and 100 - (7i + 14) mm: 92 and 86 mm for i = 0, down
      // to 50 and 44 mm for i = 6.
      for (const double side : {100.0 - (7 * i + 8), 100.0 - (7 * i + 14)}) {
        // For 92 mm this is 245.33 pixels, so columns 244 to 246 are examined.
        const double designed = side * 40 / 15;
        for (const double yMm : rows) {
          const int y = int(yMm * 40 / 15);
          std::vector<int> reddish;
          // The pixels either side of the designed position; the next box's side is 1 mm away.
          for (int x = int(designed) - 1; x <= int(designed) + 1; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Red minus green above 40 catches both full and pale red while skipping black or grey
            // text, whose channels are equal.
            if (qRed(pixel) - qGreen(pixel) > 40) reddish.push_back(x);  // red or pink, not ink
          }
          const QString where = QStringLiteral("side at %1 mm, row %2").arg(side).arg(yMm);
          QVERIFY2(reddish.size() == 1,
                   qPrintable(where + QStringLiteral(": %1 columns").arg(reddish.size())));
          QCOMPARE(image.pixel(reddish[0], y), qRgb(255, 0, 0));
          // A pixel's centre is its index plus 0.5: column 245 centres at 245.5, 0.17 from 245.33.
          QVERIFY2(std::abs(reddish[0] + 0.5 - designed) <= 0.5, qPrintable(where));
        }
      }
    }
  }
};

// Unlike the start-up test, this needs a full QApplication, since windows are shown and rendered.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
