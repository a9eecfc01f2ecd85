#include <QApplication>
#include <QFile>
#include <string>

#include "files/leftovers.h"
#include "paint/fonts.h"
#include "postcode/table_location.h"
#include "print/process_setup.h"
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
  // What a killed run left half-written beside the files this run may write goes first: the
  // postcode table, and the address file named on the command line, which may be saved.
  const QStringList arguments = QApplication::arguments();
  pomeki::files::removeLeftoversBeside(
      {pomeki::postcode::userTablePath(),
       arguments.size() > 1 ? QFile::encodeName(arguments.at(1)).toStdString() : std::string()});
  pomeki::ui::Form1 window;
  window.show();
  window.activateWindow();
  // An address file named on the command line, as the desktop entry passes it, opens at once.
  if (arguments.size() > 1) {
    window.openFile(arguments.at(1));
  }
  return QApplication::exec();
}
