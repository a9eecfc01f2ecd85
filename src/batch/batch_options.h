#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_selection.h"

namespace pomeki::batch {

// The exit statuses of pomeki-print. kMayStillPrint: the job went to CUPS, which never answered
// whether it took it; the job is there and may print, so printing again could print it twice.
// A job stopped by a signal exits with kInterrupted plus the signal's number, as a shell reports
// a program that the signal ended (130 for SIGINT).
enum ExitStatus {
  kAllPrinted = 0,
  kSomeSkipped = 1,
  kBadInput = 2,
  kOutputFailed = 3,
  kMayStillPrint = 4,
  kInterrupted = 128
};

// The conversions of an address file that pomeki-print makes instead of printing.
enum class Conversion { None, SaveBook, DesignKit, VCard, List, RestoreBackup };

// What the command line of pomeki-print asks for. Texts the window would hold in its boxes
// stay texts; numbers are checked when the line is read.
struct Options {
  std::string addressFile;
  std::string pdf;                // --pdf: the PDF file to write
  std::string printer;            // --printer: the CUPS queue; neither: the default printer
  std::optional<long long> from;  // --from, --to: addressee numbers as the window counts them
  std::optional<long long> to;
  std::optional<std::string> settingsFile;  // --settings
  std::optional<std::u32string> right;      // --right, --down: millimetres
  std::optional<std::u32string> down;
  std::optional<bool> sender;     // --sender on|off
  std::optional<bool> convert;    // --convert on|off
  std::optional<bool> kanjiZero;  // --kanji-zero on|off: zero converted to 〇, not ○
  std::optional<std::u32string> font;
  std::optional<float> size;  // points
  // --year, --unsent, --group, --ids: which addressees of an address book are printed.
  address::Selection selection;
  std::optional<int> markSent;  // --mark-sent: the card year the printed addressees are marked in
  bool bold = false;
  bool check = false;
  bool allowOutside = false;  // --allow-outside: print cards with some ink off the postcard
  // --calibration-card: print the calibration card instead of an address file's cards.
  bool calibrationCard = false;
  // --profile: the named adjustments (and their printer) kept in the user's settings.
  std::optional<std::string> profile;
  bool help = false;
  bool version = false;
  // --save-book, --export-design-kit, --export-vcard, --export-list: the address file written in
  // another format at `convertTo`; --restore-backup: its backup put back.
  Conversion conversion = Conversion::None;
  std::string convertTo;
  // --postcodes: rebuild the postcode table from these postal files instead of printing.
  bool rebuildPostcodes = false;
  std::vector<std::string> postcodeFiles;
};

// One option of pomeki-print, as the parser, both help texts and the manual page know it.
struct OptionSpec {
  // Which use of the program the option belongs to, and where the help lists it.
  enum class Use { Print, Conversion, Postcodes, Information };
  std::string_view name;     // "--pdf"
  std::string_view valueJa;  // the value's name in the help; empty for an option without one
  std::string_view valueEn;
  Use use = Use::Print;
  // What the help says of it; empty for an option listed on the line of the one before it
  // ("--from N --to M") or outside the lists.
  std::string_view helpJa;
  std::string_view helpEn;
  // Sets the option from its value (empty for one without); why the value is refused, in
  // Japanese then English, or empty. `name` is the option as given.
  std::string (*apply)(Options& options, const std::string& name, const std::string& value);

  bool takesValue() const { return !valueEn.empty(); }
};

// Every option, in the order of the help.
std::span<const OptionSpec> optionTable();

// The options or, when the line cannot be used, why not (Japanese, then English).
struct ParsedOptions {
  Options options;
  std::string error;
};

// Reads the arguments after the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// The text of --help: Japanese, then English.
std::string helpText();

// The text of --version.
std::string versionText(const std::string& version);

}  // namespace pomeki::batch
