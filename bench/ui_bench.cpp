#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "address_generator.h"
#include "session/commands.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"

using namespace pomeki;

namespace {

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// An address file of the given number of lines, written once per size.
QString addressFile(std::size_t lines) {
  const QString path = folder().filePath(QStringLiteral("addresses-%1.csv").arg(lines));
  if (!QFile::exists(path)) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const std::string bytes = bench::generateAddressFile(lines);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  return path;
}

ui::PreviewPanel& panel(ui::Form1& window) {
  return *window.findChild<ui::PreviewPanel*>(QStringLiteral("Picture1"));
}

// Paints the preview panel as the screen would at the given device pixel ratio.
void repaint(ui::Form1& window, QImage& image) { panel(window).render(&image); }

QImage screenImage(ui::Form1& window, int ratio) {
  QImage image(panel(window).size() * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  return image;
}

// A refresh as the user sees it: the card refreshed from the list box and the panel repainted.
void BM_RefreshAsSeen(benchmark::State& state) {
  ui::Form1 window;
  window.openFile(addressFile(12));
  QImage image = screenImage(window, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    card::kosin(window);
    repaint(window, image);
  }
}
BENCHMARK(BM_RefreshAsSeen)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// "つぎを表示確認" on a list of 100,000 entries, with the repaint that follows.
void BM_NextOnALongList(benchmark::State& state) {
  ui::Form1 window;
  window.openFile(addressFile(100000));
  QImage image = screenImage(window, 1);
  for (auto _ : state) {
    card::showNext(window);
    repaint(window, image);
  }
}
BENCHMARK(BM_NextOnALongList)->Unit(benchmark::kMicrosecond);

// Opening a 100,000-line address file: read, convert, number, fill the list box, show the
// first card.
void BM_OpenALongFile(benchmark::State& state) {
  ui::Form1 window;
  const QString path = addressFile(100000);
  QImage image = screenImage(window, 1);
  for (auto _ : state) {
    window.openFile(path);
    repaint(window, image);
  }
  state.counters["MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_OpenALongFile)->Unit(benchmark::kMillisecond);

// A range print of 1,000 cards to a PDF file through the window's print path; the preview
// follows every card.
void BM_PrintARangeToPdf(benchmark::State& state) {
  ui::Form1 window;
  window.openFile(addressFile(1002));
  const QString pdf = folder().filePath(QStringLiteral("range.pdf"));
  window.destination().pdfFile = pdf;
  for (auto _ : state) {
    window.setText(card::TextBox::RangeStart, U"1");
    window.setText(card::TextBox::RangeEnd, U"1000");
    // The generated sender's address runs past the card's bottom edge, so the window asks
    // before printing: answered yes, as by a user who prints anyway.
    QTimer::singleShot(0, &window, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->button(QMessageBox::Yes)->click();
      }
    });
    card::printRange(window);
  }
  state.counters["bytes_per_card"] = static_cast<double>(QFileInfo(pdf).size()) / 1000.0;
}
BENCHMARK(BM_PrintARangeToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
