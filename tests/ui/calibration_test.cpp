// The calibration card as printed: its marks measured in the PDF files pomeki-print writes, a
// printer that puts the page elsewhere read off its scales and corrected, the window's dialog
// for the reading, and the adjustments saved per printer in the user's settings.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "card/calibration_card.h"
#include "layout/recording_surface.h"
#include "print/adjustment_profiles.h"
#include "print/cups_client.h"
#include "session/messages.h"
#include "ui/main_window.h"
#include "ui/message_label.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

namespace {

constexpr int kDpi = 600;
constexpr double kMarkTolMm = 0.1;
const QString kHomePrinter = QStringLiteral("家のプリンタ・年賀はがき2027");

double pixels(double mm) { return mm / 25.4 * kDpi; }
double mm(double pixels) { return pixels / kDpi * 25.4; }

QImage page(const QString& pdf) {
  const QString base = pdf + QStringLiteral("-page");
  uitest::run(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
               QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

// The ink within a rectangle given in millimetres, in millimetres; empty when there is none.
QRectF inkMm(const QImage& image, const QRectF& area) {
  const QRect box =
      uitest::inkBox(image, QRect(qRound(pixels(area.left())), qRound(pixels(area.top())),
                                  qRound(pixels(area.width())), qRound(pixels(area.height()))));
  if (box.isEmpty()) return {};
  return {mm(box.left()), mm(box.top()), mm(box.width()), mm(box.height())};
}

// The middle of a thin line's ink across it: its y for a line along x, its x for one along y.
double lineAt(const QImage& image, const QRectF& area, Qt::Orientation along) {
  const QRectF ink = inkMm(image, area);
  if (ink.isEmpty()) return NAN;
  return along == Qt::Horizontal ? ink.center().y() : ink.center().x();
}

// The published postcode boxes: the last one's right side 8 mm from the right edge, boxes of
// 5.7 × 8 mm from 12 mm down, 1.1 mm apart within the last four, 1.9 mm between the third and
// the fourth, 1.3 mm within the first three.
QList<QRectF> publishedBoxes() {
  const double gapsFromRight[] = {1.1, 1.1, 1.1, 1.9, 1.3, 1.3};
  QList<QRectF> boxes;
  double right = 92;
  for (int i = 0; i < 7; ++i) {
    boxes.prepend(QRectF(right - 5.7, 12, 5.7, 8));
    if (i < 6) right -= 5.7 + gapsFromRight[i];
  }
  return boxes;
}

struct Run {
  int status = -1;
  QString errors;
};

Run pomekiPrint(const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  process.start(QStringLiteral(POMEKI_PRINT), arguments);
  Run run;
  if (!process.waitForFinished(120000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The newest PDF file of the test queues' output whose name starts with `prefix`, written whole
// at or after `since`, or nothing yet.
QString queued(const QString& prefix, const QDateTime& since) {
  const QDir output(qEnvironmentVariable("POMEKI_PDF_OUTPUT"));
  for (const QFileInfo& info :
       output.entryInfoList({prefix + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time)) {
    if (info.lastModified() < since) continue;
    // Written whole: its page count can be read.
    const QString about = uitest::run(QStringLiteral("pdfinfo"), {info.filePath()});
    if (about.contains(QRegularExpression(QStringLiteral("Pages:\\s+\\d")))) return info.filePath();
  }
  return {};
}

// cups-pdf names its files after the job's title, its bytes in octal: "位置合わせ用カード" and a
// card of the address file zcal.csv.
const QString kCalibrationOutput = QStringLiteral("344_275_215_347_275_256");

}  // namespace

class CalibrationTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  QTemporaryDir config_;
  QString file(const QString& name) const { return folder_.filePath(name); }

  // Writes an address file of one addressee with the postcode 888-8888.
  QString addressFile() const {
    const QString path = file(QStringLiteral("zcal.csv"));
    uitest::writeFile(path,
                      QByteArrayLiteral("h\r\n,,184-0013,,\r\n") +
                          QStringLiteral("山田太郎,,888-8888,東京都千代田区,一\r\n").toUtf8());
    return path;
  }

 private slots:
  void initTestCase() {
    // The user's desktop settings live in a folder of the test's own, for this process and for
    // the pomeki-print it starts.
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    QVERIFY(uitest::startInFolder(folder_));
  }

  void init() { QFile::remove(config_.filePath(QStringLiteral("Pomeki/Pomeki.conf"))); }

  // Every scale mark on the sheet, both arms of every crosshair and every side of the postcode
  // boxes, measured in the PDF file: within 0.1 mm of where the card says they are.
  void marksLieWhereStatedInThePdf() {
    const QString pdf = file(QStringLiteral("card.pdf"));
    const Run run =
        pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.contains(QStringLiteral("右へ 0 mm、下へ 0 mm")), qPrintable(run.errors));
    const QImage image = page(pdf);
    QVERIFY(!image.isNull());

    auto near = [](double measured, double stated, const QString& what) {
      QVERIFY2(std::abs(measured - stated) <= kMarkTolMm,
               qPrintable(
                   QStringLiteral("%1: %2 mm, stated %3 mm").arg(what).arg(measured).arg(stated)));
    };
    int marks = 0;
    // Readings from -10 to -0.5 lie on the sheet below the top edge, +0.5 to +10 left of the
    // right edge (the mark of 0 is the edge itself).
    for (double r = 0.5; r <= 10; r += 0.5) {
      const double y = r;  // the top scale's mark of reading -r
      near(lineAt(image, QRectF(card::kTopScaleXMm + 0.3, y - 0.2, 1, 0.4), Qt::Horizontal), y,
           QStringLiteral("top scale %1").arg(-r));
      const double x = 100 - r;
      near(lineAt(image, QRectF(x - 0.2, card::kRightScaleYMm + 0.3, 0.4, 1), Qt::Vertical), x,
           QStringLiteral("right scale %1").arg(r));
      marks += 2;
    }
    QCOMPARE(marks, 40);
    for (const card::Crosshair& c : card::kCrosshairs) {
      near(lineAt(image, QRectF(c.x + 1.8, c.y - 0.3, 1, 0.6), Qt::Horizontal), c.y,
           QStringLiteral("crosshair %1,%2 across").arg(c.x).arg(c.y));
      near(lineAt(image, QRectF(c.x - 0.3, c.y + 1.8, 0.6, 1), Qt::Vertical), c.x,
           QStringLiteral("crosshair %1,%2 down").arg(c.x).arg(c.y));
    }
    for (const QRectF& box : publishedBoxes()) {
      const QString name = QStringLiteral("box at %1").arg(box.left());
      near(lineAt(image, QRectF(box.left() - 0.3, box.top() + 1, 0.6, 6), Qt::Vertical), box.left(),
           name + QStringLiteral(" left"));
      near(lineAt(image, QRectF(box.right() - 0.3, box.top() + 1, 0.6, 6), Qt::Vertical),
           box.right(), name + QStringLiteral(" right"));
      near(lineAt(image, QRectF(box.left() + 1, box.top() - 0.3, 3.7, 0.6), Qt::Horizontal),
           box.top(), name + QStringLiteral(" top"));
      near(lineAt(image, QRectF(box.left() + 1, box.bottom() - 0.3, 3.7, 0.6), Qt::Horizontal),
           box.bottom(), name + QStringLiteral(" bottom"));
    }
  }

  // The test queue draws its pages from 3 mm left and 5 mm down where a PDF file draws them
  // from 4 and 4: a printer that puts the card 1 mm left and 1 mm low. Its calibration card is
  // read as a user reads it (the scale's value at the sheet's edge, to the half millimetre),
  // the reading becomes the adjustments, and a card printed with them on that queue lands
  // where a PDF file at 0 and 0 puts it: its postcode digits in the published boxes.
  void aMisfedPrinterIsReadAndCorrected() {
    const QDir output(qEnvironmentVariable("POMEKI_PDF_OUTPUT"));
    QVERIFY2(output.exists(), "run scripts/cups-queue.sh to set up the test queues");
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    Run run = pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--printer"),
                           QStringLiteral("PomekiPDF")});
    QCOMPARE(run.status, 0);
    QString calibration;
    QTRY_VERIFY_WITH_TIMEOUT(!(calibration = queued(kCalibrationOutput, start)).isEmpty(), 240000);
    const QImage sheet = page(calibration);
    QVERIFY(!sheet.isNull());

    // The mark of 0 is the one that reaches past the others: left of the top scale, above the
    // right one. Where it lies from the edge is what the user reads there.
    const double zeroDown =
        lineAt(sheet, QRectF(card::kTopScaleXMm - 3.7, 0, 2.4, 10), Qt::Horizontal);
    const double zeroRight =
        lineAt(sheet, QRectF(88, card::kRightScaleYMm - 3.7, 12, 2.4), Qt::Vertical);
    QVERIFY(!std::isnan(zeroDown) && !std::isnan(zeroRight));
    const double readDown = std::round(zeroDown * 2) / 2;
    const double readRight = std::round((zeroRight - 100) * 2) / 2;
    QCOMPARE(readDown, 1.0);
    QCOMPARE(readRight, -1.0);

    const card::Adjustments adjusted = card::adjustmentsFromReading(0, 0, readRight, readDown);
    const QString right = QString::number(adjusted.right);
    const QString down = QString::number(adjusted.down);
    const QString list = addressFile();
    run = pomekiPrint({QStringLiteral("--printer"), QStringLiteral("PomekiPDF"),
                       QStringLiteral("--right"), right, QStringLiteral("--down"), down, list});
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    QString card;
    QTRY_VERIFY_WITH_TIMEOUT(!(card = queued(QStringLiteral("*_zcal"), start)).isEmpty(), 240000);
    const QString exact = file(QStringLiteral("exact.pdf"));
    QCOMPARE(pomekiPrint({QStringLiteral("--pdf"), exact, list}).status, 0);

    const QImage printed = page(card);
    const QImage reference = page(exact);
    const QList<QRectF> boxes = publishedBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
      const QRectF around = boxes[i].adjusted(-0.5, -3, 0.5, 3);
      const QRectF digit = inkMm(printed, around);
      const QRectF there = inkMm(reference, around);
      QVERIFY2(!digit.isEmpty() && !there.isEmpty(), qPrintable(QString::number(i)));
      const QPointF off = digit.center() - there.center();
      QVERIFY2(std::abs(off.x()) <= 0.2 && std::abs(off.y()) <= 0.2,
               qPrintable(QStringLiteral("box %1: %2, %3 mm from the PDF file's")
                              .arg(i + 1)
                              .arg(off.x())
                              .arg(off.y())));
      QVERIFY2(boxes[i].contains(digit),
               qPrintable(QStringLiteral("box %1: digit %2,%3 to %4,%5 mm")
                              .arg(i + 1)
                              .arg(digit.left())
                              .arg(digit.top())
                              .arg(digit.right())
                              .arg(digit.bottom())));
      const QPointF fromCentre = digit.center() - boxes[i].center();
      qInfo("box %d: digit centre %.2f, %.2f mm from the box's", i + 1, fromCentre.x(),
            fromCentre.y());
    }
    QFile::remove(calibration);
    QFile::remove(card);
  }

  // The window prints the card through its own printer, a PDF file here, where pomeki-print
  // puts it, and says how to go on.
  void theWindowPrintsTheCard() {
    ui::Form1 window;
    const QString pdf = file(QStringLiteral("window.pdf"));
    window.destination().queue.clear();
    window.destination().pdfFile = pdf;
    window.findChild<QAction*>(QStringLiteral("mcalibration"))->trigger();
    const QString said = QString::fromStdU32String(window.message());
    QVERIFY2(said.contains(QStringLiteral("位置合わせの結果を入力")), qPrintable(said));
    const QImage image = page(pdf);
    QVERIFY(!image.isNull());
    const double mark =
        lineAt(image, QRectF(card::kTopScaleXMm + 0.3, 4.8, 1, 0.4), Qt::Horizontal);
    QVERIFY2(std::abs(mark - 5) <= kMarkTolMm, qPrintable(QString::number(mark)));
  }

  // The dialog shows the card where the chosen printer puts it, over its printable area, and
  // the adjustments before and after; on OK the boxes take them and the preview moves.
  void theReadingDialogSetsTheAdjustments() {
    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiPDF");
    window.destination().paper.leftMm = 3;
    window.destination().paper.topMm = 5;
    window.destination().paper.rightMm = 3;
    window.destination().paper.bottomMm = 5;
    window.setText(card::TextBox::Right, U"0.5");
    window.setText(card::TextBox::Down, U"0");
    auto* preview = child<ui::PreviewPanel>(&window, "Picture1");
    const double before = preview->drawn().glyphs().front().x;

    QString change;
    int faint = 0;
    QTimer::singleShot(0, &window, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      for (const layout::LineRecord& line :
           child<ui::PreviewPanel>(dialog, "calibrationPreview")->drawn().lines()) {
        faint += line.colour == layout::Rgb{200, 200, 200};
      }
      auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      QVERIFY(!ok->isEnabled());
      child<QLineEdit>(dialog, "readRight")->setText(QStringLiteral("−1"));
      child<QLineEdit>(dialog, "readDown")->setText(QStringLiteral("+1.5"));
      change = child<QLabel>(dialog, "change")->text();
      QVERIFY(ok->isEnabled());
      ok->click();
    });
    window.findChild<QAction*>(QStringLiteral("mreading"))->trigger();

    QCOMPARE(faint, 8);  // the postcard's outline and the printable area's
    QCOMPARE(change, QStringLiteral("右へ 0.5 → 1.5 mm　下へ 0 → -1.5 mm"));
    QCOMPARE(window.text(card::TextBox::Right), std::u32string(U"1.5"));
    QCOMPARE(window.text(card::TextBox::Down), std::u32string(U"-1.5"));
    QVERIFY(window.saveButtonVisible());
    // Told as a thing done, the new values where the small label shows them.
    auto* label = child<ui::MessageLabel>(&window, "Label4");
    QCOMPARE(label->text(), QStringLiteral("右へ 1.5、下へ -1.5 mm にしました"));
    QVERIFY2(label->shownText().startsWith(QStringLiteral("右へ 1.5、下へ -1.5")),
             qPrintable(label->shownText()));
    QVERIFY(card::messages::confirms(window.message()));
    // 1 mm of adjustment further right: 0.988 paper millimetres, 40 twips each on the preview.
    QVERIFY(std::abs(preview->drawn().glyphs().front().x - before - 56 / (1440 / 25.4) * 40) < 1);
  }

  // The print setup lists the profiles of the chosen queue, fills the boxes with the one chosen
  // and brings it back when that queue is chosen again, in this run and the next.
  void profilesFollowTheQueue() {
    print::saveProfile(
        {kHomePrinter, QStringLiteral("PomekiPDF"), QStringLiteral("1.5"), QStringLiteral("-0.5")});
    print::saveProfile(
        {QStringLiteral("PDF・試し"), QString(), QStringLiteral("0.3"), QStringLiteral("0.2")});

    ui::Form1 window;
    window.openFile(uitest::exampleFile());
    window.destination().queue = QStringLiteral("PomekiPDF");
    auto names = [](QComboBox* box) {
      QStringList out;
      for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
      return out;
    };
    QStringList onQueue, onPdf, again;
    QTimer::singleShot(0, &window, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      auto* destination = child<QComboBox>(dialog, "destination");
      auto* profile = child<QComboBox>(dialog, "profile");
      onQueue = names(profile);
      destination->setCurrentIndex(destination->count() - 1);  // the PDF file
      onPdf = names(profile);
      destination->setCurrentIndex(destination->findData(QStringLiteral("PomekiPDF")));
      again = names(profile);
      profile->setCurrentIndex(profile->findText(kHomePrinter));
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    window.findChild<QAction*>(QStringLiteral("mnpset"))->trigger();

    QCOMPARE(onQueue, QStringList({QStringLiteral("（使わない）"), kHomePrinter}));
    QCOMPARE(onPdf, QStringList({QStringLiteral("（使わない）"), QStringLiteral("PDF・試し")}));
    QCOMPARE(again, onQueue);
    QCOMPARE(window.text(card::TextBox::Right), std::u32string(U"1.5"));
    QCOMPARE(window.text(card::TextBox::Down), std::u32string(U"-0.5"));
    QVERIFY(window.saveButtonVisible());

    // The next run's window offers the same profile for that queue, already chosen.
    ui::Form1 next;
    next.destination().queue = QStringLiteral("PomekiPDF");
    QString chosen;
    QTimer::singleShot(0, &next, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      QVERIFY(dialog != nullptr);
      chosen = child<QComboBox>(dialog, "profile")->currentText();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    next.findChild<QAction*>(QStringLiteral("mnpset"))->trigger();
    QCOMPARE(chosen, kHomePrinter);
  }

  // pomeki-print, another process, reads the profiles the window saved: --profile takes the
  // adjustments and, without --printer or --pdf, the printer; another printer and an unknown
  // name are refused, the latter with the names saved.
  void pomekiPrintTakesAProfileByName() {
    print::saveProfile(
        {kHomePrinter, QStringLiteral("PomekiPDF"), QStringLiteral("2"), QStringLiteral("-1")});
    print::saveProfile({QStringLiteral("事務所"), QStringLiteral("PomekiA4"), QStringLiteral("0"),
                        QStringLiteral("0")});

    const QString pdf = file(QStringLiteral("profile.pdf"));
    Run run = pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--profile"),
                           kHomePrinter, QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.errors.contains(QStringLiteral("右へ 2 mm、下へ -1 mm")), qPrintable(run.errors));

    // The command line's adjustments still come last.
    run = pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--profile"),
                       kHomePrinter, QStringLiteral("--down"), QStringLiteral("3"),
                       QStringLiteral("--pdf"), pdf});
    QVERIFY2(run.errors.contains(QStringLiteral("右へ 2 mm、下へ 3 mm")), qPrintable(run.errors));

    run = pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--profile"),
                       QStringLiteral("無い名前"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.contains(QStringLiteral("保存されているもの: ") + kHomePrinter +
                                 QStringLiteral("、事務所")),
             qPrintable(run.errors));

    run = pomekiPrint({QStringLiteral("--calibration-card"), QStringLiteral("--profile"),
                       kHomePrinter, QStringLiteral("--printer"), QStringLiteral("PomekiA4")});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.errors.contains(QStringLiteral("「PomekiPDF」のもの")), qPrintable(run.errors));

    // Without a printer named, the profile's.
    run = pomekiPrint(
        {QStringLiteral("--calibration-card"), QStringLiteral("--profile"), kHomePrinter});
    QCOMPARE(run.status, 0);
    QCOMPARE(uitest::lastJobTitle(QStringLiteral("PomekiPDF")),
             QStringLiteral("位置合わせ用カード"));
  }
};

QTEST_MAIN(CalibrationTest)
#include "calibration_test.moc"
