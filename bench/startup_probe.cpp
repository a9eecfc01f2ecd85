// Starts the program as its main does and prints, on standard output, the monotonic clock in
// nanoseconds at the moment the window is first exposed on the screen (mapped, under X); then
// quits. The bench script compares it with the clock just before it started the process, so the
// figure runs from exec to the mapped window.
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "print/process_setup.h"
#include "paint/fonts.h"
#include "ui/main_window.h"
#include "ui/translations.h"

namespace {

long long monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class ShownWatcher final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !reported_) {
      reported_ = true;
      std::printf("%lld\n", monotonicNanoseconds());
      std::fflush(stdout);
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  pomeki::print::setUpProcess();
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Pomeki"));
  QCoreApplication::setApplicationName(QStringLiteral("Pomeki"));
  pomeki::ui::installJapaneseTranslations(app);
  pomeki::paint::installFontSubstitutions();
  pomeki::ui::Form1 window;
  ShownWatcher watcher;
  window.show();
  window.windowHandle()->installEventFilter(&watcher);
  window.activateWindow();
  return QApplication::exec();
}
