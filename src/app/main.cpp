#include <QApplication>

#include "print/process_setup.h"
#include "paint/fonts.h"
#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char* argv[]) {
  pomeki::print::setUpProcess();
  QApplication app(argc, argv);
  // The names under which the desktop keeps the per-user settings (the recent files).
  QCoreApplication::setOrganizationName(QStringLiteral("Pomeki"));
  QCoreApplication::setApplicationName(QStringLiteral("Pomeki"));
  QGuiApplication::setDesktopFileName(QStringLiteral(POMEKI_APP_ID));
  pomeki::ui::installJapaneseTranslations(app);
  pomeki::paint::installFontSubstitutions();
  pomeki::ui::Form1 window;
  window.show();
  window.activateWindow();
  // An address file named on the command line, as the desktop entry passes it, opens at once.
  if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
    window.openFile(arguments.at(1));
  }
  return QApplication::exec();
}
