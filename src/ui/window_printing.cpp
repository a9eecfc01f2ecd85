// Form1's print commands: the print buttons, the job's name and destination, and what becomes
// of a job.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <utility>

#include "card/job_title.h"
#include "files/file_paths.h"
#include "paint/qt_text.h"
#include "print/cups_queue.h"
#include "print/printer_surface.h"
#include "session/commands.h"
#include "settings/settings_file.h"
#include "ui/command_button.h"
#include "ui/job_follower.h"
#include "ui/main_window.h"

namespace pomeki::ui {

// Both print buttons wait for loading, clear askOver_ so any question appears over this window,
// name the job, make sure a destination exists, and then print.
void Form1::wirePrintButtons() {
  connect(controls_.printOneButton, &QPushButton::clicked, this, [this] {
    whenLoaded([this] {
      askOver_ = nullptr;
      const std::size_t number = card::selectedAddressee(*this);
      nameJob(number, number);
      chooseDefaultDestination();  // the plan measures the cards on its paper
      card::printCurrentCard(*this);
    });
  });
  connect(controls_.printRangeButton, &QPushButton::clicked, this, [this] {
    whenLoaded([this] {
      askOver_ = nullptr;
      const card::PrintRange range = card::rangeInBoxes(*this);
      // A start or end below 1 is passed as 0, e.g. a range of -1 to 5 gives 0 and 5.
      nameJob(range.start >= 1 ? static_cast<std::size_t>(range.start) : 0,
              range.end >= 1 ? static_cast<std::size_t>(range.end) : 0);
      chooseDefaultDestination();  // the plan measures the cards on its paper
      card::printRange(*this);
    });
  });
}

// The calibration card takes a fixed title instead of one named from the open file.
void Form1::printCalibrationCard() {
  whenLoaded([this] {
    printerSurface_->setTitle(QStringLiteral("位置合わせ用カード"));
    chooseDefaultDestination();
    card::printCalibration(*this);
  });
}

// The job is named after the last opened file, or after an empty path when none is open.
void Form1::nameJob(std::size_t first, std::size_t last) {
  const QString file = openedFiles_.isEmpty() ? QString() : openedFiles_.constLast();
  printerSurface_->setTitle(
      paint::toQString(card::jobTitle(QFile::encodeName(file).toStdString(), first, last)));
}

// Lists the settings file first and then each opened file in order. These are the files that an
// export or PDF output must not overwrite.
std::vector<std::string> Form1::inputFiles() const {
  std::vector<std::string> inputs{settings::kSettingsFileName};
  for (const QString& file : openedFiles_) inputs.push_back(QFile::encodeName(file).toStdString());
  return inputs;
}

bool Form1::pdfIsAnInputFile() const {
  return destination_.toPdf() && files::isOneOf(destination_.pdfPath(), inputFiles());
}

// Picks the system's default queue only when neither a queue nor a PDF file is set, so a user's
// choice is never replaced. Returns empty text on success or when nothing was needed, and
// otherwise the lookup's problem.
std::u32string Form1::chooseDefaultDestination() {
  if (!destination_.queue.isEmpty() || !destination_.pdfFile.isEmpty()) return {};
  const print::DefaultQueue queue = print::defaultQueue();
  if (queue.name.isEmpty()) return queue.problem;
  destination_.chooseQueue(queue.name);
  return {};
}

void Form1::followJob(const QString& queue, int jobId, bool unconfirmed,
                      std::function<void()> complete, std::function<void()> failed) {
  jobFollower_->follow(queue, jobId, unconfirmed, std::move(complete), std::move(failed));
}

layout::DrawingSurface& Form1::printer() { return *printerSurface_; }

card::PrintArea Form1::printArea() { return destination_.area(); }

std::u32string Form1::printerProblem() {
  const std::u32string none = chooseDefaultDestination();
  // Once a queue is set, its CUPS state is the only problem reported, and any default-queue text
  // is dropped.
  if (!destination_.queue.isEmpty()) return print::cupsQueueProblem(destination_.queue);
  if (pdfIsAnInputFile()) {
    return U"PDFの出力先が住所録か設定のファイルです。「プリンタの設定」で選び直してください";
  }
  if (!destination_.pdfFile.isEmpty()) return {};
  // none is non-empty only when no destination was set and no default queue was found.
  return none;
}

std::u32string Form1::destinationName() {
  return paint::fromQString(destination_.toPdf() ? QFileInfo(destination_.pdfFile).fileName()
                                                 : destination_.queue);
}

// Takes the finished job's outcome into a report. The pending completion and failure callbacks are
// taken with std::exchange, so each serves at most one job.
card::JobReport Form1::jobReport() {
  const print::JobOutcome outcome = printerSurface_->takeOutcome();
  card::JobReport report;
  report.problem = outcome.problem;
  report.pages = outcome.pages;
  report.toFile = destination_.toPdf();
  report.destination = destinationName();
  std::function<void()> complete = std::exchange(jobComplete_, nullptr);
  std::function<void()> failed = std::exchange(jobFailed_, nullptr);
  // A job with a problem, or one with no pages, never counts as complete.
  if (!outcome.problem.empty() || outcome.pages == 0) complete = nullptr;
  // A positive job id means the queue accepted the job. The follower then decides which callback
  // runs, and neither is called here.
  if (outcome.jobId > 0) {
    followJob(outcome.queue, outcome.jobId, outcome.unconfirmed, std::move(complete),
              std::move(failed));
  } else if (failed && !outcome.problem.empty()) {
    // Nothing went out: said once the label tells of the job.
    QMetaObject::invokeMethod(this, std::move(failed), Qt::QueuedConnection);
  } else if (complete && report.toFile) {
    // The PDF file is whole: asked once the label tells of the job.
    QMetaObject::invokeMethod(this, std::move(complete), Qt::QueuedConnection);
  }
  return report;
}

}  // namespace pomeki::ui
