// Opens an address file in the window, as the menu does, and prints the peak memory the open
// added, in megabytes. The file is made beforehand by another process, so that the peak
// measured here belongs to the open alone.
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <string>

#include "process_memory.h"
#include "print/process_setup.h"
#include "paint/fonts.h"
#include "ui/main_window.h"

using pomeki::bench::peakKilobytes;
using pomeki::bench::residentKilobytes;

int main(int argc, char* argv[]) {
  pomeki::print::setUpProcess();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: open_memory ADDRESS_FILE\n");
    return 2;
  }
  pomeki::paint::installFontSubstitutions();
  pomeki::ui::Form1 window;
  window.show();
  QApplication::processEvents();
  const long before = residentKilobytes();
  if (peakKilobytes() > before) {
    // The peak so far lies above the present: the open's own peak could hide below it.
    std::fprintf(stderr, "note: start-up peak %ld kB above the resident %ld kB\n", peakKilobytes(),
                 before);
  }
  window.openFile(QString::fromLocal8Bit(argv[1]));
  QApplication::processEvents();
  std::printf("%.1f\n", static_cast<double>(peakKilobytes() - before) / 1024.0);
  return 0;
}
