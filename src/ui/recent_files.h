#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace pomeki::ui {

// The address files opened last, newest first, and the folder the file dialogs used last, kept
// in the desktop's per-user settings (not in the card's settings file) so that they outlast the
// program. The files are listed in a menu.
class RecentFiles final : public QObject {
 public:
  // How many files the list keeps.
  static constexpr int kKept = 5;

  // Called with the file chosen from the menu.
  std::function<void(const QString& path)> onChosen;

  // Fills `menu`, which it lives in, with the list.
  explicit RecentFiles(QMenu* menu);

  QStringList files() const;
  // Puts the file first, as an absolute path, and fills the menu again.
  void add(const QString& path);

  // The folder the file dialogs start in: the one a file was last chosen in, else the newest
  // file's, else the home folder.
  QString folder() const;
  // Remembers the folder of a file chosen in a file dialog.
  void rememberFolderOf(const QString& path);

 private:
  void fillMenu();

  QMenu* menu_;
};

}  // namespace pomeki::ui
