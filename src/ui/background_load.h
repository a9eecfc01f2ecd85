#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "formats/address_file.h"
#include "session/commands.h"
#include "session/window.h"

class QProgressDialog;
class QWidget;

namespace pomeki::ui {

class AddressLoader;

// Opens an address file too large to read at once, for the window: the file loads on a worker
// thread while the window keeps its list and stays responsive, the preview shows the first card
// as soon as it is decoded, a progress dialog offers to cancel, and the new list replaces the
// old one in one step when complete.
class BackgroundLoad final : public QObject {
 public:
  // Called when the load ended, with what showing the file found.
  std::function<void(const QString& path, const card::OpenedFile& opened)> onFinished;

  // `window` is the card::Window that `dialogParent`, the widget the progress dialog belongs
  // to, shows.
  BackgroundLoad(card::Window& window, QWidget* dialogParent);
  // Stops a load that runs.
  ~BackgroundLoad() override;

  void start(const QString& path);
  // Stops a load that runs and forgets it: it reports nothing.
  void abandon();
  bool running() const;

 private:
  void finish(const std::string& path, address::AddressFile file);

  card::Window& window_;
  QWidget* dialogParent_;
  AddressLoader* loader_;
  QProgressDialog* progress_ = nullptr;
  // The preview shows the first card of a file still loading, not the window's card.
  bool previewAhead_ = false;
};

}  // namespace pomeki::ui
