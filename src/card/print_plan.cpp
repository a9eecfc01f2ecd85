#include "card/print_plan.h"

#include <algorithm>
#include <limits>

#include "card/calibration_card.h"
#include "card/card_pipeline.h"
#include "formats/address_file.h"
#include "layout/card_face.h"
#include "layout/postcode.h"
#include "text/blanks.h"
#include "text/unicode.h"

namespace pomeki::card {

namespace {

// Characters that leave a field empty: the blanks people type (text::isBlank) and blanks of
// every other kind (including the carriage return of a line end typed twice, and byte order or
// zero-width marks that editors leave unseen), commas other than the separator (a full-width one
// typed for it) and the quotes of an empty quoted field. A line made of nothing else has no one
// to print for.
bool leavesEmpty(char32_t c) {
  if (text::isBlank(c)) return true;
  switch (c) {
    case U'\r':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'"':
    case U'\u0085':  // next line
    case U'\u00A0':  // no-break space
    case U'\u1680':  // ogham space mark
    case U'\u2028':  // line separator
    case U'\u2029':  // paragraph separator
    case U'\u202F':  // narrow no-break space
    case U'\u205F':  // medium mathematical space
    case U'\u200B':  // zero-width space
    case U'\u2060':  // word joiner
    case U'\uFEFF':  // byte order mark
    case U'，':
    case U'、':
    case U'､':
    case U'＂':
      return true;
    default:
      return c >= U'\u2000' && c <= U'\u200A';  // the typographic spaces
  }
}

bool isBlank(std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), leavesEmpty);
}

// True for an entry text (its number, a comma, the line) whose line holds nothing but
// separators and what leaves a field empty, however many separators.
bool holdsNothing(std::u32string_view entryText) {
  const std::size_t comma = entryText.find(U',');
  const std::u32string_view line =
      comma == std::u32string_view::npos ? std::u32string_view() : entryText.substr(comma + 1);
  return std::all_of(line.begin(), line.end(),
                     [](char32_t c) { return c == U',' || leavesEmpty(c); });
}

bool holdsUnreadable(const address::AddressEntry& entry) {
  return text::holdsUnreadable(entry.name1) || text::holdsUnreadable(entry.name2) ||
         text::holdsUnreadable(entry.postcode) || text::holdsUnreadable(entry.address1) ||
         text::holdsUnreadable(entry.address2);
}

bool holdsUnreadable(const address::BookAddressee& a) {
  for (std::size_t i = 0; i < a.nameCount; ++i) {
    const address::CardName& name = a.names[i];
    if (text::holdsUnreadable(name.family) || text::holdsUnreadable(name.given) ||
        text::holdsUnreadable(name.honorific)) {
      return true;
    }
  }
  return text::holdsUnreadable(a.company) || text::holdsUnreadable(a.department) ||
         text::holdsUnreadable(a.title) || text::holdsUnreadable(a.postcode) ||
         text::holdsUnreadable(a.address) || text::holdsUnreadable(a.building);
}

bool holdsUnreadable(const address::CurrentCard& card) {
  return card.book.present ? holdsUnreadable(card.book) : holdsUnreadable(card.addressee);
}

bool isEmpty(const address::AddressEntry& entry) {
  return isBlank(entry.name1) && isBlank(entry.name2) && isBlank(entry.postcode) &&
         isBlank(entry.address1) && isBlank(entry.address2);
}

bool isEmpty(const address::CurrentCard& card) {
  const address::BookAddressee& a = card.book;
  if (!a.present) return isEmpty(card.addressee);
  return a.nameCount == 0 && isBlank(a.company) && isBlank(a.department) && isBlank(a.title) &&
         isBlank(a.postcode) && isBlank(a.address) && isBlank(a.building);
}

// True when the address lines are set at the last, smallest size of the size rule: with any
// size chosen, the rules then end at that size.
bool atSmallestSize(const address::CurrentCard& card) {
  constexpr double kAnySize = std::numeric_limits<double>::max();
  constexpr double kSmallest = 6;
  const bool book = card.book.present;
  const std::size_t first = book ? card.book.address.size() : card.addressee.address1.size();
  const std::size_t second = book ? card.book.building.size() : card.addressee.address2.size();
  return layout::addressSize(kAnySize, first, second) == kSmallest;
}

const std::u32string& postcodeOf(const address::CurrentCard& card) {
  return card.book.present ? card.book.postcode : card.addressee.postcode;
}

// Decides one card and, when it prints, draws it on the job's printer as a page of its own.
// `card` and `page` are reused from card to card, so a long job allocates little.
class CardDecider {
 public:
  CardDecider(const PrintJob& job, bool pagePerCard)
      : job_(job),
        target_(paperTarget(job.settings.right, job.settings.down)),
        pagePerCard_(pagePerCard) {
    if (job.book != nullptr) senders_.emplace(*job.book);
  }

  // A card of the list: made from its line or its book entry, and its sender; an empty line
  // gets no card.
  Decision decide(const address::ListEntry& listEntry, std::u32string_view senderLine,
                  std::size_t number, OffsetRange& onPostcard) {
    const address::Addressee addressee =
        address::addresseeOf(listEntry, job_.book, senders_ ? &*senders_ : nullptr);
    switch (makeCard(addressee, senderLine, job_.settings.convertOn, card_, job_.settings.zero)) {
      case CardOutcome::AddresseeRefused:
        // A row of a spreadsheet with more, empty, columns is as empty as one with five.
        return {number, holdsNothing(addressee.line) ? Fate::Empty : Fate::LineRefused, {}, false};
      case CardOutcome::SenderRefused:
        return {number, Fate::SenderRefused, {}, false};
      case CardOutcome::Made:
        break;
    }
    if (isEmpty(card_)) return {number, Fate::Empty, {}, false};
    return decideMade(card_, number, onPostcard);
  }

  // A card already made.
  Decision decideMade(const address::CurrentCard& card, std::size_t number,
                      OffsetRange& onPostcard) {
    Decision decision{number, Fate::Printed, {}, false};
    const PrintSettings& settings = job_.settings;
    if (card.refused) {
      decision.fate = Fate::LineRefused;
      return decision;
    }
    if (job_.policy.skipInvalidBytes && holdsUnreadable(card)) {
      decision.fate = Fate::InvalidBytes;
      return decision;
    }
    // Measured with no offsets, which the target's then move: a card moved far enough that the
    // layouts place none of its characters still has the ink it would have had.
    page_.clear();
    drawCard(page_, card, settings.font, settings.senderOn, layout::Target{target_.bai, 0, 0},
             Sheet::Paper);
    const InkFit fit = fitInk(inkOf(page_, job_.ink), target_, job_.area);
    if (fit.fit == Fit::WhollyOff || (fit.fit == Fit::PartlyOff && !job_.policy.printPartlyOff)) {
      decision.fate = fit.fit == Fit::WhollyOff ? Fate::OffPostcard : Fate::PartlyOff;
      onPostcard = fit.onPostcard;
      return decision;
    }
    // A card printed partly off the postcard by the user's choice is not warned of again.
    if (fit.fit == Fit::OutsidePrintable) {
      decision.outsidePrintableMm = fit.outsidePrintableMm;
      decision.outsideEdge = fit.outsideEdge;
    }
    page_.clear();
    drawCard(page_, card, settings.font, settings.senderOn, target_, Sheet::Paper);
    if (job_.policy.skipMissingCharacters && job_.glyphs != nullptr) {
      decision.missing = job_.glyphs->missingCharacters(page_);
      if (!decision.missing.empty()) {
        decision.fate = Fate::MissingCharacters;
        return decision;
      }
    }
    if (settings.senderOn && !card.bookSender.present) {
      const std::u32string* names[] = {&card.sender.name1, &card.sender.name2};
      for (std::size_t i = 0; i < decision.senderNamesCut.size(); ++i) {
        if (layout::senderNameCut(*names[i])) decision.senderNamesCut[i] = *names[i];
      }
    }
    decision.smallestSize = atSmallestSize(card);
    decision.unusualPostcode = !layout::isPostcode(postcodeOf(card));
    if (job_.postcodes != nullptr) checkPostcode(card, decision);
    if (job_.printer != nullptr) {
      page_.replay(*job_.printer);
      // Each card of a list ends its page; the job's end ends the page of a single card.
      if (pagePerCard_) job_.printer->NewPage();
    }
    return decision;
  }

 private:
  // The postcode and address as typed: a conversion for the card's vertical lines (ー to ｜,
  // 0 to ○) is no part of the address.
  void checkPostcode(const address::CurrentCard& card, Decision& decision) const {
    decision.postcodeWarning =
        postcode::checkPostcode(*job_.postcodes, postcodeOf(card), card.typedAddress);
    if (decision.postcodeWarning) {
      constexpr std::size_t kAddressShown = 40;
      decision.checkedAddress = card.typedAddress.substr(0, kAddressShown);
    }
  }

  const PrintJob& job_;
  const layout::Target target_;
  const bool pagePerCard_;
  std::optional<address::Senders> senders_;  // the job's book's, found once for the job
  address::CurrentCard card_;
  layout::RecordingSurface page_;
};

void progress(const PrintJob& job, std::size_t done, std::size_t total) {
  if (job.progress) job.progress(done, total);
}

}  // namespace

std::size_t PrintPlan::printed() const {
  return static_cast<std::size_t>(
      std::count_if(decisions.begin(), decisions.end(),
                    [](const Decision& d) { return d.fate == Fate::Printed; }));
}

std::vector<std::size_t> PrintPlan::numbers(Fate fate) const {
  std::vector<std::size_t> out;
  for (const Decision& d : decisions) {
    if (d.fate == fate) out.push_back(d.number);
  }
  return out;
}

bool PrintPlan::senderRefused() const {
  return !decisions.empty() && decisions.front().fate == Fate::SenderRefused;
}

bool PrintPlan::skippedAny() const {
  return std::any_of(decisions.begin(), decisions.end(),
                     [](const Decision& d) { return d.fate != Fate::Printed; });
}

PrintPlan planRange(const std::vector<address::ListEntry>& entries, std::size_t first,
                    std::size_t last, const PrintJob& job) {
  PrintPlan plan;
  const std::size_t total = last >= first ? last - first + 1 : 0;
  plan.decisions.reserve(total);
  const std::u32string& senderLine = entries.at(address::kSenderEntry).text;
  CardDecider decider(job, true);
  for (std::size_t number = first; number <= last; ++number) {
    if (job.stop != nullptr && job.stop->load()) {
      plan.stopped = true;
      return plan;
    }
    progress(job, number - first, total);
    plan.decisions.push_back(decider.decide(entries.at(address::entryOfAddressee(number)),
                                            senderLine, number, plan.onPostcard));
    if (plan.decisions.back().fate == Fate::SenderRefused) {
      // The list's sender line is on every card that has no sender entry: none can be made.
      plan.decisions.clear();
      for (std::size_t n = first; n <= last; ++n) {
        plan.decisions.push_back({n, Fate::SenderRefused, {}, false});
      }
      break;
    }
  }
  progress(job, total, total);
  return plan;
}

PrintPlan planCard(const address::CurrentCard& card, std::size_t number, const PrintJob& job) {
  PrintPlan plan;
  CardDecider decider(job, false);
  plan.decisions.push_back(decider.decideMade(card, number, plan.onPostcard));
  return plan;
}

void printCalibrationCard(const PrintJob& job) {
  if (job.printer == nullptr) return;
  drawCalibrationCard(*job.printer, calibrationOnPaper(job.settings.right, job.settings.down),
                      job.settings.right, job.settings.down);
}

JobRun runJob(const PrintJob& job, const Planner& plan, const JobChoices& choices) {
  JobRun run;
  PrintJob printing = job;
  if (choices.partlyOffKnown) {
    // Nothing to ask: decided and printed in one pass.
    printing.policy.printPartlyOff = *choices.partlyOffKnown;
    run.plan = plan(printing);
    run.sent = printing.printer != nullptr;
    return run;
  }
  // Decided before the printer is asked, so that a card that would go out wrong never waits on
  // it; drawn on the printer only when it prints.
  PrintJob decideOnly = job;
  decideOnly.printer = nullptr;
  run.plan = plan(decideOnly);
  if (!run.plan.numbers(Fate::PartlyOff).empty() && choices.printPartlyOff &&
      choices.printPartlyOff(run.plan)) {
    printing.policy.printPartlyOff = decideOnly.policy.printPartlyOff = true;
    run.plan = plan(decideOnly);
  }
  if (run.plan.printed() == 0 || printing.printer == nullptr) return run;
  if (choices.readyToPrint && !choices.readyToPrint(run.plan)) return run;
  run.plan = plan(printing);
  run.sent = true;
  return run;
}

}  // namespace pomeki::card
