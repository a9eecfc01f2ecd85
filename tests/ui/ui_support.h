#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "ui/fonts.h"
#include "ui/main_window.h"

namespace pomeki::uitest {

// Makes the temporary folder the current one, where the window reads and writes its settings
// file, and maps the Japanese typefaces to the installed fonts; false when the folder is not
// there.
inline bool startInFolder(const QTemporaryDir& folder) {
  if (!folder.isValid() || !QDir::setCurrent(folder.path())) return false;
  ui::installFontSubstitutions();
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

}  // namespace pomeki::uitest
