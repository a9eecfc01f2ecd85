// Where the ink of the printed cards lands, measured in the PDF files the window writes: the
// postcode digits in their boxes, a PDF file against a queue's page, and the cards whose ink
// would leave the postcard or the printable area.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "print/cups_client.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;
using pomeki::uitest::run;

namespace {

constexpr double kDpi = 300;

double pixels(double mm) { return mm / 25.4 * kDpi; }
double mm(double pixels) { return pixels / kDpi * 25.4; }

int pageCount(const QString& pdf) {
  for (const QString& line : run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
    if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
  }
  return -1;
}

// A page of a PDF as a grey image.
QImage page(const QString& pdf, int number, int dpi = static_cast<int>(kDpi)) {
  const QString base = pdf + QStringLiteral("-page");
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-f"),
       QString::number(number), QStringLiteral("-l"), QString::number(number),
       QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

// The ink of a page within a rectangle given in millimetres, in millimetres.
QRectF inkMm(const QImage& image, const QRectF& areaMm) {
  const QRect area(qRound(pixels(areaMm.left())), qRound(pixels(areaMm.top())),
                   qRound(pixels(areaMm.width())), qRound(pixels(areaMm.height())));
  const QRect box = uitest::inkBox(image, area);
  if (box.isEmpty()) return {};
  return {mm(box.left()), mm(box.top()), mm(box.width()), mm(box.height())};
}

// The addressee's postcode boxes as published: 5.7 × 8 mm, their tops 12 mm below the card's
// top edge, the last one's right side 8 mm from its right edge; 1.3 mm apart within the first
// three, 1.9 mm between the third and the fourth, 1.1 mm apart within the last four.
QList<QRectF> postcodeBoxes() {
  constexpr double kGaps[] = {1.3, 1.3, 1.9, 1.1, 1.1, 1.1};
  double left = 100 - 8 - 7 * 5.7;
  for (double gap : kGaps) left -= gap;
  QList<QRectF> boxes;
  for (int i = 0; i < 7; ++i) {
    boxes.append(QRectF(left, 12, 5.7, 8));
    if (i < 6) left += 5.7 + kGaps[i];
  }
  return boxes;
}

// The entries of an address file in the list box, less the heading and the sender.
int addresseeCount(ui::Form1& window) { return static_cast<int>(window.entryCount()) - 2; }

// Answers the next question box with `reply` and keeps its text.
void answerNextQuestion(ui::Form1& window, QMessageBox::StandardButton reply, QString& asked) {
  QTimer::singleShot(0, &window, [reply, &asked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    QCOMPARE(box->objectName(), QStringLiteral("printQuestion"));
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
    asked = box->text();
    box->button(reply)->click();
  });
}

}  // namespace

class InkTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString file(const QString& name) const { return folder_.filePath(name); }
  static QString label(ui::Form1& window) { return child<QLabel>(&window, "Label4")->text(); }
  static void adjust(ui::Form1& window, const QString& right, const QString& down) {
    child<QLineEdit>(&window, "Text2")->setText(right);
    child<QLineEdit>(&window, "Text3")->setText(down);
  }
  static void printRange(ui::Form1& window, int first, int last) {
    child<QLineEdit>(&window, "Text4")->setText(QString::number(first));
    child<QLineEdit>(&window, "Text5")->setText(QString::number(last));
    QTest::mouseClick(child<QPushButton>(&window, "Command3"), Qt::LeftButton);
  }

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  // A PDF file at adjustments 0 and 0: the ink of every addressee's postcode digit inside its
  // box, as on the preview.
  void postcodeDigitsPrintInsideTheirBoxes() {
    ui::Form1 window;
    const QString pdf = file(QStringLiteral("boxes.pdf"));
    window.openFile(uitest::exampleFile());
    window.destination().pdfFile = pdf;
    adjust(window, QStringLiteral("0"), QStringLiteral("0"));
    const int count = addresseeCount(window);
    printRange(window, 1, count);
    QCOMPARE(pageCount(pdf), count);

    const QList<QRectF> boxes = postcodeBoxes();
    for (int p = 1; p <= count; ++p) {
      const QImage image = page(pdf, p);
      QVERIFY(!image.isNull());
      int inked = 0;
      for (int i = 0; i < boxes.size(); ++i) {
        // Around each box, up to halfway to its neighbours and 3 mm above and below.
        const double before = i == 0 ? 3 : (boxes[i].left() - boxes[i - 1].right()) / 2;
        const double after = i == 6 ? 3 : (boxes[i + 1].left() - boxes[i].right()) / 2;
        const QRectF around = boxes[i].adjusted(-before, -3, after, 3);
        const QRectF ink = inkMm(image, around);
        if (ink.isEmpty()) continue;
        ++inked;
        QVERIFY2(boxes[i].contains(ink),
                 qPrintable(QStringLiteral("page %1, box %2: ink %3,%4 to %5,%6 mm")
                                .arg(p)
                                .arg(i + 1)
                                .arg(ink.left())
                                .arg(ink.top())
                                .arg(ink.right())
                                .arg(ink.bottom())));
      }
      QCOMPARE(inked, 7);
    }
  }

  // The same cards on the test queue, whose printable area starts 3 mm from the left edge and
  // 5 mm from the top, and in a PDF file, whose pages are drawn from 4 mm in: the same ink,
  // moved by the difference of the origins.
  void aPdfFileIsAQueuesPageMovedToItsOwnOrigin() {
    const QDir output(qEnvironmentVariable("POMEKI_PDF_OUTPUT"));
    QVERIFY2(output.exists(), "run scripts/cups-queue.sh to set up the test queues");
    const QString pattern = QStringLiteral("*_neng*.pdf");
    for (const QString& old : output.entryList({pattern})) QFile::remove(output.filePath(old));

    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    const print::cups::QueueState state = print::cups::queueState("PomekiPDF", true);
    const std::vector<print::Paper> papers = print::papersOf(state.media);
    const int chosen = print::preferredPaper(papers, QString::fromStdString(state.defaultMedia));
    QVERIFY(chosen >= 0);
    window.destination().queue = QStringLiteral("PomekiPDF");
    window.destination().paper = papers[static_cast<std::size_t>(chosen)];
    printRange(window, 1, 3);
    QCOMPARE(label(window), QStringLiteral("3枚を PomekiPDF に送りました"));
    // cups-pdf writes the file when the job has gone through the queue: the one of three pages.
    auto threePages = [&output, &pattern] {
      for (const QString& name : output.entryList({pattern})) {
        if (pageCount(output.filePath(name)) == 3) return output.filePath(name);
      }
      return QString();
    };
    QString queued;
    QTRY_VERIFY_WITH_TIMEOUT(!(queued = threePages()).isEmpty(), 240000);

    const QString pdf = file(QStringLiteral("moved.pdf"));
    window.destination().queue.clear();
    window.destination().pdfFile = pdf;
    window.destination().paper = print::postcard();
    printRange(window, 1, 3);
    QCOMPARE(label(window), QStringLiteral("3枚を moved.pdf に書き出しました"));

    // cups-pdf rewrites the page and its fonts, so the two are compared as printed: the ink of
    // each page rendered at 600 dots per inch, moved by the difference of the origins, to two
    // dots (0.085 mm; the two renderings smooth the glyphs' edges differently).
    constexpr int kFine = 600;
    const double dot = 25.4 / kFine;
    for (int p = 1; p <= 3; ++p) {
      const QImage onQueue = page(queued, p, kFine);
      const QImage inFile = page(pdf, p, kFine);
      const QRect queueInk = uitest::inkBox(onQueue, onQueue.rect());
      const QRect fileInk = uitest::inkBox(inFile, inFile.rect());
      QVERIFY(!queueInk.isEmpty() && !fileInk.isEmpty());
      const QPointF moved = QPointF(4 - 3, 4 - 5) / dot;
      const double off[] = {fileInk.left() - queueInk.left() - moved.x(),
                            fileInk.top() - queueInk.top() - moved.y(),
                            fileInk.right() - queueInk.right() - moved.x(),
                            fileInk.bottom() - queueInk.bottom() - moved.y()};
      for (double dots : off) {
        QVERIFY2(std::abs(dots) <= 2.0,
                 qPrintable(QStringLiteral("page %1 off by %2 mm").arg(p).arg(dots * dot)));
      }
    }
    QFile::remove(queued);
  }

  // Adjustments that put some of a card's ink off the postcard, all of it, or some of it past
  // the printable area of a printer whose area ends 3, 4, 3 and 5 mm from the left, top, right
  // and bottom edges. The window asks about the first, refuses the second and warns of the
  // third; the ink lands where it was measured.
  void cardsOffThePostcardOrThePrintableArea_data() {
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("down");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("printed");
    QTest::newRow("partly off, no")
        << "15"
        << "0" << false << true << "はがきからはみ出すため印刷しません\n右へ " << false;
    QTest::newRow("partly off, yes")
        << "15"
        << "0" << true << true << "1枚を ink.pdf に書き出しました" << true;
    QTest::newRow("wholly off") << "150"
                                << "0" << true << false << "はがきの外に出るため印刷しません\n右へ "
                                << false;
    QTest::newRow("past the printable area")
        << "0"
        << "18" << false << false << "印刷できる範囲から下へ " << true;
  }

  void cardsOffThePostcardOrThePrintableArea() {
    QFETCH(QString, right);
    QFETCH(QString, down);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(QString, said);
    QFETCH(bool, printed);
    ui::Form1 window;
    const QString pdf = file(QStringLiteral("ink.pdf"));
    QFile::remove(pdf);
    window.openFile(uitest::exampleFile());
    window.destination().pdfFile = pdf;
    adjust(window, right, down);
    QString question;
    if (asked) answerNextQuestion(window, yes ? QMessageBox::Yes : QMessageBox::No, question);

    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);

    QCOMPARE(!question.isEmpty(), asked);
    if (asked)
      QVERIFY2(question.contains(QStringLiteral(" mm の間なら載ります")), qPrintable(question));
    QCOMPARE(QFile::exists(pdf), printed);
    if (said != QStringLiteral("印刷できる範囲から下へ ")) {
      QVERIFY2(label(window).startsWith(said), qPrintable(label(window)));
    }
    if (!printed) return;
    const QImage image = page(pdf, 1);
    const QRectF all = inkMm(image, QRectF(0, 0, 100, 148));
    QVERIFY(!all.isEmpty());
    if (right == QStringLiteral("15")) {
      // The first address column (85 layout millimetres in, moved 11, from 98.8 mm on the card)
      // runs off the right edge.
      QVERIFY2(all.right() > 99.5, qPrintable(QString::number(all.right())));
      return;
    }
    // The same card for a queue whose printable area ends 5 mm above the bottom edge and whose
    // pages are drawn from 3 mm left and 4 mm down: its ink 1 mm further left, as far down.
    // The warning names how far its lowest ink reaches past 143 mm.
    const double past = all.bottom() - 143;
    QVERIFY2(past > 0.1, qPrintable(QString::number(all.bottom())));
    window.destination().paper.leftMm = 3;
    window.destination().paper.topMm = 4;
    window.destination().paper.rightMm = 3;
    window.destination().paper.bottomMm = 5;
    window.destination().queue = QStringLiteral("PomekiPDF");
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    const QRegularExpression warning(
        QStringLiteral("印刷できる範囲から下へ ([0-9.]+) mm はみ出します"));
    const QRegularExpressionMatch found = warning.match(label(window));
    QVERIFY2(found.hasMatch(), qPrintable(label(window)));
    QVERIFY2(label(window).endsWith(QStringLiteral("1枚を PomekiPDF に送りました")),
             qPrintable(label(window)));
    // Tenths of a millimetre, rounded up; the page is measured to a pixel (0.085 mm).
    QVERIFY2(std::abs(found.captured(1).toDouble() - past) <= 0.2,
             qPrintable(found.captured(1) + QStringLiteral(" against ") + QString::number(past)));
  }

  // The preview moves the card as the adjustments move it on paper, over the card's outline and
  // the printable area, drawn faintly.
  void thePreviewShowsWhereTheAdjustmentsPutTheCard() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    auto* panel = child<ui::PreviewPanel>(&window, "Picture1");
    const auto atDesign = panel->drawn().glyphs();
    QVERIFY(!atDesign.empty());

    adjust(window, QStringLiteral("10"), QStringLiteral("0"));
    const auto moved = panel->drawn().glyphs();
    QCOMPARE(moved.size(), atDesign.size());
    // Ten millimetres on paper are ten layout millimetres at 56 twips, 9.88 mm of the card.
    const double expected = 10 * 56 / (1440 / 25.4) * 40;
    QVERIFY(std::abs(moved.front().x - atDesign.front().x - expected) < 0.5);
    QCOMPARE(moved.front().y, atDesign.front().y);

    window.destination().queue = QStringLiteral("PomekiPDF");
    window.destination().paper.leftMm = 3;
    window.destination().paper.topMm = 5;
    window.destination().paper.rightMm = 3;
    window.destination().paper.bottomMm = 5;
    adjust(window, QStringLiteral("0"), QStringLiteral("0"));
    // The queue draws from 3 mm left and 5 mm down, 1 mm left of and 1 mm below the design.
    const auto onQueue = panel->drawn().glyphs();
    QVERIFY(std::abs(onQueue.front().x - (atDesign.front().x - 40)) < 0.5);
    QVERIFY(std::abs(onQueue.front().y - (atDesign.front().y + 40)) < 0.5);
    int faint = 0;
    for (const auto& line : panel->drawn().lines()) {
      if (line.colour == layout::Rgb{200, 200, 200}) ++faint;
    }
    QCOMPARE(faint, 8);  // the card's outline and the printable area's
  }
};

QTEST_MAIN(InkTest)
#include "ink_test.moc"
