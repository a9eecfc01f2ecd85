// The main of the benchmarks that need a QApplication: set up as the program is, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "paint/fonts.h"
#include "print/process_setup.h"

int main(int argc, char** argv) {
  pomeki::print::setUpProcess();  // as the program does
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  pomeki::paint::installFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
