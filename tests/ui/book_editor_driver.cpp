// Runs the address book editor on a book and types into its first entry's family name, as a
// user would, one character every `interval` milliseconds: "typed N" on standard output after
// each, "done" after the last. It then waits to be killed. With --grab PNG instead of the text
// and interval, it saves a picture of the editor (for the documentation) and ends.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "paint/fonts.h"
#include "print/process_setup.h"
#include "ui/book_editor.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  pomeki::print::setUpProcess();
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fputs("usage: book_editor_driver BOOK TEXT INTERVAL_MS | BOOK --grab PNG\n", stderr);
    return 2;
  }
  pomeki::paint::installFontSubstitutions();
  pomeki::ui::Form1 window;
  window.openFile(QString::fromLocal8Bit(argv[1]));
  pomeki::ui::BookEditor* editor = window.bookEditor();
  if (editor == nullptr) return 3;
  if (std::strcmp(argv[2], "--grab") == 0) {
    editor->resize(1280, 720);
    editor->show();
    QApplication::processEvents();
    return editor->grab().save(QString::fromLocal8Bit(argv[3])) ? 0 : 3;
  }
  const QString text = QString::fromUtf8(argv[2]);
  const int interval = QString::fromLatin1(argv[3]).toInt();
  auto* family = editor->findChild<QLineEdit*>(QStringLiteral("field_姓"));
  if (family == nullptr) return 3;
  family->setFocus();
  family->end(false);
  int typed = 0;
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    if (typed == text.size()) {
      typing.stop();
      std::puts("done");
      std::fflush(stdout);
      return;
    }
    QInputMethodEvent event;
    event.setCommitString(text.mid(typed, 1));
    QApplication::sendEvent(family, &event);
    std::printf("typed %d\n", ++typed);
    std::fflush(stdout);
  });
  typing.start(interval);
  return QApplication::exec();
}
