#include "print/printer_surface.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <string_view>

#include "files/anonymous_file.h"
#include "files/pending_file.h"
#include "layout/units.h"
#include "paint/qt_text.h"
#include "print/cups_queue.h"
#include "print/pdf_finish.h"
#include "session/messages.h"

namespace pomeki::print {

namespace {

// The painter works in twips: a resolution of one dot per twip.
constexpr int kTwipsPerInch = static_cast<int>(layout::units::kTwipsPerInch);

std::u32string quoted(const QString& text) { return U"「" + paint::fromQString(text) + U"」"; }

}  // namespace

// Qt's PDF writer's output, gathered in pieces of 64 KB and written to a descriptor: Qt does
// not look at what its writes return, so the first failure is kept here for the end of the job.
class DescriptorDevice final : public QIODevice {
 public:
  explicit DescriptorDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  // Writes what is gathered: 0, or the errno value of the first write that failed.
  int finish() {
    put();
    return error_;
  }
  // The errno value of the first write that failed so far; 0 when none did.
  int error() const { return error_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    pending_.append(data, static_cast<std::size_t>(size));
    if (pending_.size() >= kPiece) put();
    return error_ == 0 ? size : -1;
  }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  void put() {
    if (error_ == 0) error_ = files::writeAll(fd_, pending_.data(), pending_.size());
    pending_.clear();
  }
  int fd_;
  int error_ = 0;
  std::string pending_;
};

PrinterSurface::PrinterSurface(const PrintDestination& destination) : destination_(destination) {}

PrinterSurface::~PrinterSurface() {
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  discardFiles();
}

void PrinterSurface::fail(std::u32string problem) {
  if (outcome_.failed) return;  // the first reason is the one that counts
  outcome_.failed = true;
  outcome_.problem = std::move(problem);
}

bool PrinterSurface::startJob() {
  started_ = true;
  const Paper& paper = destination_.paper;
  if (destination_.toPdf() && destination_.pdfPath().empty()) {
    fail(
        U"印刷できませんでした：PDFファイルの名前がありません。「プリンタの設定」で選んでください");
    return false;
  }
  // Qt writes the job here; it reaches its destination, finished, at the end of the job.
  if (const files::FileError error = files::openAnonymousFile(files::temporaryFolder(), rendered_);
      error != files::FileError::None) {
    fail(card::messages::cannotWriteJobFile(pdfTarget(), error));
    return false;
  }
  device_ = std::make_unique<DescriptorDevice>(rendered_.get());
  writer_ = std::make_unique<QPdfWriter>(device_.get());
  writer_->setResolution(kTwipsPerInch);
  writer_->setCreator(QStringLiteral("Pomeki " POMEKI_VERSION));
  writer_->setTitle(title_);
  // The page has no margins in Qt's terms (Qt rounds them to whole points); the painter is
  // moved to the job's origin instead, exactly.
  const QPageLayout layout(QPageSize(QSizeF(paper.widthMm, paper.heightMm), QPageSize::Millimeter,
                                     paper.label, QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
  writer_->setPageLayout(layout);
  if (!painter_.begin(writer_.get())) {
    fail(U"印刷できませんでした：PDFを書き始められません");
    return false;
  }
  constexpr double kTwipsPerMm = layout::units::kTwipsPerPaperMm;
  const card::PrintArea area = destination_.area();
  painter_.translate(area.originLeft * kTwipsPerMm, area.originTop * kTwipsPerMm);
  painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  return true;
}

void PrinterSurface::emitPage() {
  if (!page_.drawsAnything() || outcome_.failed) {
    page_.clear();
    return;
  }
  if (!started_) {
    if (!startJob()) {
      page_.clear();
      return;
    }
  } else if (device_->error() != 0) {
    // No use drawing the rest of the job: the file Qt writes has stopped growing.
    fail(card::messages::cannotWriteJobFile(pdfTarget(), files::fileError(device_->error())));
    page_.clear();
    return;
  } else if (!writer_->newPage()) {
    fail(U"印刷できませんでした：次のページを始められません");
    page_.clear();
    return;
  }
  paint::PainterSurface surface(painter_, fonts_, destination_.toPdf());
  page_.replay(surface);
  surface.finish();
  page_.clear();
  ++outcome_.pages;
}

void PrinterSurface::NewPage() { emitPage(); }

void PrinterSurface::EndDoc() {
  emitPage();
  if (started_) {
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    if (const int error = device_ ? device_->finish() : 0; error != 0) {
      fail(card::messages::cannotWriteJobFile(pdfTarget(), files::fileError(error)));
    }
    if (stopRequested()) fail(U"中止しました");
    if (!outcome_.failed) deliver();
    discardFiles();
  }
  started_ = false;
}

void PrinterSurface::deliver() {
  const Paper& paper = destination_.paper;
  const std::string title = title_.toStdString();
  if (destination_.toPdf()) {
    // Written to a new file beside it that takes its place only when whole, so a
    // failed job leaves neither a half file nor a damaged older one.
    const std::string target = destination_.pdfPath();
    files::PendingFile output;
    if (const files::FileError error = output.open(target); error != files::FileError::None) {
      fail(card::messages::cannotWrite(target, error));
      return;
    }
    const PdfFinish finished =
        finishPdf(rendered_.get(), output.descriptor(), paper.widthMm, paper.heightMm, title);
    if (!finished.done && finished.writeError != 0) {
      fail(card::messages::cannotWrite(target, files::fileError(finished.writeError)));
    } else if (!finished.done) {
      fail(card::messages::cannotFinishPdf(target, finished.reason));
    } else if (stopRequested()) {
      fail(U"中止しました");
    } else if (const files::FileError error = output.commit(); error != files::FileError::None) {
      fail(card::messages::cannotWrite(target, error));
    }
    return;
  }

  // Finished into another nameless file, which CUPS reads through this process's own link to it.
  files::Descriptor document;
  files::FileError error = files::openAnonymousFile(files::temporaryFolder(), document);
  const PdfFinish finished =
      error != files::FileError::None
          ? PdfFinish{}
          : finishPdf(rendered_.get(), document.get(), paper.widthMm, paper.heightMm, title);
  if (error == files::FileError::None && finished.writeError != 0) {
    error = files::fileError(finished.writeError);
  }
  if (error != files::FileError::None) {
    fail(card::messages::cannotWriteJobFile(pdfTarget(), error));
    return;
  }
  if (!finished.done) {
    fail(U"印刷できませんでした：印刷データを作れません（" +
         paint::fromQString(QString::fromStdString(finished.reason)) + U"）");
    return;
  }
  if (stopRequested()) {
    fail(U"中止しました");
    return;
  }
  const cups::Submission sent = cups::submitPdf(destination_.queue.toStdString(),
                                                "/proc/self/fd/" + std::to_string(document.get()),
                                                title, paper.media.toStdString());
  if (sent.jobId > 0) {
    // Whatever went wrong, a job CUPS holds is followed, never reported as failed.
    outcome_.queue = destination_.queue;
    outcome_.jobId = sent.jobId;
    if (!sent.confirmed) {
      outcome_.unconfirmed = true;
      outcome_.problem = jobMayPrint(destination_.queue, sent.jobId, true);
    }
  } else if (sent.reach != cups::Reach::Answered) {
    fail(cupsUnreachable(sent.reach));
  } else {
    fail(quoted(destination_.queue) + U"に送れませんでした（" +
         paint::fromQString(QString::fromStdString(sent.error)) + U"）");
  }
}

void PrinterSurface::discardFiles() {
  device_.reset();
  rendered_.reset();
}

JobOutcome PrinterSurface::takeOutcome() { return std::exchange(outcome_, JobOutcome{}); }

}  // namespace pomeki::print
