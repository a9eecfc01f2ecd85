#include "ui/address_loader.h"

#include <QMetaObject>
#include <memory>

#include "session/commands.h"

namespace pomeki::ui {

AddressLoader::~AddressLoader() { stopWorker(); }

void AddressLoader::stopWorker() {
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void AddressLoader::cancel() { cancel_ = true; }

void AddressLoader::abandon() {
  stopWorker();
  ++generation_;
  running_ = false;
}

void AddressLoader::start(const std::string& path, std::u32string senderEntry) {
  stopWorker();
  cancel_ = false;
  running_ = true;
  const std::uint64_t generation = ++generation_;

  // Runs `deliver` on the GUI thread if this load is still the latest one.
  auto post = [this, generation](std::function<void()> deliver) {
    QMetaObject::invokeMethod(
        this,
        [this, generation, deliver = std::move(deliver)] {
          if (generation == generation_) deliver();
        },
        Qt::QueuedConnection);
  };

  worker_ = std::thread([this, path, post, sender = std::move(senderEntry)] {
    int lastPercent = -1;
    // The first card from the file's start, before the whole file is read.
    auto first = std::make_shared<address::AddressFile>(card::firstEntries(path));
    bool firstSent = first->entries.size() == 3;
    if (firstSent) {
      post([this, first] {
        if (onFirstEntries) onFirstEntries(*first);
      });
    }
    address::LoadControl control;
    control.cancel = &cancel_;
    control.progress = [&](std::size_t done, std::size_t total,
                           const std::vector<address::ListEntry>& entries) {
      if (!firstSent && entries.size() >= 3) {
        firstSent = true;
        auto first = std::make_shared<address::AddressFile>();
        first->entries.assign(entries.begin(), entries.begin() + 3);
        post([this, first] {
          if (onFirstEntries) onFirstEntries(*first);
        });
      }
      const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
      if (percent != lastPercent) {
        lastPercent = percent;
        post([this, percent] {
          if (onProgress) onProgress(percent);
        });
      }
    };
    auto file =
        std::make_shared<address::AddressFile>(card::loadAddressFile(path, sender, &control));
    post([this, path, file] {
      running_ = false;
      // A cancel that came after the last look at it still counts: the user asked for the
      // old list.
      if (cancel_) {
        *file = address::AddressFile{};
        file->error = files::FileError::Cancelled;
      }
      if (onFinished) onFinished(path, std::move(*file));
    });
  });
}

}  // namespace pomeki::ui
