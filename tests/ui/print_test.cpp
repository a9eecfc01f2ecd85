/*
 * Drives the main window and its print setup dialog with Qt Test to check postcard printing, both
 * through a CUPS queue and into a PDF file. The produced PDF is read back with pdfinfo, pdftoppm
 * and pdftotext to get its page count, page size and text. Page 1 is rasterised in grey, and the
 * place where ink lands is compared with a reference glyph that QPainter draws at the expected
 * spot. Each dialog test queues a zero-delay single-shot timer before triggering "mnpset", so its
 * lambda runs inside the modal dialog's event loop and can inspect and close the dialog.
 * initTestCase must pass first, because later tests write into its folder.
 */
#include <cups/cups.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "paint/fonts.h"
#include "ui/main_window.h"
#include "print/cups_client.h"
#include "ui/print_setup_dialog.h"
#include "print/printer_surface.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;
using pomeki::uitest::run;
using pomeki::uitest::lastJobTitle;

namespace {

// Resolution for both rasterising the PDF and the mm-to-pixel conversion, so the two images share
// one scale.
constexpr double kDpi = 300;
// One layout millimetre on the printer: 56 twips.
constexpr double kPrintedMmPerLayoutMm = 56.0 * 25.4 / 1440.0;

// Reads the "Pages:" line of pdfinfo, e.g. "Pages: 3" gives 3. It returns -1 while the file is
// unreadable or not yet written, which lets QTRY_COMPARE keep retrying.
int pageCount(const QString& pdf) {
  for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return -1;
}

// For a line such as "Page size: 283.46 x 419.53 pts", simplified() and split give "283.46", "x",
// "419.53", "pts", so items 0 and 2 are width and height. It returns an empty size when no such
// line exists.
QSizeF pageSizePoints(const QString& pdf) {
  for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("Page size:"))) {
      const QStringList parts = line.mid(10).simplified().split(QLatin1Char(' '));
      return {parts.value(0).toDouble(), parts.value(2).toDouble()};
    }
  }
  return {};
}

// Page 1 of a PDF as a grey image at kDpi.
QImage firstPage(const QString& pdf, const QString& folder) {
  // Because of -singlefile, pdftoppm writes base plus ".pgm" with no page-number suffix. -f 1 -l 1
  // limits it to the first page.
  const QString base = folder + QStringLiteral("/page");
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"), QStringLiteral("-f"),
       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
       QStringLiteral("-singlefile"), pdf, base});
  // Converts to the same format as the reference image, so both are measured the same way.
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

double pixels(double mm) { return mm / 25.4 * kDpi; }

// One character as the layout places it: the top-left of its cell in layout millimetres.
struct Placed {
  QString character;
  QString family;
  // Point size handed to QFont; it becomes pixels through the reference image's dots per metre.
  int points;
  // Layout millimetres, scaled by kPrintedMmPerLayoutMm before the origin is added.
  double xMm;
  double yMm;
  double stepMm;  // to the next character of the run
};

// Draws the character with its cell's top-left at the expected place on a blank page and
// compares where the ink lands with the printed page, within 0.2 mm.
void expectPrintedWhereLaidOut(const QImage& page, QPointF originMm, const Placed& placed) {
  // The factor 56 × 25.4 / 1440 is about 0.98778, so layout x 83 becomes about 81.99 mm. Adding
  // origin x 3 puts it at about 84.99 mm on the page.
  const QPointF cellMm = originMm + QPointF(placed.xMm, placed.yMm) * kPrintedMmPerLayoutMm;
  QImage reference(page.size(), QImage::Format_RGB32);
  reference.fill(Qt::white);
  // 300 / 0.0254 rounds to 11811 dots per metre, so point sizes and font metrics resolve at the
  // same 300 dpi that pdftoppm renders.
  reference.setDotsPerMeterX(qRound(kDpi / 0.0254));
  reference.setDotsPerMeterY(qRound(kDpi / 0.0254));
  {
    QPainter painter(&reference);
    QFont font(placed.family);
    font.setPointSize(placed.points);
    // Hinting would snap outlines to the pixel grid and could move the reference ink by a pixel
    // compared with the PDF rendering.
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The ascent is measured on the reference device, so it is in 300-dpi pixels. drawText takes a
    // baseline, and adding the ascent puts the cell's top at cellMm.y.
    const double ascent = QFontMetricsF(font, &reference).ascent();
    painter.drawText(QPointF(pixels(cellMm.x()), pixels(cellMm.y()) + ascent), placed.character);
  }
  // From 1 mm before the cell up to where the next character's cell begins.
  const double reach = pixels(1 + placed.stepMm * kPrintedMmPerLayoutMm) - 1;
  // Both images are searched over the same square, starting 1 mm before the cell. For a 7.25 mm
  // step, 1 + 7.16 = 8.16 mm is 96.4 px; minus 1 that is 95.4, rounded to 95 px.
  const QRect area(qRound(pixels(cellMm.x() - 1)), qRound(pixels(cellMm.y() - 1)), qRound(reach),
                   qRound(reach));
  // Only the difference between these two boxes matters, so any stray ink elsewhere on the page is
  // ignored.
  const QRect expected = uitest::inkBox(reference, area);
  const QRect printed = uitest::inkBox(page, area);
  const QString what = placed.character + QStringLiteral(" at ") + QString::number(placed.xMm) +
                       QStringLiteral(", ") + QString::number(placed.yMm);
  // If the reference shows no ink, the comparison below would mean nothing, so that case fails
  // first with the character's place in the message.
  QVERIFY2(!expected.isEmpty(), qPrintable(what));
  QVERIFY2(!printed.isEmpty(), qPrintable(what + QStringLiteral(": nothing printed")));
  // Each edge may differ by 1.18 px; since box edges are whole pixels, that allows one pixel
  // either way.
  const double tolerance = pixels(0.1);
  QVERIFY2(std::abs(printed.left() - expected.left()) <= tolerance &&
               std::abs(printed.top() - expected.top()) <= tolerance &&
               std::abs(printed.right() - expected.right()) <= tolerance &&
               std::abs(printed.bottom() - expected.bottom()) <= tolerance,
           qPrintable(what + QStringLiteral(": printed %1,%2 %3x%4, expected %5,%6 %7x%8")
                                 .arg(printed.x())
                                 .arg(printed.y())
                                 .arg(printed.width())
                                 .arg(printed.height())
                                 .arg(expected.x())
                                 .arg(expected.y())
                                 .arg(expected.width())
                                 .arg(expected.height())));
}

// The first addressee of the example, printed with the adjustments right 2 mm and down 1 mm:
// the first character of the address and the seven postcode digits.
void expectFirstAddresseeOnPage(const QImage& page, QPointF originMm) {
  // Expected layout x shifts by 2 − 4 = −2 mm, so the address character is expected at 85 − 2 =
  // 83.
  const double dx = 2 - 4;
  // Expected layout y shifts by 1 − 4 = −3 mm, so 26 becomes 23 and the digits' 12 becomes 9.
  const double dy = 1 - 4;
  expectPrintedWhereLaidOut(
      page, originMm, {QStringLiteral("北"), QStringLiteral("ＭＳ 明朝"), 16, 85 + dx, 26 + dy, 6});
  const QString digits = QStringLiteral("0600042");
  // Digit i is expected at 45.25 + 7.25 i − 2, e.g. the seventh (i = 6) at 86.75.
  for (int i = 0; i < digits.size(); ++i) {
    expectPrintedWhereLaidOut(page, originMm,
                              {digits.mid(i, 1), QStringLiteral("ＭＳ Ｐゴシック"), 14,
                               45.25 + 7.25 * i + dx, 12 + dy, 7.25});
  }
}

}  // namespace

// Each slot builds its own Form1 and checks one print path or one dialog behaviour.
class PrintTest : public QObject {
  Q_OBJECT

 private:
  // Handed to uitest::startInFolder and used for page images and the PDF of the file test; it is
  // removed when the test object goes.
  QTemporaryDir folder_;

  // The values typed into these fields are what the later checks for three pages and a title
  // ending "1–3" depend on.
  static void printFirstThree(ui::Form1& window) {
    window.openFile(uitest::exampleFile());
    child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("2"));
    child<QLineEdit>(&window, "Text3")->setText(QStringLiteral("1"));
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    child<QLineEdit>(&window, "Text5")->setText(QStringLiteral("3"));
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
  }

  // Chooses the test queue and, by its size, its postcard, as the print setup does.
  static void chooseTestQueue(ui::Form1& window) {
    // The second argument is passed as true; the queue's media list and default medium are what
    // the choice is made from.
    const print::cups::QueueState state = print::cups::queueState("PomekiPDF", true);
    const std::vector<print::Paper> papers = print::papersOf(state.media);
    const int chosen = print::preferredPaper(papers, QString::fromStdString(state.defaultMedia));
    // A failing QVERIFY here returns only from this helper, but the failure is already recorded,
    // and papers[chosen] is never reached with -1.
    QVERIFY(chosen >= 0);
    window.destination().queue = QStringLiteral("PomekiPDF");
    window.destination().paper = papers[static_cast<std::size_t>(chosen)];
  }

 private slots:
  // Every later slot relies on the folder being set up here.
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  void aRangeOfThreeThroughTheCupsQueue() {
    ui::Form1 window;
    chooseTestQueue(window);
    // The queue's postcard, found by its size (its driver calls it "Hagaki"), with the
    // printable area the driver reports.
    const print::Paper& paper = window.destination().paper;
    // The failure message shows the medium's raw name.
    QVERIFY2(paper.isPostcard(), qPrintable(paper.media));
    // This 3 mm, 5 mm corner is the origin used for the ink check at the end of this test.
    QVERIFY(std::abs(paper.leftMm - 3) < 0.05 && std::abs(paper.topMm - 5) < 0.05);
    // The test queues write into the folder their set-up chose, naming the file after the
    // job's title (its Japanese part as octal escapes, cut at 64 characters).
    const QString pattern = QStringLiteral("*_neng*.pdf");
    // The environment variable points at the folder that cups-pdf writes into for the test queue.
    const QDir output(qEnvironmentVariable("POMEKI_PDF_OUTPUT"));
    QVERIFY2(output.exists(), "run scripts/cups-queue.sh to set up the test queues");
    // Old matching files are deleted first, so the first match later is this run's job.
    for (const QString& old : output.entryList({pattern})) QFile::remove(output.filePath(old));

    printFirstThree(window);
    // The title must include the file name and the range 1–3, as set by printFirstThree.
    QCOMPARE(lastJobTitle(QStringLiteral("PomekiPDF")),
             QStringLiteral("年賀状宛名 nengajo.csv 1–3"));

    QCOMPARE(child<QLabel>(&window, "Label4")->text(), QStringLiteral("3枚を PomekiPDF に送りました"));
    QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), 4);
    // cups-pdf writes the file when the job has gone through the queue.
    QTRY_VERIFY_WITH_TIMEOUT(
        run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QStringLiteral("PomekiPDF")})
            .trimmed()
            .isEmpty(),
        60000);
    // After the queue has emptied, writing the file may still take up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT(!output.entryList({pattern}).isEmpty(), 30000);
    const QString pdf = output.filePath(output.entryList({pattern}).constFirst());
    // pdfinfo may read a partly written file, so the count is retried until it reaches 3.
    QTRY_COMPARE_WITH_TIMEOUT(pageCount(pdf), 3, 10000);
    // Printed on the postcard, with the printable area's corner 3 mm right and 5 mm down.
    const QSizeF size = pageSizePoints(pdf);
    // 100 mm is 283.46 pt and 148 mm is 419.53 pt; a half-point tolerance allows for sizes that
    // the queue rounds.
    QVERIFY2(std::abs(size.width() - 100 / 25.4 * 72) < 0.5 &&
                 std::abs(size.height() - 148 / 25.4 * 72) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    expectFirstAddresseeOnPage(firstPage(pdf, folder_.path()), QPointF(3, 5));
    // Removed so that the next run's pattern match cannot pick up this file.
    QFile::remove(pdf);
  }

  void aPdfFileChosenInThePrintSetup() {
    ui::Form1 window;
    const QString pdf = folder_.filePath(QStringLiteral("cards.pdf"));
    // The timer fires only when an event loop runs, which happens inside the dialog opened by
    // trigger() below. A QVERIFY in the lambda returns from the lambda only.
    QTimer::singleShot(0, &window, [pdf] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      // The test takes the last destination entry as the one that writes a PDF file.
      destination->setCurrentIndex(destination->count() - 1);
      child<QLineEdit>(dialog, "pdfFile")->setText(pdf);
      // The paper list must already have the postcard selected when the file destination is
      // chosen.
      QVERIFY(child<QComboBox>(dialog, "paper")->currentText().startsWith(QStringLiteral("はがき")));
      dialog->accept();
    });
    child<QAction>(&window, "mnpset")->trigger();
    // Accepting the dialog stores the file name in the window's destination.
    QCOMPARE(window.destination().pdfFile, pdf);

    printFirstThree(window);

    QCOMPARE(child<QLabel>(&window, "Label4")->text(), QStringLiteral("3枚を cards.pdf に書き出しました"));
    QCOMPARE(pageCount(pdf), 3);
    // Exactly 100 x 148 mm, not rounded to whole points.
    const QSizeF size = pageSizePoints(pdf);
    // Tolerance 0.01 pt, tighter than the queue test's 0.5 pt.
    QVERIFY2(std::abs(size.width() - 100 / 25.4 * 72) < 0.01 &&
                 std::abs(size.height() - 148 / 25.4 * 72) < 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // pdftotext must find this character, so the addresses are written into the PDF as text.
    QVERIFY(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                .contains(QStringLiteral("青")));
    // A PDF file's pages are drawn from 4 mm in from the top and left edges, as on a printer
    // whose printable area starts there.
    expectFirstAddresseeOnPage(firstPage(pdf, folder_.path()), QPointF(4, 4));
  }

  void thePrintSetupSaysWhenAPrinterHasNoPostcard() {
    ui::Form1 window;
    QString withPostcard;
    QString withoutPostcard;
    // Captures by reference; the lambda finishes inside trigger(), while these locals still live.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiPDF")));
      withPostcard = child<QLabel>(dialog, "note")->text();
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiA4")));
      withoutPostcard = child<QLabel>(dialog, "note")->text();
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    // A queue with a postcard shows no note.
    QCOMPARE(withPostcard, QString());
    QVERIFY2(withoutPostcard.startsWith(QStringLiteral("このプリンタには はがき（100 × 148 mm）の用紙がありません")),
             qPrintable(withoutPostcard));
  }

  void thePrintSetupNamesPapersInJapaneseAndShowsItsNoteWhole() {
    ui::Form1 window;
    QStringList postcardQueuePapers;
    QStringList a4QueuePapers;
    bool noteWhole = false;
    QString noteSize;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      auto* paper = child<QComboBox>(dialog, "paper");
      auto papers = [paper] {
        QStringList names;
        for (int i = 0; i < paper->count(); ++i) names.append(paper->itemText(i));
        return names;
      };
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiPDF")));
      postcardQueuePapers = papers();
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiA4")));
      a4QueuePapers = papers();
      auto* note = child<QLabel>(dialog, "note");
      // Lets the dialog apply the layout changes from switching queues before sizes are read.
      QCoreApplication::processEvents();
      // Whole: the label is as high as its wrapped text needs and lies inside the dialog.
      noteWhole = note->isVisible() && note->height() >= note->heightForWidth(note->width()) &&
                  dialog->rect().contains(QRect(note->mapTo(dialog, QPoint()), note->size()));
      noteSize = QStringLiteral("%1x%2, needs %3, dialog %4x%5")
                     .arg(note->width())
                     .arg(note->height())
                     .arg(note->heightForWidth(note->width()))
                     .arg(dialog->width())
                     .arg(dialog->height());
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QVERIFY2(postcardQueuePapers.contains(QStringLiteral("はがき 100 × 148 mm")),
             qPrintable(postcardQueuePapers.join(QLatin1Char('|'))));
    QVERIFY2(a4QueuePapers.contains(QStringLiteral("A4")),
             qPrintable(a4QueuePapers.join(QLatin1Char('|'))));
    for (const QString& name : postcardQueuePapers + a4QueuePapers) {
      QVERIFY2(!name.contains(QLatin1Char('_')),
               qPrintable(name));  // no raw names: iso_a4_210x297mm
    }
    QVERIFY2(noteWhole, qPrintable(noteSize));
  }

  void aRefusalGoesWhenTheInputChanges() {
    ui::Form1 window;
    QString refused;
    bool shownAfterTyping = true;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      destination->setCurrentIndex(destination->count() - 1);
      auto* file = child<QLineEdit>(dialog, "pdfFile");
      file->clear();
      // An empty file name is refused, so the dialog stays open and the refusal label can still be
      // read.
      dialog->accept();
      auto* refusal = child<QLabel>(dialog, "refusal");
      refused = refusal->text();
      QTest::keyClicks(file, QStringLiteral("a"));
      // This stays true if the label is either visible or still has text after one key press.
      shownAfterTyping = refusal->isVisible() || !refusal->text().isEmpty();
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QCOMPARE(refused, QStringLiteral("PDFファイルの名前を入れてください"));
    QVERIFY(!shownAfterTyping);
  }

  void aPrinterWithoutPostcardsIsTakenOnlyWhenTheUserSaysSo() {
    ui::Form1 window;
    QString asked;
    bool openAfterNo = false;
    // The timer has no context object, so it fires in the nested loop of the message box that
    // accept() opens. Any other modal widget is left alone.
    auto answer = [&asked](QMessageBox::StandardButton button) {
      QTimer::singleShot(0, [&asked, button] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (question == nullptr || question->objectName() != QStringLiteral("noPostcardQuestion"))
          return;
        asked = question->text();
        question->button(button)->click();
      });
    };
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiA4")));
      answer(QMessageBox::No);
      dialog->accept();
      // Answering No must leave the setup dialog open.
      openAfterNo = dialog->isVisible();
      answer(QMessageBox::Yes);
      // Answering Yes closes the dialog and takes the A4 queue.
      dialog->accept();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QVERIFY2(asked.contains(QStringLiteral("はがき")), qPrintable(asked));
    QVERIFY(openAfterNo);
    QCOMPARE(window.destination().queue, QStringLiteral("PomekiA4"));
  }

  void reopeningThePrintSetupShowsTheChoiceMadeBefore() {
    ui::Form1 window;
    QString chosenPaper;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      destination->setCurrentIndex(destination->findText(QStringLiteral("PomekiPDF")));
      auto* paper = child<QComboBox>(dialog, "paper");
      QVERIFY(paper->currentText().startsWith(QStringLiteral("はがき")));  // by its Japanese name
      // Picks whichever of index 0 and 1 is not the current one, so the paper differs from the
      // postcard.
      paper->setCurrentIndex(paper->currentIndex() == 0 ? 1 : 0);     // not the postcard
      chosenPaper = paper->currentText();
      dialog->accept();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QCOMPARE(window.destination().queue, QStringLiteral("PomekiPDF"));

    QString shownQueue;
    QString shownPaper;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      shownQueue = child<QComboBox>(dialog, "destination")->currentText();
      shownPaper = child<QComboBox>(dialog, "paper")->currentText();
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QCOMPARE(shownQueue, QStringLiteral("PomekiPDF"));
    QCOMPARE(shownPaper, chosenPaper);
  }

  void anEmptyPdfFileNameIsRefused() {
    ui::Form1 window;
    QString note;
    bool stayedOpen = false;
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      destination->setCurrentIndex(destination->count() - 1);
      child<QLineEdit>(dialog, "pdfFile")->clear();
      dialog->accept();
      stayedOpen = dialog->isVisible();
      note = child<QLabel>(dialog, "refusal")->text();
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(note, QStringLiteral("PDFファイルの名前を入れてください"));
    // The refused name must not reach the window's destination.
    QVERIFY(window.destination().pdfFile.isEmpty());
  }

  void aCancelledPrintSetupKeepsThePrinter() {
    ui::Form1 window;
    chooseTestQueue(window);
    QTimer::singleShot(0, &window, [] {
      auto* dialog = qobject_cast<ui::PrintSetupDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      // Switching to the last entry is thrown away by reject(), so the queue chosen earlier stays.
      destination->setCurrentIndex(destination->count() - 1);
      dialog->reject();
    });
    child<QAction>(&window, "mnpset")->trigger();
    QCOMPARE(window.destination().queue, QStringLiteral("PomekiPDF"));
    QVERIFY(window.destination().pdfFile.isEmpty());
  }
};

// QTEST_MAIN creates the application object the widgets need, then runs every private slot in
// order.
QTEST_MAIN(PrintTest)
#include "print_test.moc"
