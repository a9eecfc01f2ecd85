/*
 * Keeps the recent-file list and the last dialog folder in QSettings, read back on every call
 * rather than cached. The menu is rebuilt after each add so that its items always match the stored
 * list.
 */
#include "ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace pomeki::ui {

namespace {

const QString kRecentKey = QStringLiteral("recentFiles");
const QString kFolderKey = QStringLiteral("lastFolder");

}  // namespace

RecentFiles::RecentFiles(QMenu* menu) : QObject(menu), menu_(menu) { fillMenu(); }

QStringList RecentFiles::files() const { return QSettings().value(kRecentKey).toStringList(); }

void RecentFiles::add(const QString& path) {
  QStringList recent = files();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removing the same absolute path before prepending keeps each file once: adding the third of
  // five moves it to the front, and the list stays five long.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kKept) recent.removeLast();
  QSettings().setValue(kRecentKey, recent);
  fillMenu();
}

QString RecentFiles::folder() const {
  const QString remembered = QSettings().value(kFolderKey).toString();
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  const QStringList recent = files();
  if (!recent.isEmpty() && QFileInfo(recent.constFirst()).absoluteDir().exists()) {
    return QFileInfo(recent.constFirst()).absolutePath();
  }
  return QDir::homePath();
}

void RecentFiles::rememberFolderOf(const QString& path) {
  QSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

void RecentFiles::fillMenu() {
  menu_->clear();
  const QStringList recent = files();
  for (int i = 0; i < recent.size(); ++i) {
    const QString path = recent.at(i);
    QAction* item =
        menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    item->setToolTip(path);
    connect(item, &QAction::triggered, this, [this, path] {
      if (onChosen) onChosen(path);
    });
  }
  menu_->setEnabled(!recent.isEmpty());
}

}  // namespace pomeki::ui
