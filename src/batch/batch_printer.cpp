#include "batch/batch_printer.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <new>

#include "batch/interruption.h"
#include "book/book_file.h"
#include "book/book_marks.h"
#include "card/job_title.h"
#include "card/print_plan.h"
#include "card/range_check.h"
#include "files/file_paths.h"
#include "files/file_reading.h"
#include "files/saved_file.h"
#include "formats/book_convert.h"
#include "paint/font_coverage.h"
#include "paint/qt_text.h"
#include "print/adjustment_profiles.h"
#include "print/cups_client.h"
#include "print/cups_queue.h"
#include "print/job_follow.h"
#include "print/live_job.h"
#include "session/commands.h"
#include "session/entry_problems.h"
#include "session/messages.h"
#include "settings/settings_file.h"
#include "text/unicode.h"

namespace pomeki::batch {

namespace {

// More cards than this get a progress bar on a terminal.
constexpr std::size_t kCardsWithoutProgress = 30;

// Writes a line of the report whole: a byte of it never ends it.
void say(const std::string& line) {
  const std::string whole = line + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}
void say(const std::u32string& line) { say(text::toUtf8(line)); }

// The problems of the book's entries a print takes (the addressees at `places` and every sender),
// as the editor lists them, one a line: "番号 12 山田　太郎：差出人番号 9 の差出人がありません".
void sayEntryProblems(const address::AddressBook& book, const std::vector<std::size_t>& places) {
  std::vector<bool> taken(book.entries.size(), places.empty());
  for (const std::size_t place : places) taken[place] = true;
  for (std::size_t i = 0; i < book.entries.size(); ++i) {
    const address::BookEntry& entry = book.entries[i];
    if (!taken[i] && !entry.isSender()) continue;
    const std::string& family = entry[address::Field::Family];
    const std::string& given = entry[address::Field::Given];
    std::string name = family.empty() || given.empty() ? family + given : family + "　" + given;
    if (name.empty()) name = entry[address::Field::Company];
    for (const card::EntryProblem& problem : card::entryProblems(book, entry)) {
      say(U"番号 " + text::fromUtf8(std::to_string(entry.id)) + U" " +
          card::messages::bounded(text::fromUtf8(name)) + U"：" + problem.text);
    }
  }
}

std::string rangeMessage(card::RangeRefusal refusal, long long from, long long to,
                         std::size_t count) {
  const std::string n = std::to_string(from);
  const std::string m = std::to_string(to);
  const std::string k = std::to_string(count);
  switch (refusal) {
    case card::RangeRefusal::Both:
      return "範囲の終わり（" + m + "）が始まり（" + n +
             "）より前です / the range ends before it starts";
    case card::RangeRefusal::Start:
      return "開始（" + n + "）は1以上にしてください / --from must be 1 or more";
    case card::RangeRefusal::End:
      return "終了（" + m + "）が宛名の数（" + k +
             "）を超えています / --to is past the last addressee (" + k + ")";
    case card::RangeRefusal::None:
      break;
  }
  return {};
}

// Draws the progress bar on a terminal, at most ten times a second.
class Progress {
 public:
  explicit Progress(std::size_t total)
      : total_(total), shown_(total > kCardsWithoutProgress && ::isatty(STDERR_FILENO) == 1) {}
  void update(std::size_t done) {
    if (!shown_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done < total_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    std::fputs(progressLine(done, total_, now - start_).c_str(), stderr);
    if (done == total_) std::fputs("\n", stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace

int rebuildPostcodes(const std::vector<std::string>& files) {
  try {
    const std::string destination = postcode::userTablePath();
    if (destination.empty()) {
      say("郵便番号の表を置くフォルダが分かりません（HOME がありません） / no HOME folder");
      return kOutputFailed;
    }
    const postcode::Rebuilt rebuilt = postcode::rebuildTable(files, destination);
    if (const std::u32string problem = card::messages::postcodeRebuildProblem(rebuilt, destination);
        !problem.empty()) {
      say(problem);
      return rebuilt.writeError != files::FileError::None ? kOutputFailed : kBadInput;
    }
    std::string error;
    const std::unique_ptr<postcode::Table> table = postcode::Table::open(destination, error);
    say(card::messages::postcodeTableRebuilt(
            rebuilt.rows, table ? table->date() : std::string_view(), destination) +
        U" / postcode table rebuilt");
    return kAllPrinted;
  } catch (const std::bad_alloc&) {
    // The rebuild itself says so; this is memory running out around it.
    say("メモリが足りないため中止しました / out of memory");
    return kBadInput;
  }
}

int BatchPrinter::run() {
  try {
    return runJob();
  } catch (const std::bad_alloc&) {
    // The job's files were discarded as it unwound: nothing was printed.
    say("メモリが足りないため中止しました / out of memory: nothing printed");
    return kBadInput;
  }
}

int BatchPrinter::runJob() {
  if (options_.calibrationCard) return printCalibrationCard();
  if (const std::optional<int> refused = readInputs()) return *refused;
  // A damaged table is told of before the job, which goes on without postcode checks.
  if (!postcodes_.error.empty()) {
    say(card::messages::postcodeData({}, postcodes_.path, postcodes_.error, true));
  }
  if (!options_.check) {
    if (const std::optional<int> failed = setUpPrinter()) return *failed;
  } else {
    chooseCheckedQueue();
  }
  print::PrinterSurface surface(destination_);
  surface.setTitle(paint::toQString(card::jobTitle(
      options_.addressFile, static_cast<std::size_t>(from_), static_cast<std::size_t>(to_))));
  surface.setStop(&interruptionRequested());
  printCards(surface);
  // The surface throws the pages drawn so far away as it goes.
  if (plan_.stopped) return stopped({}, 0);
  int status = plan_.skippedAny() ? kSomeSkipped : kAllPrinted;
  Output output = Output::Delivered;
  if (!options_.check) {
    std::optional<int> stopStatus;
    output = endJob(surface, stopStatus);
    if (stopStatus) return *stopStatus;
  }
  if (output == Output::Failed) status = kOutputFailed;
  if (output == Output::MayStillPrint || output == Output::Waiting) status = kMayStillPrint;
  // A check names the postal data before its report, which ends the output.
  if (options_.check && postcodes_.error.empty()) {
    say(card::messages::postcodeData(postcodes_.table ? postcodes_.table->date() : "",
                                     postcodes_.path, postcodes_.error, true));
  }
  const std::string report = reportText(plan_, options_.check, output);
  std::fwrite(report.data(), 1, report.size(), stderr);
  if (options_.markSent && output == Output::Delivered) {
    if (const std::optional<int> failed = markSent()) return *failed;
  }
  return status;
}

std::optional<int> BatchPrinter::markSent() {
  if (!jobComplete_) {
    say("印刷の完了を確かめられなかったため、送った印は付けていません / the job was not reported "
        "complete: nothing marked");
    return kOutputFailed;
  }
  const int year = *options_.markSent;
  const std::string& path = options_.addressFile;
  std::vector<std::size_t> places;
  for (const std::size_t number : plan_.numbers(card::Fate::Printed)) {
    const std::size_t entry = address::entryOfAddressee(number);
    if (number > 0 && entry < file_.entries.size()) places.push_back(file_.entries[entry].place);
  }
  // The marks go into the file's own bytes as they are at the moment of the save, so that the
  // rest of them stays as it is and another run's marks made since are kept.
  address::MarkedFile marked;
  files::SaveOutcome saved =
      files::updateWithBackup(path, [&](std::string_view now) -> std::optional<std::string> {
        if (now.size() > address::kAddressFileLimit) {
          marked.error = files::FileError::TooLarge;
          return std::nullopt;
        }
        marked = address::withMarks(now, year, address::Mark::Sent, places, file_.book.get());
        if (marked.error != files::FileError::None) return std::nullopt;
        return std::move(marked.bytes);
      });
  if (marked.error == files::FileError::TooLarge) {
    say(card::messages::markedTooLarge(path, address::kBookFileLimit) +
        U" / the marks would make the book larger than this program opens: nothing marked");
    return kOutputFailed;
  }
  if (marked.error != files::FileError::None) {
    // The entries were edited or moved since they were read, or the bytes are no book now.
    say(card::messages::notMarkedChanged(path) +
        U" / the address book changed on disk: nothing marked");
    return kOutputFailed;
  }
  if (saved.backupError != files::FileError::None) {
    say(text::toUtf8(card::messages::cannotBackUp(saved.backup, saved.backupError)) +
        "。送った印を付けていません / no backup can be made at " + saved.backup +
        ": nothing marked");
    return kOutputFailed;
  }
  if (!saved.ok()) {
    say(card::messages::cannotSaveList(path, saved.error));
    return kOutputFailed;
  }
  say(card::messages::markedSent(places.size(), year, path) + U" / marked " +
      text::fromUtf8(std::to_string(places.size())) + U" sent");
  return std::nullopt;
}

std::optional<int> BatchPrinter::readInputs() {
  const std::string& path = options_.addressFile;
  // A shortage of memory is reported as the window reports it, not thrown.
  file_ = card::loadAddressFile(path, {});
  if (file_.error != files::FileError::None) {
    say(file_.problem.empty()
            ? card::messages::cannotOpen(path, file_.error, address::kAddressFileLimit)
            : card::messages::cannotOpenBook(path, file_.problem));
    return kBadInput;
  }
  if (options_.selection.any() || options_.markSent) {
    // The marks go into the file's own bytes, which only this program's own book has; another
    // program's book is read into a book, so its addressees can be chosen.
    if (!file_.book || (options_.markSent && file_.kind != addressbook::BookKind::OwnBook)) {
      say(options_.markSent
              ? "--mark-sent は Pomeki の住所録だけに使えます / --mark-sent takes this "
                "program's own address book only"
              : "--year、--unsent、--group、--ids は五項目の住所録には使えません / these options "
                "take an address book, not a five-field list");
      return kBadInput;
    }
    // The addressees chosen, in their five-field form; the report is theirs alone.
    selected_ = address::selectAddressees(*file_.book, options_.selection);
    address::BookList list = address::fiveFieldList(*file_.book, selected_);
    file_.entries = std::move(list.entries);
    file_.report = std::move(list.report);
    if (selected_.empty()) {
      say("条件に合う宛名がありません / no addressee matches");
      return kBadInput;
    }
  }
  // What an address book of another kind had that the five fields cannot hold.
  if (file_.kind != addressbook::BookKind::AddressList) {
    say(card::messages::imported(file_.kind, file_.report));
  }
  for (const addressbook::ImportNote& note : file_.report.notes) {
    say(card::messages::importReportLine(note));
  }
  if (options_.check && file_.book) sayEntryProblems(*file_.book, selected_);

  if (const std::optional<int> refused = readSettings()) return *refused;

  const std::size_t count = address::addresseeCount(file_.entries.size());
  if (count == 0) {
    say("宛名の行がありません（3行目から宛名です） / the file has no addressees (from line 3 on)");
    return kBadInput;
  }
  from_ = options_.from.value_or(1);
  to_ = options_.to.value_or(static_cast<long long>(count));
  const card::RangeRefusal refusal =
      card::checkRange(static_cast<double>(from_), static_cast<double>(to_), file_.entries.size());
  if (refusal != card::RangeRefusal::None) {
    say(rangeMessage(refusal, from_, to_, count));
    return kBadInput;
  }

  if (!options_.pdf.empty() && files::isOneOf(options_.pdf, {path, settingsPath_})) {
    say("「" + options_.pdf +
        "」は入力のファイルです。上書きしません / the output is an input file: not written");
    return kBadInput;
  }
  return std::nullopt;
}

std::optional<int> BatchPrinter::readSettings() {
  // The settings file: the one named, else wakuchosei.txt here when it exists.
  settingsPath_ = options_.settingsFile.value_or("");
  if (!options_.settingsFile && std::filesystem::exists(settings::kSettingsFileName)) {
    settingsPath_ = settings::kSettingsFileName;
  }
  settings::StoredSettings stored;
  if (!settingsPath_.empty()) {
    const files::FileRead read = files::readWholeFile(settingsPath_, settings::kSettingsFileLimit);
    if (read.error != files::FileError::None) {
      say(card::messages::cannotOpen(settingsPath_, read.error, settings::kSettingsFileLimit));
      return kBadInput;
    }
    stored = settings::readSettings(read.bytes);
  }
  std::optional<ProfileAdjustments> profile;
  if (options_.profile) {
    const QString name = QString::fromStdString(*options_.profile);
    const std::vector<print::AdjustmentProfile> profiles = print::loadProfiles();
    const std::optional<print::AdjustmentProfile> found = print::findProfile(profiles, name);
    if (!found) {
      QStringList names;
      for (const print::AdjustmentProfile& p : profiles) names.append(p.name);
      say("位置合わせ「" + *options_.profile + "」は保存されていません。保存されているもの: " +
          (names.isEmpty() ? std::string("（なし）")
                           : names.join(QStringLiteral("、")).toStdString()) +
          " / no such profile; saved: " +
          (names.isEmpty() ? std::string("none") : names.join(QStringLiteral(", ")).toStdString()));
      return kBadInput;
    }
    if (!options_.printer.empty() && found->queue != QString::fromStdString(options_.printer)) {
      say("位置合わせ「" + *options_.profile + "」は「" +
          (found->queue.isEmpty() ? std::string("PDFファイル") : found->queue.toStdString()) +
          "」のものです / the profile belongs to another printer");
      return kBadInput;
    }
    profileQueue_ = found->queue;
    profile = ProfileAdjustments{paint::fromQString(found->right), paint::fromQString(found->down)};
  }
  job_ = jobSettings(stored, options_, profile);
  return std::nullopt;
}

int BatchPrinter::printCalibrationCard() {
  if (const std::optional<int> refused = readSettings()) return *refused;
  if (!options_.pdf.empty() && files::isOneOf(options_.pdf, {settingsPath_})) {
    say("「" + options_.pdf +
        "」は入力のファイルです。上書きしません / the output is an input file: not written");
    return kBadInput;
  }
  if (const std::optional<int> failed = setUpPrinter()) return *failed;
  print::PrinterSurface surface(destination_);
  surface.setTitle(QStringLiteral("位置合わせ用カード"));
  surface.setStop(&interruptionRequested());
  card::PrintJob job;
  job.settings = job_;
  job.printer = &surface;
  job.area = destination_.area();
  card::printCalibrationCard(job);
  std::optional<int> stopStatus;
  const Output output = endJob(surface, stopStatus);
  if (stopStatus) return *stopStatus;
  if (output == Output::Failed) return kOutputFailed;
  if (output == Output::MayStillPrint || output == Output::Waiting) return kMayStillPrint;
  say("位置合わせ用カードを印刷しました（右へ " + text::toUtf8(job_.right) + " mm、下へ " +
      text::toUtf8(job_.down) + " mm） / calibration card printed");
  return kAllPrinted;
}

std::optional<int> BatchPrinter::setUpPrinter() {
  if (!options_.pdf.empty()) {
    destination_.pdfBytes = options_.pdf;  // byte for byte, as checked against the inputs
    destination_.paper = print::postcard();
    return std::nullopt;
  }
  std::string queue = options_.printer;
  // A profile's printer when no other is named.
  if (queue.empty() && profileQueue_) queue = profileQueue_->toStdString();
  if (queue.empty()) {
    const print::DefaultQueue found = print::defaultQueue();
    if (found.reach != print::cups::Reach::Answered) {
      say(print::cupsUnreachable(found.reach));
      return kOutputFailed;
    }
    queue = found.name.toStdString();
  }
  if (queue.empty()) {
    say("既定のプリンタがありません。--printer か --pdf を指定してください / no default "
        "printer");
    return kOutputFailed;
  }
  const QString name = QString::fromStdString(queue);
  const std::u32string problem = print::cupsQueueProblem(name);
  if (!problem.empty()) {
    say(problem);
    return kOutputFailed;
  }
  destination_.chooseQueue(name);
  if (!destination_.paper.isPostcard()) {
    say("「" + queue +
        "」には はがき（100 × 148 mm）の用紙がありません / the printer offers no "
        "postcard paper");
  }
  return std::nullopt;
}

void BatchPrinter::chooseCheckedQueue() {
  // The queue named, else the default one as a print would take; without either the cards are
  // measured as a PDF file would hold them.
  std::string queue = options_.printer;
  if (queue.empty() && profileQueue_) queue = profileQueue_->toStdString();
  if (queue.empty()) queue = print::defaultQueue().name.toStdString();
  if (queue.empty()) return;
  destination_.chooseQueue(QString::fromStdString(queue));
}

void BatchPrinter::printCards(print::PrinterSurface& surface) {
  paint::FontGlyphCheck glyphs;
  Progress progress(static_cast<std::size_t>(to_ - from_ + 1));
  card::PrintJob job{job_,
                     {},
                     &glyphs,
                     options_.check ? nullptr : &surface,
                     [&progress](std::size_t done, std::size_t) { progress.update(done); },
                     destination_.area(),
                     &glyphs,
                     &interruptionRequested(),
                     postcodes_.table.get(),
                     file_.book.get()};
  const auto first = static_cast<std::size_t>(from_);
  const auto last = static_cast<std::size_t>(to_);
  // The window's job, with --allow-outside as the answer about cards partly off the postcard:
  // decided and printed in one pass.
  card::JobRun run = card::runJob(
      job, [&](const card::PrintJob& j) { return card::planRange(file_.entries, first, last, j); },
      {.partlyOffKnown = options_.allowOutside, .printPartlyOff = {}, .readyToPrint = {}});
  plan_ = std::move(run.plan);
}

Output BatchPrinter::endJob(print::PrinterSurface& surface, std::optional<int>& stopStatus) {
  surface.EndDoc();
  const print::JobOutcome outcome = surface.takeOutcome();
  // A PDF file is whole once it is written without a problem; a CUPS job once CUPS says so.
  jobComplete_ = outcome.jobId <= 0 && outcome.problem.empty();
  auto stopIfAsked = [&] {
    if (interruptionRequested()) stopStatus = stopped(outcome.queue, outcome.jobId);
    return stopStatus.has_value();
  };
  if (outcome.jobId == 0) {
    // A PDF file written whole before the signal came is the job done: it is not taken back.
    if (outcome.problem.empty()) return Output::Delivered;
    if (stopIfAsked()) return Output::Failed;
    say(outcome.problem);
    return Output::Failed;
  }
  if (stopIfAsked()) return Output::Failed;
  // CUPS never confirmed the document: the job may print whatever was said before.
  if (outcome.unconfirmed) say(outcome.problem);
  const print::JobEnd end = print::followHandedJob(
      outcome.queue, outcome.jobId, outcome.unconfirmed, options_.markSent.has_value(),
      &interruptionRequested(), [](const std::u32string& news) { say(news); });
  if (stopIfAsked()) return Output::Failed;
  if (!end.news.empty()) say(end.news);
  jobComplete_ = end.kind == print::JobEnd::Kind::Completed;
  switch (end.kind) {
    case print::JobEnd::Kind::MayStillPrint:
      return Output::MayStillPrint;
    case print::JobEnd::Kind::Held:
      return Output::Waiting;
    case print::JobEnd::Kind::Failed:
    case print::JobEnd::Kind::Stopped:
      return Output::Failed;
    default:
      return Output::Delivered;
  }
}

int BatchPrinter::stopped(const QString& queue, int jobId) {
  // A job whose upload ended without an answer is cancelled too.
  print::cancelLiveJob();
  if (jobId <= 0) {
    say("中断しました。何も印刷していません / interrupted: nothing printed");
  } else if (print::cups::cancelJob(queue.toStdString(), jobId)) {
    say("中断し、印刷を取り消しました / interrupted: the print job was cancelled");
  } else {
    say("中断しましたが、印刷を取り消せませんでした（「" + queue.toStdString() + "」のジョブ " +
        std::to_string(jobId) + "） / interrupted: the print job could not be cancelled");
  }
  return kInterrupted + interruptingSignal();
}

}  // namespace pomeki::batch
