#include <QApplication>

#include "ui/fonts.h"
#include "ui/main_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  pomeki::ui::installFontSubstitutions();
  pomeki::ui::Form1 window;
  window.show();
  window.activateWindow();
  return QApplication::exec();
}
