#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "card/design_defaults.h"
#include "card/sheet_fit.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"
#include "layout/glyph_check.h"
#include "layout/glyph_ink.h"
#include "layout/henkan.h"
#include "layout/recording_surface.h"
#include "list/address_entry.h"
#include "list/addressee.h"
#include "postcode/postcode_check.h"

namespace pomeki::card {

// The values a print reads: the window's controls at the moment of the print, or for a batch
// job the design values, then the settings file's, then the command line's.
struct PrintSettings {
  layout::FontChoice font;
  std::u32string right{designText(TextBox::Right)};  // layout millimetres, as typed in the boxes
  std::u32string down{designText(TextBox::Down)};
  bool senderOn = designOption(Option::SenderOn);
  bool convertOn = designOption(Option::ConvertOn);
  layout::Zero zero = layout::Zero::Circle;  // how the conversion writes zero
};

// What a print does with one addressee.
enum class Fate {
  Printed,
  LineRefused,        // the line has too many fields
  SenderRefused,      // the sender's line has too many fields: no card of the job is made
  Empty,              // a line of the list with no name, postcode or address
  OffPostcard,        // the adjustments put all of the card's ink off the postcard
  PartlyOff,          // the adjustments put some of the card's ink off the postcard
  InvalidBytes,       // the line holds bytes the file's encoding has no character for (�)
  MissingCharacters,  // the font has no glyph for some of the card's characters
};

struct Decision {
  std::size_t number = 0;  // the addressee's number; 0 for a line that is not the list's
  Fate fate = Fate::Printed;
  std::u32string missing;     // MissingCharacters: the characters, each once
  bool smallestSize = false;  // printed, with the address at the smallest size: worth a look
  // Printed, with a postcode that is not three and four digits (isPostcode): the boxes may
  // hold the wrong digits, worth a look.
  bool unusualPostcode = false;
  // Printed, with ink this many millimetres past that edge of the printable area (0: none),
  // where a printer's driver may cut it off.
  double outsidePrintableMm = 0;
  Edge outsideEdge = Edge::Left;
  // Printed, with a five-field sender's name and joint name as written when the sender block
  // leaves out some of their characters (layout::senderNameCut), each empty when it does not.
  std::array<std::u32string, 2> senderNamesCut{};
  // Printed, with a postcode the postal data does not give for the address (the check never
  // keeps a card back), and the start of the address it was checked against.
  std::optional<postcode::PostcodeWarning> postcodeWarning{};
  std::u32string checkedAddress{};
};

// Where the front ends may differ on purpose: whether a card that would go out wrong is kept
// back. Both programs keep back cards with unreadable bytes and cards with characters the font
// lacks (a postcard printed with a gap or a box where a character should be is wasted), so
// each front end's value is the default; a value of its own would be set here.
struct PlanPolicy {
  bool skipInvalidBytes = true;
  bool skipMissingCharacters = true;
  // A card with some ink off the postcard is kept back unless the user said to print it (the
  // window's question, pomeki-print's --allow-outside). One with none on it never prints.
  bool printPartlyOff = false;
};

// The decisions of one print, in the order of the addressees.
struct PrintPlan {
  std::vector<Decision> decisions;
  // For OffPostcard and PartlyOff: the adjustments that would put all the ink of the last such
  // card on the postcard.
  OffsetRange onPostcard;
  // True when the job was asked to stop before its last addressee: the decisions end there.
  bool stopped = false;

  std::size_t printed() const;
  // The numbers of the addressees with this fate, in order.
  std::vector<std::size_t> numbers(Fate fate) const;
  bool senderRefused() const;
  // True when an addressee got no page.
  bool skippedAny() const;
};

// What one print needs besides its lines.
struct PrintJob {
  PrintSettings settings;
  PlanPolicy policy;
  layout::GlyphCheck* glyphs = nullptr;  // nullptr: characters are not checked
  // Where the printed cards go, one page each; nullptr decides and draws nothing (a check).
  layout::DrawingSurface* printer = nullptr;
  // Called before each addressee with the count decided so far, and once at the end.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // Where the job's pages land on the sheet and what the printer can reach there.
  PrintArea area;
  // What tells where the characters leave ink; nullptr: their cells are taken instead.
  layout::GlyphInk* ink = nullptr;
  // Looked at before each addressee: when it turns true the job stops there (nullptr: never).
  const std::atomic<bool>* stop = nullptr;
  // The postal data the printed cards' postcodes are checked against (nullptr: not checked).
  const postcode::Table* postcodes = nullptr;
  // The address book the list was made from: each of its entries' cards sets the entry's own
  // fields and its sender's (nullptr: every entry is a five-field line).
  const address::AddressBook* book = nullptr;
};

// Decides and prints the addressees `first` to `last` (addressee numbers, a range already
// checked against the list) of a list's entries: a five-field line with the list's sender line,
// a book entry (in the job's book) with its own sender entry, or the list's sender line when
// the book has no sender. A refused sender line decides every addressee at once and prints
// nothing.
PrintPlan planRange(const std::vector<address::ListEntry>& entries, std::size_t first,
                    std::size_t last, const PrintJob& job);

// Decides and prints a card already made (the window's card, as its last refresh left it);
// `number` names it in the decision. A refused card is decided LineRefused. An empty card is
// printed: it is the card the preview shows, and the user chose it.
PrintPlan planCard(const address::CurrentCard& card, std::size_t number, const PrintJob& job);

// Decides (and, with the job's printer, prints) the cards of one job: planRange or planCard
// with the job's cards bound.
using Planner = std::function<PrintPlan(const PrintJob& job)>;

// What a job asks of the front end that runs it: the window asks the user, pomeki-print answers
// from its options.
struct JobChoices {
  // The answer to "print the cards partly off the postcard too?" when it is known before the
  // cards are decided (pomeki-print's --allow-outside): the job is then decided and printed in
  // one pass. Otherwise the cards are decided first, without the printer, and
  // `printPartlyOff` is asked with that plan when some are partly off.
  std::optional<bool> partlyOffKnown;
  std::function<bool(const PrintPlan& decided)> printPartlyOff;
  // Called with the plan decided just before any card goes to the printer: false stops the job
  // there (the printer cannot take it). Not called when no card is to print, nor when the
  // answer about cards partly off is known (the front end got ready before).
  std::function<bool(const PrintPlan& decided)> readyToPrint;
};

// A job run: its cards as printed, or, when none went to the printer, as decided.
struct JobRun {
  PrintPlan plan;
  bool sent = false;  // the printer was given the job's cards (its document is still open)
};

// Runs a job as every front end runs it: decides its cards without the printer, asks about
// cards partly off the postcard and decides again with the answer, then, when a card is to
// print and the front end is ready, decides and prints them on the job's printer. A job
// without a printer (a check) only decides. The caller ends the printer's document.
JobRun runJob(const PrintJob& job, const Planner& plan, const JobChoices& choices);

// Prints the calibration card on the job's printer at the job's adjustments, as one page whose
// end the job's end makes (as for a single card). Nothing is decided: the card is always whole.
void printCalibrationCard(const PrintJob& job);

}  // namespace pomeki::card
