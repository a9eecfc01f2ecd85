#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_convert.h"
#include "batch/batch_options.h"
#include "batch/batch_printer.h"
#include "batch/interruption.h"
#include "files/leftovers.h"
#include "paint/fonts.h"
#include "postcode/table_location.h"
#include "print/process_setup.h"

int main(int argc, char* argv[]) {
  pomeki::print::setUpProcess();
  using namespace pomeki::batch;
  const ParsedOptions parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.options.help) {
    std::fputs(helpText().c_str(), stdout);
    return kAllPrinted;
  }
  if (parsed.options.version) {
    std::fputs(versionText(POMEKI_VERSION).c_str(), stdout);
    return kAllPrinted;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr,
                 "pomeki-print: %s\n詳しくは pomeki-print --help / see pomeki-print --help\n",
                 parsed.error.c_str());
    return kBadInput;
  }
  // What a killed run left half-written beside the files this run may write goes first.
  pomeki::files::removeLeftoversBeside({parsed.options.addressFile, parsed.options.pdf,
                                        parsed.options.convertTo,
                                        pomeki::postcode::userTablePath()});
  // A conversion needs neither Qt nor a printer.
  if (parsed.options.conversion != Conversion::None) return convertAddressFile(parsed.options);
  if (!parsed.options.postcodeFiles.empty()) return rebuildPostcodes(parsed.options.postcodeFiles);
  // No window is ever shown: Qt runs without a window system unless the user chose one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries the report: Qt's own notes (such as a missing runtime folder) stay out.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
  });
  catchInterruptions();
  int qtArgc = 1;  // the options are ours, not Qt's
  QGuiApplication app(qtArgc, argv);
  pomeki::paint::installFontSubstitutions();
  return BatchPrinter(parsed.options).run();
}
