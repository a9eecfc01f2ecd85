#include <cmath>

#include "card/commands.h"
#include "card/messages.h"
#include "card/range_check.h"
#include "text/numbers.h"

namespace pomeki::card {

namespace {

// The print adjustments are read anew for every card.
void drawOnPrinter(Window& window) {
  drawCard(window.printer(), window.card(), window.fontChoice(), window.option(Option::SenderOn),
           paperTarget(window.text(TextBox::Right), window.text(TextBox::Down)), Sheet::Paper);
}

// True when the printer can take a job; otherwise the label says why.
bool printerReady(Window& window) {
  const std::u32string problem = window.printerProblem();
  if (problem.empty()) return true;
  window.setMessage(problem);
  return false;
}

}  // namespace

void printCurrentCard(Window& window) {
  if (!printerReady(window)) return;
  drawOnPrinter(window);
  window.printer().EndDoc();
  printerReady(window);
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
  const std::u32string problem = window.printerProblem();
  if (!problem.empty() || !report.empty()) window.setMessage(messages::joined(problem, report));
}

}  // namespace pomeki::card
