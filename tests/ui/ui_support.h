#pragma once

#include <cups/cups.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "paint/fonts.h"
#include "print/process_setup.h"
#include "ui/main_window.h"

namespace pomeki::uitest {

// Makes the temporary folder the current one, where the window reads and writes its settings
// file, sets up the process as the programs do and maps the Japanese typefaces to the installed
// fonts; false when the folder is not there.
inline bool startInFolder(const QTemporaryDir& folder) {
  print::setUpProcess();
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) return false;
  paint::installFontSubstitutions();
  return true;
}

// The example address file of the repository.
inline QString exampleFile() { return QStringLiteral(POMEKI_SOURCE_DIR "/examples/nengajo.csv"); }

// Finds a child of the window by its object name, failing loudly when it is missing.
template <typename T>
T* child(QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) qFatal("no child named %s", name);
  return found;
}

// True when the pixel is the guide frame's red, allowing for antialiasing.
// The first name the window's card sets: a book entry's family and given name, or a five-field
// line's first name.
inline QString cardName(ui::Form1& window) {
  const address::CurrentCard& card = window.card();
  if (!card.book.present) return QString::fromStdU32String(card.addressee.name1);
  const address::CardName& name = card.book.names[0];
  return QString::fromStdU32String(name.family + U"　" + name.given);
}

inline bool isRed(QRgb pixel) {
  return qRed(pixel) > 180 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

inline bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

// The bounding box of the dark pixels inside `area`, or an empty rectangle.
inline QRect inkBox(const QImage& image, const QRect& area) {
  QRect box;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      if (isInk(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

// What the program writes on standard output, or nothing (with a warning) when it fails.
inline QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    qWarning() << program << arguments << process.readAllStandardError();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// The title of this user's latest job on a CUPS queue.
inline QString lastJobTitle(const QString& queue) {
  cups_job_t* jobs = nullptr;
  const int count =
      cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
  QString title;
  int latest = -1;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id > latest) {
      latest = jobs[i].id;
      title = QString::fromUtf8(jobs[i].title);
    }
  }
  cupsFreeJobs(count, jobs);
  return title;
}

// Answers every question box with `button` while it runs.
class Answerer {
 public:
  explicit Answerer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked << box->text();
        over << box->parentWidget();
        box->button(button)->click();
      }
    });
    timer_.start(10);
  }
  QStringList asked;
  QList<QWidget*> over;  // the window each question was asked over

 private:
  QTimer timer_;
};

}  // namespace pomeki::uitest
