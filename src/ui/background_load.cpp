#include "ui/background_load.h"

#include <QFile>
#include <QProgressDialog>
#include <utility>

#include "session/messages.h"
#include "ui/address_loader.h"

namespace pomeki::ui {

BackgroundLoad::BackgroundLoad(card::Window& window, QWidget* dialogParent)
    : window_(window), dialogParent_(dialogParent), loader_(new AddressLoader(this)) {
  loader_->onFirstEntries = [this](const address::AddressFile& first) {
    card::previewCard(window_, first);
    previewAhead_ = true;
  };
  loader_->onProgress = [this](int percent) {
    if (progress_ != nullptr) progress_->setValue(percent);
  };
  loader_->onFinished = [this](const std::string& path, address::AddressFile file) {
    finish(path, std::move(file));
  };
}

BackgroundLoad::~BackgroundLoad() { loader_->abandon(); }

bool BackgroundLoad::running() const { return loader_->running(); }

void BackgroundLoad::start(const QString& path) {
  // A converted address book keeps the sender line of the list open before.
  loader_->start(QFile::encodeName(path).toStdString(),
                 window_.entryCount() > 1 ? window_.entryText(1) : std::u32string());
  window_.setMessage(card::messages::kLoading);
  if (progress_ == nullptr) {
    progress_ = new QProgressDialog(QStringLiteral("宛名を読み込んでいます"),
                                    QStringLiteral("中止"), 0, 100, dialogParent_);
    progress_->setObjectName(QStringLiteral("loadProgress"));
    progress_->setWindowTitle(QStringLiteral("読み込み"));
    // Not modal: the window repaints and shows the first card meanwhile, its commands that use
    // the list wait, and it can still be closed, which stops the load.
    progress_->setWindowModality(Qt::NonModal);
    progress_->setMinimumDuration(300);
    progress_->setAutoReset(false);
    connect(progress_, &QProgressDialog::canceled, this, [this] { loader_->cancel(); });
  }
  progress_->setValue(0);
}

void BackgroundLoad::abandon() {
  loader_->abandon();
  if (progress_ != nullptr) progress_->reset();
  previewAhead_ = false;
}

void BackgroundLoad::finish(const std::string& path, address::AddressFile file) {
  if (progress_ != nullptr) progress_->reset();
  if (std::exchange(previewAhead_, false) && file.error != files::FileError::None) {
    card::kosin(window_);  // the preview shows the window's card again
  }
  const card::OpenedFile opened = card::showAddressFile(window_, path, std::move(file));
  if (onFinished) onFinished(QFile::decodeName(QByteArray::fromStdString(path)), opened);
}

}  // namespace pomeki::ui
