// Opens a large address file in the window, as the menu does, and prints how long until the
// first card shows, how long until the list is complete, the longest time the window's event
// loop went unserved meanwhile, and the peak memory the open added:
//   first_card_ms complete_ms longest_stall_ms peak_mb
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "process_memory.h"
#include "print/process_setup.h"
#include "paint/fonts.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"

using pomeki::bench::peakKilobytes;
using pomeki::bench::residentKilobytes;

int main(int argc, char* argv[]) {
  pomeki::print::setUpProcess();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: open_big_file ADDRESS_FILE\n");
    return 2;
  }
  pomeki::paint::installFontSubstitutions();
  pomeki::ui::Form1 window;
  window.show();
  QApplication::processEvents();
  auto* preview = window.findChild<pomeki::ui::PreviewPanel*>(QStringLiteral("Picture1"));
  const long before = residentKilobytes();

  QElapsedTimer clock;
  clock.start();
  window.openFile(QString::fromLocal8Bit(argv[1]));
  qint64 firstCard = preview->drawn().drawsAnything() ? clock.elapsed() : -1;
  qint64 longestStall = clock.elapsed();
  qint64 last = clock.elapsed();
  while (window.loading()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 now = clock.elapsed();
    longestStall = std::max(longestStall, now - last);
    last = now;
    if (firstCard < 0 && preview->drawn().drawsAnything()) firstCard = now;
  }
  QApplication::processEvents();
  const qint64 complete = clock.elapsed();
  longestStall = std::max(longestStall, complete - last);
  if (firstCard < 0) firstCard = complete;
  std::printf("%lld %lld %lld %.1f\n", static_cast<long long>(firstCard),
              static_cast<long long>(complete), static_cast<long long>(longestStall),
              static_cast<double>(peakKilobytes() - before) / 1024.0);
  return window.entryCount() > 0 ? 0 : 1;
}
