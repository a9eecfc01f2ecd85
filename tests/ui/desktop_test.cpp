/*
 * Tests the main window as a Japanese desktop user meets it: keyboard shortcuts, Qt's own dialogs,
 * input method commits, long entries and caption sizes. initTestCase runs once to start in the
 * temporary folder and install the Japanese translations. Qt Test calls init before each test slot
 * to build, show and activate a new window, and cleanup after it to destroy that window. A test
 * that opens a modal dialog queues a zero-delay timer first, because the opening call blocks until
 * the dialog closes; the timer's callback reads the dialog and rejects it.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/command_button.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui/translations.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

// The window as a Japanese desktop user expects it: Qt's own dialogs in Japanese, the
// keyboard, input methods, long entries, and captions that fit their design places.
class DesktopTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  // Owned here and replaced for each test, so no entry, focus or dialog state carries from one
  // test to the next.
  std::unique_ptr<ui::Form1> window_;

  ui::Form1& window() { return *window_; }
  QLineEdit* field() { return child<QComboBox>(window_.get(), "Combo1")->lineEdit(); }

  // The texts of the buttons of the modal dialog open now.
  static QStringList dialogButtons() {
    QStringList texts;
    QWidget* dialog = QApplication::activeModalWidget();
    // With no modal dialog open the list stays empty, so the callers' contains checks fail rather
    // than crash.
    if (dialog == nullptr) return texts;
    for (auto* box : dialog->findChildren<QDialogButtonBox*>()) {
      for (QAbstractButton* button : box->buttons()) texts << button->text();
    }
    return texts;
  }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    QVERIFY2(ui::installJapaneseTranslations(*qApp), "qt6-translations-l10n is not installed");
  }

  void init() {
    window_ = std::make_unique<ui::Form1>();
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void cleanup() { window_.reset(); }

  void theFileDialogSpeaksJapanese() {
    QStringList buttons;
    // The timer fires inside the dialog's own event loop; trigger returns only after the reject,
    // so buttons is filled before the checks below.
    QTimer::singleShot(0, this, [&buttons] {
      buttons = dialogButtons();
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    child<QAction>(&window(), "mopen")->trigger();

    // The Open caption is accepted with or without its mnemonic suffix.
    QVERIFY2(buttons.contains(QStringLiteral("開く(&O)")) || buttons.contains(QStringLiteral("開く")),
             qPrintable(buttons.join(QLatin1Char('|'))));
    QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(QLatin1Char('|'))));
  }

  void eachShortcutRunsItsCommand() {
    // Ctrl+O: the open dialog.
    bool opened = false;
    QTimer::singleShot(0, this, [&opened] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      opened = dialog != nullptr;
      if (dialog != nullptr) dialog->reject();
    });
    QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
    // opened stays false if the shortcut brought up no file dialog, or a dialog of another kind.
    QVERIFY(opened);

    // Ctrl+P: the current card, to the PDF file chosen.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    window().openFile(uitest::exampleFile());
    window().destination().pdfFile = folder_.filePath(QStringLiteral("one.pdf"));
    QTest::keyClick(&window(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(child<QLabel>(&window(), "Label4")->text(),
             QStringLiteral("1枚を one.pdf に書き出しました"));

    // F10 and Alt+F: the menu.
    auto* menu = child<QMenu>(&window(), "mnopen");
    QTest::keyClick(&window(), Qt::Key_F10);
    // QTRY_VERIFY polls, since the menu opens through later events rather than within keyClick.
    QTRY_VERIFY(menu->isVisible());
    menu->close();
    QTRY_VERIFY(!menu->isVisible());
    QTest::keyClick(&window(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    menu->close();

    // Ctrl+Q: the end, at once.
    QEventLoop loop;
    // Ctrl+Q is sent from inside this local loop; quitting ends the loop with 0, while the 5
    // second timer ends it with 1, so a shortcut that does nothing fails the compare.
    QTimer::singleShot(0, this, [this] { QTest::keyClick(&window(), Qt::Key_Q, Qt::ControlModifier); });
    QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
    QCOMPARE(loop.exec(), 0);
  }

  void textAnInputMethodCommitsRefreshesTheCard() {
    field()->setFocus();
    // A commit with no preedit text, as a finished conversion delivers it; the card refresh may
    // follow later, hence QTRY_COMPARE.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("001,山田　太郎,,123-4567,東京都港区,"));
    QApplication::sendEvent(field(), &commit);

    QTRY_COMPARE(QString::fromStdU32String(window().card().addressee.name1),
                 QStringLiteral("山田　太郎"));
    QVERIFY(!child<ui::PreviewPanel>(&window(), "Picture1")->drawn().ops().empty());
  }

  void aLongEntryShowsItsBeginning() {
    const QString path = folder_.filePath(QStringLiteral("long.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("h\r\ns\r\n");
    for (int i = 0; i < 2; ++i) {
      // Two entries, each with a 300 character field, so the text runs far past the field's
      // visible width.
      file.write("Yamada Taro,Hanako,123-4567," + QByteArray(300, 'x') + ",Building\r\n");
    }
    file.close();

    window().openFile(path);
    // Cursor 0 keeps the beginning in view; after Command2 shows the second entry, numbered 002,
    // the cursor must still be at 0.
    QCOMPARE(field()->cursorPosition(), 0);
    QTest::mouseClick(child<QPushButton>(&window(), "Command2"), Qt::LeftButton);
    QCOMPARE(field()->cursorPosition(), 0);
    QVERIFY(field()->text().startsWith(QStringLiteral("002,Yamada")));
  }

  void theCaptionsFitTheirDesignPlaces() {
    // 設定保存 on one line in its 41 × 41 pixel button.
    auto* save = child<ui::CommandButton>(&window(), "Command5");
    QCOMPARE(save->size(), QSize(41, 41));
    const QFontMetricsF caption(save->captionFont());
    QVERIFY(caption.horizontalAdvance(save->text()) <= save->captionRect().width());
    QVERIFY(save->captionFont().pointSizeF() >= 6);
    // The two "mm" labels whole, at a readable size.
    for (const char* name : {"Label7", "Label8"}) {
      auto* unit = child<QLabel>(&window(), name);
      QVERIFY(QFontMetricsF(unit->font()).horizontalAdvance(unit->text()) <= unit->width());
      QVERIFY2(unit->font().pointSizeF() >= 7, name);
    }
    // Seven digits in each range box.
    for (const char* name : {"Text4", "Text5"}) {
      auto* box = child<QLineEdit>(&window(), name);
      box->setText(QStringLiteral("1234567"));
      // Four pixels of the contents width are left as room beside the text.
      QVERIFY2(QFontMetricsF(box->font()).horizontalAdvance(box->text()) <=
                   box->contentsRect().width() - 4,
               name);
    }
  }
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
