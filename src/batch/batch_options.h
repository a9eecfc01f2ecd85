#pragma once

#include <optional>
#include <string>
#include <vector>

#include "address/book_selection.h"

namespace pomeki::batch {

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
  // --postcodes: rebuild the postcode table from these postal files instead of printing.
  std::vector<std::string> postcodeFiles;
};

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
