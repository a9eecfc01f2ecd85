#include "print/printer_surface.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cstdio>

#include "card/messages.h"
#include "files/pending_file.h"
#include "layout/units.h"
#include "paint/qt_text.h"
#include "print/cups_queue.h"
#include "print/pdf_finish.h"

namespace pomeki::print {

namespace {

// The painter works in twips: a resolution of one dot per twip.
constexpr int kTwipsPerInch = static_cast<int>(layout::units::kTwipsPerInch);

// A new empty file named after `pattern` (ending in XXXXXX); empty when it cannot be made.
std::string makeTemporary(const std::string& pattern) {
  std::string name = pattern;
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

std::u32string quoted(const QString& text) { return U"「" + paint::fromQString(text) + U"」"; }

}  // namespace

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
  rendered_ =
      makeTemporary(QFile::encodeName(QDir::tempPath()).toStdString() + "/pomeki-job-XXXXXX");
  if (rendered_.empty()) {
    fail(U"印刷できませんでした：一時ファイルを作れません");
    return false;
  }

  writer_ = std::make_unique<QPdfWriter>(QString::fromStdString(rendered_));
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
    if (!outcome_.failed) deliver();
    discardFiles();
  }
  started_ = false;
}

void PrinterSurface::deliver() {
  const Paper& paper = destination_.paper;
  std::string why;
  if (destination_.toPdf()) {
    // Written to a new file beside it that takes its place only when whole, so a
    // failed job leaves neither a half file nor a damaged older one.
    const std::string target = destination_.pdfPath();
    files::PendingFile output;
    files::FileError error = output.open(target);
    if (error == files::FileError::None && !finishPdf(rendered_, output.descriptor(), paper.widthMm,
                                                      paper.heightMm, title_.toStdString(), why)) {
      error = files::FileError::NoSpace;  // the file Qt wrote or qpdf's was cut short
    }
    if (error == files::FileError::None) error = output.commit();
    if (error != files::FileError::None) fail(card::messages::cannotWrite(target, error));
    return;
  }

  const std::string finished =
      makeTemporary(QFile::encodeName(QDir::tempPath()).toStdString() + "/pomeki-job-XXXXXX");
  if (finished.empty() ||
      !finishPdf(rendered_, finished, paper.widthMm, paper.heightMm, title_.toStdString(), why)) {
    if (!finished.empty()) std::remove(finished.c_str());
    fail(U"印刷できませんでした：印刷データを作れません");
    return;
  }
  const cups::Submission sent = cups::submitPdf(destination_.queue.toStdString(), finished,
                                                title_.toStdString(), paper.media.toStdString());
  std::remove(finished.c_str());
  if (sent.reach != cups::Reach::Answered) {
    fail(cupsUnreachable(sent.reach));
  } else if (!sent.error.empty()) {
    fail(quoted(destination_.queue) + U"に送れませんでした（" +
         paint::fromQString(QString::fromStdString(sent.error)) + U"）");
  } else {
    outcome_.queue = destination_.queue;
    outcome_.jobId = sent.jobId;
  }
}

void PrinterSurface::discardFiles() {
  if (!rendered_.empty()) std::remove(rendered_.c_str());
  rendered_.clear();
}

JobOutcome PrinterSurface::takeOutcome() { return std::exchange(outcome_, JobOutcome{}); }

}  // namespace pomeki::print
