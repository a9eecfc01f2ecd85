#include <cmath>

#include "card/commands.h"
#include "card/messages.h"
#include "card/range_check.h"
#include "card/sheet_fit.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace {

// The printer's scale with the print adjustments, read anew for every card.
layout::Target printTarget(const Window& window) {
  return paperTarget(window.text(TextBox::Right), window.text(TextBox::Down));
}

void drawOnPrinter(Window& window) {
  drawCard(window.printer(), window.card(), window.fontChoice(), window.option(Option::SenderOn),
           printTarget(window), Sheet::Paper);
}

// Whether the card as it stands, with the adjustments, puts anything on the postcard; when not,
// `range` gets the adjustments that would.
bool cardLandsOnPostcard(Window& window, OffsetRange& range) {
  const CardExtent extent =
      paperExtent(window.card(), window.fontChoice(), window.option(Option::SenderOn));
  if (landsOnPostcard(extent, printTarget(window))) return true;
  range = offsetsOnPostcard(extent);
  return false;
}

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

}  // namespace

void printCurrentCard(Window& window) {
  if (window.card().refused) {
    // The card still holds the previous line: it would be the wrong person.
    window.setMessage(kRefusedCardNotPrinted);
    return;
  }
  OffsetRange range;
  if (!cardLandsOnPostcard(window, range)) {
    window.setMessage(
        messages::joined(U"はがきの外に出るため印刷しません", messages::offSheet(range)));
    return;
  }
  if (!printerReady(window)) return;
  drawOnPrinter(window);
  window.printer().EndDoc();
  // A message shown before stays: a successful print clears nothing.
  window.setMessage(afterJob(window, window.message(), {}));
}

void printRange(Window& window) {
  const double start = text::readNumber(window.text(TextBox::RangeStart));
  const double end = text::readNumber(window.text(TextBox::RangeEnd));
  const RangeRefusal refusal = checkRange(start, end, window.entryCount());
  if (refusal == RangeRefusal::Both || refusal == RangeRefusal::Start) {
    window.setText(TextBox::RangeStart, U"");
  }
  if (refusal == RangeRefusal::Both || refusal == RangeRefusal::End) {
    window.setText(TextBox::RangeEnd, U"");
  }
  if (refusal != RangeRefusal::None) return;
  if (!printerReady(window)) return;

  // An entry whose line is refused gets no page: printing what the refresh left behind would
  // put the previous addressee or sender on a new postcard.
  std::vector<std::size_t> skipped;
  std::vector<std::size_t> offSheet;
  OffsetRange range;
  bool senderRefused = false;
  for (double i = start; i <= end; i += 1) {
    const auto index = static_cast<std::size_t>(std::llround(i + 1));
    window.selectEntry(index);
    const CardOutcome outcome = kosin(window);
    if (outcome != CardOutcome::Made) {
      skipped.push_back(index - 1);
      senderRefused = senderRefused || outcome == CardOutcome::SenderRefused;
      continue;
    }
    if (!cardLandsOnPostcard(window, range)) {
      offSheet.push_back(index - 1);
      continue;
    }
    drawOnPrinter(window);
    window.printer().NewPage();
  }
  window.printer().EndDoc();

  std::u32string report;
  if (!skipped.empty()) {
    report = senderRefused
                 ? U"差出人の項目数が多すぎて印刷していません"
                 : U"項目数が多すぎて印刷しなかった宛名: " + messages::numberList(skipped);
  }
  if (!offSheet.empty()) {
    report = messages::joined(report, messages::joined(U"はがきの外に出るため印刷しなかった宛名: " +
                                                           messages::numberList(offSheet),
                                                       messages::offSheet(range)));
  }
  // Each card's refresh has cleared the label; what it says now is about this job.
  window.setMessage(afterJob(window, {}, report));
}

}  // namespace pomeki::card
