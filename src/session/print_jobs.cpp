#include <algorithm>
#include <optional>

#include "card/print_plan.h"
#include "card/range_check.h"
#include "formats/address_file.h"
#include "formats/book_convert.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace {

// True when the printer can take a job; otherwise the label says why.
bool printerReady(Window& window) {
  const std::u32string problem = window.printerProblem();
  if (problem.empty()) return true;
  window.setMessage(problem);
  return false;
}

// What the label says after a job: the printer's problem, or how many cards went where,
// followed by `notes`.
std::u32string afterJob(Window& window, std::u32string_view before, std::u32string_view notes) {
  const JobReport job = window.jobReport();
  if (!job.problem.empty()) return messages::joined(job.problem, notes);
  if (job.pages == 0) return messages::joined(before, notes);
  return messages::joined(messages::withSent(before, messages::sent(job)), notes);
}

// The places in the open book of the entries the plan printed, as the list box numbers them
// now: the list may be shown again before the job completes or fails.
std::vector<std::size_t> printedPlaces(const Window& window, const OpenBook& book,
                                       const PrintPlan& plan) {
  std::vector<std::size_t> places;
  const std::vector<address::ListEntry>& shown = window.listEntries();
  for (const std::size_t number : plan.numbers(Fate::Printed)) {
    const std::size_t entry = address::entryOfAddressee(number);
    // An edited text (number 0) is no entry of the book.
    if (number != 0 && entry < shown.size() && shown[entry].place < book.book.entries.size()) {
      places.push_back(shown[entry].place);
    }
  }
  return places;
}

// Offers to mark the printed addressees of an open book sent once the job went out whole.
void markWhenComplete(Window& window, const PrintPlan& plan) {
  const OpenBook* book = window.openBook();
  if (book == nullptr) return;
  std::vector<std::size_t> places = printedPlaces(window, *book, plan);
  if (places.empty()) return;
  window.whenJobComplete([&window, book, places] { offerSentMarks(window, book, places); });
}

// How the window answers a job's questions: the user is asked about cards partly off the
// postcard; before the cards go, the printer is asked whether it can take them (when
// `checkPrinter`), and the ink it may cut off is said and kept in `warnings`. A one-card job
// keeps the label's message when there is no such ink.
JobChoices windowChoices(Window& window, bool oneCard, bool checkPrinter,
                         std::u32string& warnings) {
  return {.partlyOffKnown = std::nullopt,
          .printPartlyOff =
              [&window, oneCard](const PrintPlan& decided) {
                return window.ask(messages::partlyOffQuestion(decided, oneCard));
              },
          .readyToPrint =
              [&window, oneCard, checkPrinter, &warnings](const PrintPlan& decided) {
                if (checkPrinter && !printerReady(window)) return false;
                warnings = messages::outsidePrintableCards(decided);
                if (!warnings.empty() || !oneCard) window.setMessage(warnings);
                return true;
              }};
}

}  // namespace

PrintSettings printSettings(const Window& window) {
  PrintSettings settings;
  settings.font = window.fontChoice();
  settings.right = window.text(TextBox::Right);
  settings.down = window.text(TextBox::Down);
  settings.senderOn = window.option(Option::SenderOn);
  settings.convertOn = window.option(Option::ConvertOn);
  settings.zero = window.zero();
  return settings;
}

PrintRange rangeInBoxes(const Window& window) {
  return readRange(window.text(TextBox::RangeStart), window.text(TextBox::RangeEnd));
}

std::size_t selectedAddressee(const Window& window) {
  const long long number =
      address::numberOfEntry(static_cast<std::size_t>(std::max(window.selectedIndex(), 0LL)));
  return window.selectedIndex() >= static_cast<long long>(address::kFirstAddresseeEntry)
             ? static_cast<std::size_t>(number)
             : 0;
}

namespace {

// A job with the controls' values now, for the chosen printer, drawn on it.
PrintJob jobOf(Window& window) {
  PrintJob job{printSettings(window), PlanPolicy{}, window.glyphCheck(),
               &window.printer(),     {},           window.printArea(),
               window.glyphInk(),     nullptr,      window.postcodes()};
  if (const OpenBook* book = window.openBook()) job.book = &book->book;
  return job;
}

}  // namespace

PrintPlan printCurrentCard(Window& window) {
  const std::size_t number = selectedAddressee(window);
  std::u32string warning;
  const JobRun run = runJob(
      jobOf(window),
      [&window, number](const PrintJob& j) { return planCard(window.card(), number, j); },
      windowChoices(window, true, true, warning));
  if (!run.sent) {
    if (run.plan.printed() == 0) window.setMessage(messages::cardNotPrinted(run.plan));
    // Otherwise the printer cannot take it, and the label says why.
    return run.plan.printed() == 0 ? run.plan : PrintPlan{};
  }
  window.printer().EndDoc();
  markWhenComplete(window, run.plan);
  // A message shown before stays: a successful print clears nothing. The note of the card, said
  // last, replaces the same note of an earlier print of it.
  const std::u32string note = messages::cardWarnings(run.plan);
  std::u32string before = window.message();
  if (!note.empty() && before.ends_with(note)) {
    before.resize(before.size() - note.size());
    if (before.ends_with(U'\n')) before.pop_back();
  }
  window.setMessage(afterJob(window, before, note));
  return run.plan;
}

PrintPlan printRange(Window& window) {
  const PrintRange range = rangeInBoxes(window);
  const RangeRefusal refusal = checkRange(range.start, range.end, window.entryCount());
  if (refusal == RangeRefusal::Both || refusal == RangeRefusal::Start) {
    window.setText(TextBox::RangeStart, U"");
  }
  if (refusal == RangeRefusal::Both || refusal == RangeRefusal::End) {
    window.setText(TextBox::RangeEnd, U"");
  }
  if (refusal != RangeRefusal::None) return {};
  if (!printerReady(window)) return {};

  // Named, not bound, so that the planner can capture them.
  const std::size_t first = range.numbers().first;
  const std::size_t last = range.numbers().second;
  std::u32string warnings;
  const JobRun run = runJob(
      jobOf(window),
      [&window, first, last](const PrintJob& j) {
        return planRange(window.listEntries(), first, last, j);
      },
      windowChoices(window, false, false, warnings));
  const PrintPlan& plan = run.plan;
  window.printer().EndDoc();  // a job without a card ends as one: its report says none went
  markWhenComplete(window, plan);

  // The list and the preview show the range's last addressee, as after stepping through it.
  window.selectEntry(address::entryOfAddressee(last));
  kosin(window);
  window.setMessage(
      afterJob(window, warnings,
               messages::joined(messages::rangeNotPrinted(plan), messages::rangeWarnings(plan))));
  return plan;
}

void printCalibration(Window& window) {
  if (!printerReady(window)) return;
  printCalibrationCard(jobOf(window));
  window.printer().EndDoc();
  window.setMessage(afterJob(
      window, U"",
      U"位置合わせ用カードの上と右の目盛りで、はがきの端にある数を読み、「ファイル」→「位置合わせの"
      U"結果を入力」に入れてください"));
}

Adjustments enterReading(Window& window, double readRight, double readDown) {
  const std::u32string right = window.text(TextBox::Right);
  const std::u32string down = window.text(TextBox::Down);
  const Adjustments after =
      adjustmentsFromReading(text::readNumber(right), text::readNumber(down), readRight, readDown);
  const std::u32string newRight = adjustmentText(after.right);
  const std::u32string newDown = adjustmentText(after.down);
  window.setText(TextBox::Right, newRight);
  window.setText(TextBox::Down, newDown);
  window.setSaveButtonVisible(true);
  redrawPreview(window);
  window.setMessage(messages::adjusted(newRight, newDown));
  return after;
}

PrintPlan printBookEntries(Window& window, const std::vector<std::size_t>& places,
                           const BookPrint& how) {
  showEditedBook(window);
  OpenBook* open = window.openBook();
  if (open == nullptr) return {};
  std::vector<std::size_t> addressees;  // a sender gets no card of its own
  for (const std::size_t place : places) {
    if (place < open->book.entries.size() && !open->book.entries[place].isSender()) {
      addressees.push_back(place);
    }
  }
  // A sender chosen for the job stands, for this job only, in each entry's own sender's place.
  std::optional<address::AddressBook> fromSender;
  if (how.sender != 0) {
    const address::BookEntry* sender = open->book.find(how.sender);
    if (sender == nullptr || !sender->isSender()) {
      window.setMessage(U"選んだ差出人が住所録にありません");
      return {};
    }
    fromSender = open->book;
    for (const std::size_t place : addressees) {
      fromSender->entries[place][address::Field::Sender] = std::to_string(how.sender);
    }
  }
  address::BookList list =
      address::fiveFieldList(fromSender ? *fromSender : open->book, addressees);
  if (open->book.firstSender() == nullptr && list.entries.size() > address::kSenderEntry) {
    // A book without a sender prints the sender line the list box shows.
    list.entries[address::kSenderEntry].text = window.entryText(address::kSenderEntry);
  }
  const std::size_t count = address::addresseeCount(list.entries.size());
  if (addressees.empty() || count == 0) {
    window.setMessage(U"印刷できる宛先がありません（住所のない宛先は印刷しません）");
    return {};
  }
  if (!printerReady(window)) return {};
  // A job of the book may be thousands of cards: how many go where is said first.
  if (count > 1 && !window.ask(messages::cardsQuestion(count, window.destinationName()))) {
    return {};
  }
  // The plan numbers the chosen addressees from 1; the label and the marks use the numbers
  // the list box shows.
  const std::vector<address::ListEntry>& shown = window.listEntries();
  std::vector<std::size_t> numberOfPlace(open->book.entries.size(), 0);
  for (std::size_t k = address::kFirstAddresseeEntry; k < shown.size(); ++k) {
    if (shown[k].place < numberOfPlace.size()) {
      numberOfPlace[shown[k].place] = static_cast<std::size_t>(address::numberOfEntry(k));
    }
  }
  auto renumbered = [&](PrintPlan plan) {
    for (Decision& d : plan.decisions) {
      const std::size_t entry = address::entryOfAddressee(d.number);
      d.number = d.number >= 1 && entry < list.entries.size()
                     ? numberOfPlace[list.entries[entry].place]
                     : 0;
    }
    return plan;
  };

  PrintJob job = jobOf(window);
  // The cards' senders are read from the book their numbers were set in.
  if (fromSender) job.book = &*fromSender;
  std::u32string warnings;
  const JobRun run = runJob(
      job, [&](const PrintJob& j) { return renumbered(planRange(list.entries, 1, count, j)); },
      windowChoices(window, false, false, warnings));
  const PrintPlan& plan = run.plan;
  window.printer().EndDoc();
  markWhenComplete(window, plan);
  if (how.notPrinted) {
    std::vector<std::size_t> printed = printedPlaces(window, *open, plan);
    if (!printed.empty()) {
      window.whenJobFails([notPrinted = how.notPrinted, printed] { notPrinted(printed); });
    }
  }
  window.setMessage(
      afterJob(window, warnings,
               messages::joined(messages::rangeNotPrinted(plan), messages::rangeWarnings(plan))));
  return plan;
}

}  // namespace pomeki::card
