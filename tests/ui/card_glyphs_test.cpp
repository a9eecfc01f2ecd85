#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "card/card_pipeline.h"
#include "layout/card_face.h"
#include "layout/recording_surface.h"
#include "layout/units.h"
#include "paint/painter_surface.h"
#include "session/commands.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;
using pomeki::uitest::run;

namespace {

// Twips per pixel of the test images: a 16 point character is 80 pixels high.
constexpr double kTwipsPerPixel = 4;
constexpr int kPoints = 16;
constexpr double kEm = kPoints * 20 / kTwipsPerPixel;
const QString kMincho = QStringLiteral("ＭＳ 明朝");

// How a character's vertical form differs from its form in a line.
enum class Form { Turned, MovedUpRight, Same };

// How a column sets a character the font has no vertical form for.
enum class Setting { Turned, Upright };

// Page 1 of a PDF as an image at the resolution.
QImage renderedPage(const QString& pdf, int dpi) {
  const QString base = pdf + QStringLiteral("-page");
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
       QStringLiteral("-singlefile"), pdf, base});
  return QImage(base + QStringLiteral(".pgm")).convertToFormat(QImage::Format_RGB32);
}

// The darkness of all pixels of the area added up: 255 for each black one.
qint64 ink(const QImage& image, const QRect& area) {
  qint64 sum = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) sum += 255 - qGray(image.pixel(x, y));
  }
  return sum;
}

// The dark pixels of the image.
qint64 darkPixels(const QImage& image) {
  qint64 count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += uitest::isInk(image.pixel(x, y));
  }
  return count;
}

// Sets a run of text through the surface as the layout does: the run's font, then one
// character per cell, down a column or along a line. The cell of the first one is at (x, y).
void setRun(layout::DrawingSurface& surface, const QString& text, bool vertical, bool bold,
            double x, double y) {
  surface.FontBold(bold);
  surface.FontName(kMincho.toStdU32String());
  surface.FontSize(kPoints);
  surface.FontVertical(vertical);
  const double step = kPoints * 20;
  double along = 0;
  for (const char32_t c : text.toStdU32String()) {
    surface.CurrentX(vertical ? x : x + along);
    surface.CurrentY(vertical ? y + along : y);
    surface.Print(std::u32string(1, c));
    along += step;
  }
}

// A white image on which a painter surface draws in twips, kTwipsPerPixel to a pixel.
struct Canvas {
  QImage image;
  QPainter painter;
  paint::FontCache fonts;
  explicit Canvas(QSize size) : image(size, QImage::Format_RGB32) {
    image.fill(Qt::white);
    painter.begin(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.scale(1 / kTwipsPerPixel, 1 / kTwipsPerPixel);
  }
  // The image once everything drawn through `draw` is on it.
  template <typename Draw>
  const QImage& draw(Draw draw) {
    {
      paint::PainterSurface surface(painter, fonts);
      draw(surface);
    }
    painter.end();
    return image;
  }
};

QPointF centre(const QRect& box) { return QRectF(box).center(); }

// The ink box of what is drawn in the cell of the image, with the cell as the unit square.
QRectF inCell(const QImage& image, const QRectF& cell) {
  const QRectF box = uitest::inkBox(image, cell.toAlignedRect());
  if (box.isEmpty()) return {};
  return {(box.topLeft() - cell.topLeft()) / cell.width(), box.size() / cell.width()};
}

// A column drawn through a painter surface, as the panel paints it or in a PDF file rendered at
// the same scale; the first cell's top-left at (kTwipsPerPixel, kTwipsPerPixel) pixels.
QImage drawnColumn(const QString& text, bool bold, bool pdf, const QString& folder) {
  const double at = kTwipsPerPixel * kTwipsPerPixel;
  const QSize size(2 * kEm, (text.size() + 1) * kEm);
  if (!pdf) {
    Canvas canvas(size);
    return canvas.draw([&](layout::DrawingSurface& s) { setRun(s, text, true, bold, at, at); });
  }
  const QString file =
      folder + (bold ? QStringLiteral("/bold.pdf") : QStringLiteral("/regular.pdf"));
  {
    QPdfWriter writer(file);
    writer.setResolution(1440);  // one twip to a unit, as on the printer
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 148), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    paint::FontCache fonts;
    paint::PainterSurface surface(painter, fonts);
    setRun(surface, text, true, bold, at, at);
  }
  return renderedPage(file, static_cast<int>(1440 / kTwipsPerPixel)).copy(QRect(QPoint(), size));
}

}  // namespace

class CardGlyphsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void initTestCase() { QVERIFY(uitest::startInFolder(folder_)); }

  void aColumnTakesTheVerticalForms_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<Form>("form");
    QTest::newRow("long vowel mark") << QStringLiteral("ー") << Form::Turned;
    QTest::newRow("wave dash") << QStringLiteral("～") << Form::Turned;
    QTest::newRow("corner bracket") << QStringLiteral("「") << Form::Turned;
    QTest::newRow("parenthesis") << QStringLiteral("）") << Form::Turned;
    QTest::newRow("small kana") << QStringLiteral("ゃ") << Form::MovedUpRight;
    QTest::newRow("small katakana") << QStringLiteral("ッ") << Form::MovedUpRight;
    QTest::newRow("ideographic comma") << QStringLiteral("、") << Form::MovedUpRight;
    QTest::newRow("kanji without a vertical form") << QStringLiteral("様") << Form::Same;
    QTest::newRow("the converted hyphen stays upright") << QStringLiteral("｜") << Form::Same;
  }

  // The character drawn in a column and in a line, each in its own cell: the glyph and its ink
  // in the cell differ as vertical setting wants, and both stay inside their cells.
  void aColumnTakesTheVerticalForms() {
    QFETCH(QString, character);
    QFETCH(Form, form);
    paint::FontCache fonts;
    const paint::FontCache::Entry& font = fonts.get(kMincho, kPoints * 20, false);
    const quint32 inLine = font.raw.glyphIndexesForString(character).value(0);
    QVERIFY(inLine != 0);
    QCOMPARE(font.vertical->glyph(character.toStdU32String().front(), inLine) != inLine,
             form != Form::Same);

    const QPoint lineCell(20, 20);
    const QPoint columnCell(200, 20);
    Canvas canvas(QSize(320, 120));
    const QImage& image = canvas.draw([&](layout::DrawingSurface& surface) {
      setRun(surface, character, false, false, lineCell.x() * kTwipsPerPixel,
             lineCell.y() * kTwipsPerPixel);
      setRun(surface, character, true, false, columnCell.x() * kTwipsPerPixel,
             columnCell.y() * kTwipsPerPixel);
    });
    const QRect lineInk = uitest::inkBox(image, QRect(lineCell, QSize(kEm, kEm)));
    const QRect columnInk = uitest::inkBox(image, QRect(columnCell, QSize(kEm, kEm)));
    QVERIFY(!lineInk.isEmpty() && !columnInk.isEmpty());
    // Nothing of either spills out of its cell.
    QCOMPARE(uitest::inkBox(image, image.rect()), lineInk | columnInk);

    const QPointF lineMiddle = centre(lineInk) - lineCell;
    const QPointF columnMiddle = centre(columnInk) - columnCell;
    const QString boxes = QStringLiteral("in a line %1x%2 at %3,%4; in a column %5x%6 at %7,%8")
                              .arg(lineInk.width())
                              .arg(lineInk.height())
                              .arg(lineMiddle.x())
                              .arg(lineMiddle.y())
                              .arg(columnInk.width())
                              .arg(columnInk.height())
                              .arg(columnMiddle.x())
                              .arg(columnMiddle.y());
    const double tolerance = kEm / 16;
    switch (form) {
      case Form::Turned:
        // A quarter turn: the ink box's width and height change places.
        QVERIFY2(std::abs(lineInk.width() - columnInk.height()) <= tolerance &&
                     std::abs(lineInk.height() - columnInk.width()) <= tolerance &&
                     std::abs(lineInk.width() - lineInk.height()) > 2 * tolerance,
                 qPrintable(boxes));
        break;
      case Form::MovedUpRight:
        // The same drawing, moved: of the same size but for a pixel of antialiasing.
        QVERIFY2(std::abs(lineInk.width() - columnInk.width()) <= 1 &&
                     std::abs(lineInk.height() - columnInk.height()) <= 1 &&
                     columnMiddle.x() - lineMiddle.x() >= tolerance &&
                     lineMiddle.y() - columnMiddle.y() >= tolerance,
                 qPrintable(boxes));
        break;
      case Form::Same:
        QVERIFY2(lineInk.translated(-lineCell) == columnInk.translated(-columnCell),
                 qPrintable(boxes));
        break;
    }
  }

  void aColumnTurnsDashesAndCentresLatin_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<Setting>("setting");
    QTest::newRow("full-width hyphen-minus") << QStringLiteral("－") << Setting::Turned;
    QTest::newRow("hyphen") << QStringLiteral("\u2010") << Setting::Turned;
    QTest::newRow("en dash") << QStringLiteral("\u2013") << Setting::Turned;
    QTest::newRow("em dash") << QStringLiteral("\u2014") << Setting::Turned;
    QTest::newRow("horizontal bar") << QStringLiteral("\u2015") << Setting::Turned;
    QTest::newRow("minus sign") << QStringLiteral("\u2212") << Setting::Turned;
    QTest::newRow("half-width prolonged sound mark") << QStringLiteral("ｰ") << Setting::Turned;
    QTest::newRow("capital letter") << QStringLiteral("A") << Setting::Upright;
    QTest::newRow("small letter") << QStringLiteral("b") << Setting::Upright;
    QTest::newRow("digit") << QStringLiteral("1") << Setting::Upright;
    QTest::newRow("quote") << QStringLiteral("\"") << Setting::Upright;
    QTest::newRow("ASCII hyphen stays flat") << QStringLiteral("-") << Setting::Upright;
  }

  // The character in a column, in a font without a vertical form for most of them: a hyphen or
  // dash shows turned a quarter turn, half-width Latin stands upright; either way in the middle
  // of the cell.
  void aColumnTurnsDashesAndCentresLatin() {
    QFETCH(QString, character);
    QFETCH(Setting, setting);
    const QPoint lineCell(20, 20);
    const QPoint columnCell(200, 20);
    Canvas canvas(QSize(320, 120));
    const QImage& image = canvas.draw([&](layout::DrawingSurface& surface) {
      setRun(surface, character, false, false, lineCell.x() * kTwipsPerPixel,
             lineCell.y() * kTwipsPerPixel);
      setRun(surface, character, true, false, columnCell.x() * kTwipsPerPixel,
             columnCell.y() * kTwipsPerPixel);
    });
    const QRect lineInk = uitest::inkBox(image, QRect(lineCell, QSize(kEm, kEm)));
    const QRect columnInk = uitest::inkBox(image, QRect(columnCell, QSize(kEm, kEm)));
    QVERIFY(!lineInk.isEmpty() && !columnInk.isEmpty());
    QCOMPARE(uitest::inkBox(image, image.rect()), lineInk | columnInk);
    const QPointF offCentre = centre(columnInk) - columnCell - QPointF(kEm, kEm) / 2;
    const QString boxes = QStringLiteral("in a line %1x%2; in a column %3x%4, %5,%6 off the middle")
                              .arg(lineInk.width())
                              .arg(lineInk.height())
                              .arg(columnInk.width())
                              .arg(columnInk.height())
                              .arg(offCentre.x())
                              .arg(offCentre.y());
    // A pixel of antialiasing either way.
    if (setting == Setting::Turned) {
      QVERIFY2(std::abs(lineInk.width() - columnInk.height()) <= 1 &&
                   std::abs(lineInk.height() - columnInk.width()) <= 1 &&
                   columnInk.height() > columnInk.width() && std::abs(offCentre.x()) <= 1.5 &&
                   std::abs(offCentre.y()) <= 1.5,
               qPrintable(boxes));
    } else {
      // The same drawing on the column's axis; its height stays where the line has it.
      QVERIFY2(lineInk.size() == columnInk.size() && std::abs(offCentre.x()) <= 1.5 &&
                   columnInk.top() - columnCell.y() == lineInk.top() - lineCell.y(),
               qPrintable(boxes));
    }
  }

  // A name and an address with long vowel marks, brackets and a small kana, the conversion off
  // so that the address keeps its own, on the panel and printed to a PDF file: every character
  // shows the same form on both, every long vowel mark runs down its column, and the text
  // copied from the file is the card's.
  void thePanelAndThePaperShowTheSameForms() {
    ui::Form1 window;
    QTest::mouseClick(child<QRadioButton>(&window, "Option4"), Qt::LeftButton);
    window.setCurrentText(U"1,ルーシー　スミス,,150-0001,渋谷区センター1-2,「みゃお」ハイツ");
    QTest::keyRelease(child<QComboBox>(&window, "Combo1")->lineEdit(), Qt::Key_End);
    QCOMPARE(QString::fromStdU32String(window.card().addressee.name1),
             QStringLiteral("ルーシー　スミス"));
    // Adjustments of 4 mm right and down cancel the printing origin's allowance: the card is
    // printed from the PDF page's origin with no offsets, and the panel shows it moved as far.
    child<QLineEdit>(&window, "Text2")->setText(QStringLiteral("4"));
    child<QLineEdit>(&window, "Text3")->setText(QStringLiteral("4"));
    const QString pdf = folder_.filePath(QStringLiteral("card.pdf"));
    window.destination().pdfFile = pdf;
    QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
    // The job's line, then what the postal data says of the made-up address.
    QCOMPARE(child<QLabel>(&window, "Label4")->text().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("1枚を card.pdf に書き出しました"));

    auto* panel = child<ui::PreviewPanel>(&window, "Picture1");
    constexpr int kRatio = 2;
    QImage shown(panel->size() * kRatio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(kRatio);
    panel->render(&shown);
    constexpr int kDpi = 300;
    const QImage printed = renderedPage(pdf, kDpi);
    QVERIFY(!printed.isNull());
    const QPointF originMm(4, 4);  // a PDF file's pages are drawn from 4 mm in

    // Where the printer puts every cell: the same layouts, in the panel's order, at the
    // printer's scale.
    layout::RecordingSurface printer;
    const layout::Target paper{layout::units::kPrinterTwipsPerLayoutMm, 0, 0};
    layout::sasidasi(printer, window.card().sender, window.fontChoice(),
                     window.option(card::Option::SenderOn), paper);
    layout::atena(printer, window.card().addressee, window.fontChoice(), paper);
    const auto onPanel = panel->drawn().glyphs();
    const auto onPrinter = printer.glyphs();
    QCOMPARE(onPrinter.size(), onPanel.size());

    int marks = 0;
    for (std::size_t i = 0; i < onPanel.size(); ++i) {
      const layout::RecordingSurface::Glyph& glyph = onPanel[i];
      // The columns; the postcode digits share their cells with the red boxes on the panel.
      if (!glyph.vertical || glyph.text == U"　") continue;
      // Twips: 15 to a logical pixel of the panel, 1440 to an inch of paper.
      const QRectF panelCell(QPointF(glyph.x, glyph.y) * kRatio / 15,
                             QSizeF(glyph.fontSize, glyph.fontSize) * 20 * kRatio / 15);
      const layout::RecordingSurface::Glyph& print = onPrinter[i];
      const QRectF paperCell(originMm / 25.4 * kDpi + QPointF(print.x, print.y) * kDpi / 1440,
                             QSizeF(print.fontSize, print.fontSize) * 20 * kDpi / 1440);
      // The same form on both: the ink takes the same part of the cell, within a 25th of it,
      // less than a small kana moves.
      const QRectF panelInk = inCell(shown, panelCell);
      const QRectF paperInk = inCell(printed, paperCell);
      const QString what = QString::fromStdU32String(glyph.text) +
                           QStringLiteral(": panel %1,%2 %3x%4, paper %5,%6 %7x%8")
                               .arg(panelInk.x())
                               .arg(panelInk.y())
                               .arg(panelInk.width())
                               .arg(panelInk.height())
                               .arg(paperInk.x())
                               .arg(paperInk.y())
                               .arg(paperInk.width())
                               .arg(paperInk.height());
      QVERIFY2(!panelInk.isEmpty() &&
                   (panelInk.center() - paperInk.center()).manhattanLength() <= 0.04 &&
                   std::abs(panelInk.width() - paperInk.width()) <= 0.06 &&
                   std::abs(panelInk.height() - paperInk.height()) <= 0.06,
               qPrintable(what));
      if (glyph.text == U"ー") {
        ++marks;
        QVERIFY2(panelInk.height() >= 3 * panelInk.width(), qPrintable(what));
      }
    }
    QCOMPARE(marks, 3);  // two in ルーシー, one in センター

    const QString copied = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                               .remove(QRegularExpression(QStringLiteral("\\s")));
    for (const QString& word :
         {QStringLiteral("ルーシー"), QStringLiteral("センター"), QStringLiteral("「みゃお」")}) {
      QVERIFY2(copied.contains(word), qPrintable(copied));
    }
  }

  void boldOnThePanelLooksAsOnPaper_data() {
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<QString>("typeface");
    QTest::newRow("scale 1, mincho") << 15.0 << kMincho;
    QTest::newRow("scale 1.5, mincho") << 10.0 << kMincho;
    QTest::newRow("scale 1, proportional gothic") << 15.0 << QStringLiteral("ＭＳ Ｐゴシック");
    QTest::newRow("scale 1.5, proportional gothic") << 10.0 << QStringLiteral("ＭＳ Ｐゴシック");
  }

  // A whole card in regular and in bold, drawn as the panel draws it at the scale and printed
  // to a PDF file rendered at the same scale: bold adds about as much ink on both.
  void boldOnThePanelLooksAsOnPaper() {
    QFETCH(double, twipsPerPixel);
    QFETCH(QString, typeface);
    address::CurrentCard card;
    card::makeCard(U"1,山田太郎,花子,060-0042,北海道札幌市中央区大通西12-3,ルーシー館",
                   U"0,佐藤一,,987-6543,大阪府大阪市北区梅田,三丁目", true, card);
    const QSize page(qRound(4000 / twipsPerPixel), qRound(5880 / twipsPerPixel));
    qint64 panelInk[2] = {0, 0};
    qint64 paperInk[2] = {0, 0};
    for (const bool bold : {false, true}) {
      const layout::FontChoice font{typeface.toStdU32String(), 12.0F, bold};
      layout::RecordingSurface drawn;
      card::drawCard(drawn, card, font, true,
                     card::previewTarget(U"0", U"0", card::fileArea(100, 148)), card::Sheet::Paper);

      QImage panel(page, QImage::Format_RGB32);
      panel.fill(Qt::white);
      {
        QPainter painter(&panel);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.scale(1 / twipsPerPixel, 1 / twipsPerPixel);
        paint::FontCache fonts;
        paint::PainterSurface surface(painter, fonts);
        drawn.replay(surface);
      }
      const QString pdf = folder_.filePath(bold ? QStringLiteral("bold-card.pdf")
                                                : QStringLiteral("regular-card.pdf"));
      {
        QPdfWriter writer(pdf);
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(100, 148), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        paint::FontCache fonts;
        paint::PainterSurface surface(painter, fonts);
        drawn.replay(surface);
      }
      const QImage paper =
          renderedPage(pdf, qRound(1440 / twipsPerPixel)).copy(QRect(QPoint(), page));
      panelInk[bold] = darkPixels(panel);
      paperInk[bold] = darkPixels(paper);
    }
    const double onPanel = double(panelInk[1]) / double(panelInk[0]);
    const double onPaper = double(paperInk[1]) / double(paperInk[0]);
    const QString what =
        QStringLiteral("bold over regular: %1 on the panel (%2/%3), %4 on paper (%5/%6)")
            .arg(onPanel)
            .arg(panelInk[1])
            .arg(panelInk[0])
            .arg(onPaper)
            .arg(paperInk[1])
            .arg(paperInk[0]);
    qInfo("%s", qPrintable(what));
    QVERIFY2(panelInk[0] > 0 && paperInk[0] > 0, qPrintable(what));
    QVERIFY2(onPaper > 1.05, qPrintable(what));
    QVERIFY2(std::abs(onPanel - onPaper) <= 0.1 * onPaper, qPrintable(what));
  }

  void boldPutsMoreInkInTheSameCells_data() {
    QTest::addColumn<bool>("pdf");
    QTest::newRow("panel") << false;
    QTest::newRow("PDF file") << true;
  }

  // The IPA fonts have no bold face: bold is made up from the regular one, on the panel as on
  // paper, and every character of the run shows it.
  void boldPutsMoreInkInTheSameCells() {
    QFETCH(bool, pdf);
    const QString text = QStringLiteral("北海道ルーシー");
    const QImage regular = drawnColumn(text, false, pdf, folder_.path());
    const QImage bold = drawnColumn(text, true, pdf, folder_.path());
    QCOMPARE(bold.size(), regular.size());
    for (int i = 0; i < text.size(); ++i) {
      const QRect cell(kTwipsPerPixel, kTwipsPerPixel + i * kEm, kEm, kEm);
      const qint64 regularInk = ink(regular, cell);
      const qint64 boldInk = ink(bold, cell);
      const QRect regularBox = uitest::inkBox(regular, cell);
      const QRect boldBox = uitest::inkBox(bold, cell);
      const QString what = text.mid(i, 1) + QStringLiteral(
                                                ": ink %1 regular, %2 bold; box %3,%4 "
                                                "%5x%6 regular, %7,%8 %9x%10 bold")
                                                .arg(regularInk)
                                                .arg(boldInk)
                                                .arg(regularBox.x())
                                                .arg(regularBox.y())
                                                .arg(regularBox.width())
                                                .arg(regularBox.height())
                                                .arg(boldBox.x())
                                                .arg(boldBox.y())
                                                .arg(boldBox.width())
                                                .arg(boldBox.height());
      QVERIFY2(regularInk > 0 && boldInk > regularInk * 1.2, qPrintable(what));
      // Thicker strokes around the same middle, within a sixteenth of the cell.
      QVERIFY2((centre(boldBox) - centre(regularBox)).manhattanLength() <= kEm / 16,
               qPrintable(what));
    }
  }
};

QTEST_MAIN(CardGlyphsTest)
#include "card_glyphs_test.moc"
