#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <string>

#include "paint/fonts.h"
#include "session/commands.h"
#include "text/cp932.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using pomeki::uitest::child;

namespace {

// The resident set, in kilobytes.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // freed memory stays in quarantine: the leak checker judges
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

// An evening of work: stepping through a long list with the preview following, and many range
// prints. Nothing may grow with the number of steps.
class LongRunTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    std::u32string text =
        U"氏名,連名,郵便番号,住所1,住所2\r\n小松原　誠,和美,184-0013,東京都小金井市前原町3-12-7,"
        U"\r\n";
    for (int i = 0; i < 300; ++i) {
      text += U"宛名" + std::u32string(static_cast<std::size_t>(1 + i % 7), U'郎') + U"," +
              (i % 3 == 0 ? U"花子" : U"") + U",123-4567,東京都港区芝公園" +
              std::u32string(static_cast<std::size_t>(i % 25), U'1') + U"-2," +
              (i % 4 == 0 ? U"タワー1203号室" : U"") + U"\r\n";
    }
    QFile file(folder_.filePath(QStringLiteral("many.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string bytes = text::encodeCp932(text).value();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  void tenThousandStepsAndAHundredRangePrints() {
    ui::Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.openFile(folder_.filePath(QStringLiteral("many.csv")));
    window.destination().pdfFile = folder_.filePath(QStringLiteral("range.pdf"));
    auto* next = child<QPushButton>(&window, "Command2");
    auto* range = child<QPushButton>(&window, "Command3");
    auto evening = [&](int steps, int prints) {
      for (int i = 0; i < steps; ++i) {
        QTest::mouseClick(next, Qt::LeftButton);
        QCoreApplication::processEvents();  // the preview repaints
      }
      for (int i = 0; i < prints; ++i) {
        child<QLineEdit>(&window, "Text4")->setText(QString::number(1 + (i * 7) % 280));
        child<QLineEdit>(&window, "Text5")->setText(QString::number(10 + (i * 7) % 280));
        QTest::mouseClick(range, Qt::LeftButton);
        QCoreApplication::processEvents();
      }
    };

    // Checked memory makes every step many times slower; there a tenth of the evening shows
    // the same faults, and the growth is not judged.
    const int share = kSanitized ? 10 : 1;
    evening(1000 / share, 10 / share);  // warm-up: caches and glyphs reach their size
    const long warm = residentKilobytes();
    evening(9000 / share, 90 / share);
    const long end = residentKilobytes();

    // The job's line, then what the postal data says of the made-up postcodes.
    QCOMPARE(child<QLabel>(&window, "Label4")->text().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("10枚を range.pdf に書き出しました"));
    QVERIFY(QFileInfo(folder_.filePath(QStringLiteral("range.pdf"))).size() > 0);
    qInfo("resident after warm-up %ld kB, after 10,000 steps and 100 range prints %ld kB", warm,
          end);
    if (!kSanitized) QVERIFY2(end - warm < 8 * 1024, "memory grows with the work done");
  }
};

QTEST_MAIN(LongRunTest)
#include "long_run_test.moc"
