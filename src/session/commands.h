#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "book/book_entry.h"
#include "card/calibration_card.h"
#include "card/card_pipeline.h"
#include "card/print_plan.h"
#include "card/range_check.h"
#include "files/saved_file.h"
#include "formats/address_file.h"
#include "formats/book_kind.h"
#include "list/list_builder.h"
#include "session/book_exports.h"
#include "session/window.h"
#include "text/encoding.h"

namespace pomeki::card {

// Messages of the commands, shown in the red message label.
inline constexpr std::u32string_view kTooManyFields = U"データの項目数が多すぎます";
inline constexpr std::u32string_view kSenderTooManyFields = U"差出人のデータの項目数が多すぎます";
inline constexpr std::u32string_view kLoadDataFirst = U"データを読み込んでください";
inline constexpr std::u32string_view kRefusedCardNotPrinted = U"項目数が多すぎる行は印刷しません";

// Makes the card follow the list box's current text and the sender line, and redraws the
// preview. When a line has too many fields the preview stays blank and the label says which.
CardOutcome kosin(Window& window);

// Draws a card on the preview where the adjustments and the printer put it on the card, over the
// card's outline and the printable area, drawn faintly; the guide frame stays in place.
void drawPreview(Window& window, const address::CurrentCard& card);

// Draws the card again on the preview, for adjustments or a printer that changed; a blank preview
// (the last refresh refused its line) stays blank.
void redrawPreview(Window& window);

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
// cannot hold, or why the file could not be written, or where it was written and the first of
// what the five fields could not hold, all of which the result lists.
Exported saveAddressList(Window& window, const std::string& path);

// How a save of a book the user was asked about ended.
struct AskedSave {
  files::SaveOutcome outcome;
  // The user declined to write over a file changed on disk, or to save without the backup:
  // nothing was written, and `refusal` says so for the label.
  bool declined = false;
  std::u32string refusal;
};
// Saves a book with its previous file as its backup, asking first where the user decides: a
// file changed on disk since it had `opened` (null: not compared) is written over only on yes,
// and where the backup cannot be made (what stands in its place is left alone) the book is
// saved without it only on yes. Every front end that saves a book saves it through this.
AskedSave saveBookAsking(const std::function<bool(std::u32string_view)>& ask,
                         const std::string& path, const address::AddressBook& book,
                         const files::FileStamp* opened);

// After a job of the open book `printedFrom` went out whole: asks once whether to mark the
// entries printed (their places in the book, taken when the job was printed) sent in the card
// year, and on yes saves the book with its previous version as the backup. A book changed on disk
// since it was read is written over only when the user says so; a save that fails says why and
// leaves the file and the open book as they were. Nothing is asked when another file is open by
// then.
void offerSentMarks(Window& window, const OpenBook* printedFrom,
                    const std::vector<std::size_t>& places);

// Writes the list as this program's address book (the other format of "名前を付けて保存"): an
// open book as it is, every byte of what it had kept, or a five-field list made into a book
// (address::bookFromList). The previous file becomes its backup. Over the open book's own file
// changed on disk since it was read, asks first. True when it was written.
bool saveAddressBook(Window& window, const std::string& path);

// The two halves of openAddressFile, for a load on another thread. readAddressFile with a
// shortage of memory reported as FileError::NoMemory instead of thrown; it touches no window.
// `senderEntry` is the sender line of the list open before, for another kind of address book.
address::AddressFile loadAddressFile(const std::string& path, std::u32string_view senderEntry,
                                     const address::LoadControl* control = nullptr);
// The heading, sender and first addressee entries of an address file (with the book they stand
// for, when it is one), read from the file's start alone so that the first card can show before
// the whole file is loaded; no entries when the start holds fewer or cannot be read.
address::AddressFile firstEntries(const std::string& path);
// Puts a loaded file in the list as openAddressFile does, or says why it was not loaded.
OpenedFile showAddressFile(Window& window, const std::string& path, address::AddressFile file);

// Draws the card of the first addressee of `first` (firstEntries) on the preview while its
// file still loads, leaving the window's card and list as they are.
void previewCard(Window& window, const address::AddressFile& first);

// Puts the open book, as edited since it was read, in the list box: its addressees in their
// five-field form, the same entry selected where there still is one, and the card refreshed.
void showEditedBook(Window& window);

// Selects the next entry, from the last addressee back to the first, and refreshes.
void showNext(Window& window);

// The values a print reads from the controls now.
PrintSettings printSettings(const Window& window);

// The print range in the range boxes.
PrintRange rangeInBoxes(const Window& window);

// The number of the addressee the list box shows, or 0 when it shows the heading, the sender,
// nothing or an edited text.
std::size_t selectedAddressee(const Window& window);

// Prints the card as the last refresh left it, with the controls' values now, through the
// print plan: nothing is sent when the plan keeps it back (a refused line, unreadable bytes,
// characters the font lacks, or adjustments that put all its ink off the postcard); the label
// says why. A card with some ink off the postcard prints only when the user says yes to the
// question. Ink the printer may cut off is named in the label before the job. Gives the plan's
// decision; none when the printer was not ready.
PrintPlan printCurrentCard(Window& window);

// Prints the addressees from the range start to the range end through the print plan, one page
// each; those it keeps back get no page and are named afterwards. Cards with some ink off the
// postcard print only when the user says yes to the one question asked about them all; ink the
// printer may cut off is named before the job. The list box and the preview then show the
// range's last addressee. Gives the plan's decisions; none when the range was
// refused or the printer was not ready.
PrintPlan printRange(Window& window);

// Prints the entries of the open book at `places` (its entries' places, in that order) through
// the print plan as printRange prints a range: one page each, those kept back named afterwards,
// the addressees numbered as the list box numbers them. Once the job went out whole, offers to
// mark the printed addressees sent. Shows the edited book first (showEditedBook). Gives the
// plan's decisions; none when nothing could print or the printer was not ready.
// `sender`, when not 0, is the number of the sender entry every card of the job is from, in
// place of each entry's own. `notPrinted`, when given, receives the places of the entries whose
// cards the job was to print once it is known to have printed nothing.
struct BookPrint {
  long long sender = 0;
  std::function<void(const std::vector<std::size_t>& places)> notPrinted;
};
PrintPlan printBookEntries(Window& window, const std::vector<std::size_t>& places,
                           const BookPrint& how = {});

// Reads the settings file into the controls. A missing file changes nothing; one that cannot
// be read (a named pipe, a device, too large, too little memory) is named in the label and the
// controls keep their values.
void loadSettings(Window& window, const std::string& path);

// Writes the settings file and hides the save button, or says in the message label why not.
void saveSettings(Window& window, const std::string& path);

// Prints the calibration card on the chosen printer at the adjustments in the boxes, through the
// same job as a card, and says how to go on.
void printCalibration(Window& window);

// Sets the right and down boxes to cancel what the scales of a calibration card printed at the
// boxes' adjustments read (paper millimetres too far right and too far down), shows the save
// button and redraws the preview; the message says the change. The new adjustments.
Adjustments enterReading(Window& window, double readRight, double readDown);

}  // namespace pomeki::card
