#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "formats/address_file.h"

namespace pomeki::ui {

// Loads an address file on a worker thread with the core's reader and hands the results to the
// GUI thread: the first entries as soon as they are decoded, the progress now and then, and
// the whole file at the end. Only the latest load reports; a cancelled or replaced one is quiet.
class AddressLoader final : public QObject {
  Q_OBJECT

 public:
  // Called on the GUI thread.
  // The heading, sender and first addressee, with the book they stand for (card::firstEntries).
  std::function<void(const address::AddressFile& first)> onFirstEntries;
  std::function<void(int percent)> onProgress;
  std::function<void(const std::string& path, address::AddressFile file)> onFinished;

  using QObject::QObject;
  ~AddressLoader() override;

  // Starts loading `path`, cancelling a load that still runs. `senderEntry` is the sender line
  // an address book of another kind gets.
  void start(const std::string& path, std::u32string senderEntry);
  // Asks the running load to stop; it then finishes with FileError::Cancelled.
  void cancel();
  // Stops the running load and forgets it: it reports nothing.
  void abandon();
  bool running() const { return running_; }

 private:
  void stopWorker();

  std::thread worker_;
  std::atomic<bool> cancel_ = false;
  std::uint64_t generation_ = 0;  // the load whose results count
  bool running_ = false;
};

}  // namespace pomeki::ui
