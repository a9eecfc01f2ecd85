#pragma once

#include <string>
#include <string_view>

#include "addressbook/book_kind.h"
#include "addressbook/list_builder.h"
#include "card/card_pipeline.h"
#include "card/window.h"
#include "text/encoding.h"

namespace pomeki::card {

// Messages of the commands, shown in the red message label.
inline constexpr std::u32string_view kTooManyFields = U"データの項目数が多すぎます";
inline constexpr std::u32string_view kSenderTooManyFields = U"差出人のデータの項目数が多すぎます";
inline constexpr std::u32string_view kLoadDataFirst = U"データを読み込んでください";

// The preview scale and the printer scale, in device units per millimetre.
inline constexpr double kPreviewBai = 40;
inline constexpr double kPrinterBai = 56;

// Makes the card follow the list box's current text and the sender line, and redraws the
// preview. When a line has too many fields the preview stays blank and the label says which.
CardOutcome kosin(Window& window);

// What opening an address file found, for the window's import report.
struct OpenedFile {
  bool opened = false;
  text::Encoding encoding = text::Encoding::Ascii;
  addressbook::BookKind kind = addressbook::BookKind::AddressList;
  addressbook::ImportReport report;  // notes per contact; empty for a five-field list
};

// Loads an address file into the list, shows the first addressee and fills the range end.
// Another kind of address book is converted, keeping the sender line of the list open before.
// An empty path changes nothing; a file that cannot be read keeps the loaded list.
OpenedFile openAddressFile(Window& window, const std::string& path);

// Writes the list's entries as a five-field CP932 file ("名前を付けて保存"); asking before a
// file is replaced is the window's part. Says in the message label which characters CP932
// cannot hold, or why the file could not be written; true when it was written.
bool saveAddressList(Window& window, const std::string& path);

// Selects the next entry, from the last addressee back to the first, and refreshes.
void showNext(Window& window);

// Prints the card as the last refresh left it.
void printCurrentCard(Window& window);

// Prints the addressees from the range start to the range end, one page each.
void printRange(Window& window);

// Reads the settings file into the controls; any failure ends the load silently.
void loadSettings(Window& window, const std::string& path);

// Writes the settings file and hides the save button, or says in the message label why not.
void saveSettings(Window& window, const std::string& path);

}  // namespace pomeki::card
