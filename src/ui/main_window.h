#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "formats/address_file.h"
#include "list/address_entry.h"
#include "paint/font_coverage.h"
#include "postcode/table_location.h"
#include "print/print_destination.h"
#include "session/book_exports.h"
#include "session/commands.h"
#include "session/save_button.h"
#include "session/window.h"
#include "ui/window_design.h"

class QLineEdit;
class QSessionManager;

namespace pomeki::print {
class PrinterSurface;
}  // namespace pomeki::print

namespace pomeki::ui {

class BackgroundLoad;
class BookEditor;
class JobFollower;
class OptionButton;
class RecentFiles;
class TypingFilter;

// The program's only window: its controls as designed, the current card, the font choice and
// the printer. Each event runs one command of the core. Its parts are in files of their own:
// the controls as designed in window_design.cpp, the menu in window_menu.cpp, the dialogs in
// window_dialogs.cpp, the print commands in window_printing.cpp and what the core sees of the
// window, card::Window, in window_adapter.cpp. The recent files, the watching of the typing,
// the loading of large files and the following of print jobs are small classes it owns
// (recent_files.h, typing_filter.h, background_load.h, job_follower.h).
class Form1 final : public QMainWindow, public card::Window {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // card::Window
  const std::vector<address::ListEntry>& listEntries() const override;
  void replaceEntries(std::vector<address::ListEntry> entries) override;
  long long selectedIndex() const override;
  void selectEntry(std::size_t index) override;
  std::u32string currentText() const override;
  void setCurrentText(std::u32string_view text) override;
  card::OpenBook* openBook() override { return openBook_.get(); }
  void setOpenBook(std::unique_ptr<card::OpenBook> book) override;
  std::u32string message() const override;
  void setMessage(std::u32string_view text) override;
  bool option(card::Option option) const override;
  void setOption(card::Option option, bool selected) override;
  std::u32string text(card::TextBox box) const override;
  void setText(card::TextBox box, std::u32string_view text) override;
  bool saveButtonVisible() const override;
  void setSaveButtonVisible(bool visible) override;
  layout::FontChoice fontChoice() const override;
  layout::Zero zero() const override;
  address::CurrentCard& card() override { return card_; }
  layout::DrawingSurface& preview() override;
  layout::DrawingSurface& printer() override;
  layout::GlyphCheck* glyphCheck() override { return &glyphCheck_; }
  layout::GlyphInk* glyphInk() override { return &glyphCheck_; }
  card::PrintArea printArea() override;
  const postcode::Table* postcodes() override { return postcode::programTable().table.get(); }
  bool ask(std::u32string_view question) override;
  std::u32string printerProblem() override;
  std::u32string destinationName() override;
  card::JobReport jobReport() override;
  void whenJobComplete(std::function<void()> then) override;
  void whenJobFails(std::function<void()> then) override { jobFailed_ = std::move(then); }

  // Loads an address file by name, as the open dialog, a drop or the recent files do. A file
  // larger than kBackgroundLoadBytes loads on a worker thread: the window keeps its list and
  // stays responsive, shows the first card as soon as it is decoded and offers a progress
  // dialog with a cancel button; the new list replaces the old one in one step when complete.
  void openFile(const QString& path);
  // True while an address file loads in the background.
  bool loading() const;
  // The QSettings key of the menu's choice to write zero as 〇 (U+3007) when converting.
  static constexpr const char* kKanjiZeroKey = "typesetting/kanjiZero";
  // Files up to this size load at once: a fraction of a second.
  static constexpr qint64 kBackgroundLoadBytes = qint64{8} << 20;
  // The address files opened last, newest first, as the File menu lists them.
  QStringList recentFiles() const;
  // Opens the address book editor on the open book, or on a new book when the open file is none
  // (asking where it goes); brings it forward when it is open already.
  void editBook();
  // The address book editor while it is open.
  BookEditor* bookEditor() const;
  // Where the print jobs go, as the print setup leaves it.
  print::PrintDestination& destination() { return destination_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Every book editor, the one of the open book and those left open on books opened before,
  // closes, each saving or asking about what it cannot save; false when the user keeps one.
  bool closeEditors();
  // The same at the end of the desktop's session, without closing anything: false when the
  // user keeps changes (or may not be asked about them), and the session should not end.
  bool settleEditors(QSessionManager& manager);
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // window_menu.cpp
  void buildMenu();

  // main_window.cpp: what each control's event runs.
  void wireEvents();
  // Runs a command that uses the list, or while a file loads says to wait.
  void whenLoaded(const std::function<void()>& command);
  void refresh();
  // Notes the list box's text as the one the card was made from.
  void noteCardText();
  // After a file was opened: remembers it and shows what an import could not hold.
  void fileOpened(const QString& path, const card::OpenedFile& opened);
  // Shows the save button when the change is one that counts.
  void noteSettingsChange(const card::SettingsChange& change);

  // window_dialogs.cpp
  void chooseFont();
  void chooseAddressFile();
  void saveAddressListAs();
  // "書き出し": the open book, or the list made into one, written in another program's format
  // at a file the user chooses; the label says what was written and what could not be held.
  void exportAddresses(card::ExportFormat format);
  // Lists in a report beside the window what a save or export written to `path` could not hold.
  void showNotHeld(const QString& path, const card::Exported& exported);
  // Puts the open book's backup back once the user says yes to a question that names both
  // versions' times, and opens the book again; the file becomes the backup.
  void restoreFromBackup();
  void setUpPrinter();
  // Rebuilds the postcode table from the postal service's files the user chooses and uses it
  // from then on; a failure leaves the table in use as it was.
  void updatePostcodeData();
  // The calibration card on the chosen printer, and the dialog that takes what its scales read.
  void printCalibrationCard();
  void enterCalibrationReading();

  // window_printing.cpp
  void wirePrintButtons();
  // Names the next print job after the address file and the addressees it prints.
  void nameJob(std::size_t first, std::size_t last);
  // The option buttons' states as they are shown.
  card::OptionStates optionStates() const;
  // The files no PDF may be written over: the settings file and the address files opened.
  std::vector<std::string> inputFiles() const;
  // True when the PDF chosen in the print setup is the address file or the settings file.
  bool pdfIsAnInputFile() const;
  // Chooses the system's default queue and its postcard when nothing has been chosen yet, never
  // another queue; why there is none when nothing is chosen and the system has no default.
  std::u32string chooseDefaultDestination();
  // Follows a job CUPS took, off the GUI thread, and says in the message label when it is held,
  // stopped, cancelled or aborted, or, for a job CUPS never confirmed, what became of it.
  void followJob(const QString& queue, int jobId, bool unconfirmed,
                 std::function<void()> complete = nullptr, std::function<void()> failed = nullptr);

  // window_adapter.cpp
  OptionButton* optionButton(card::Option option) const;
  QLineEdit* textBox(card::TextBox box) const;

  address::CurrentCard card_;
  std::unique_ptr<card::OpenBook> openBook_;
  std::function<void()> jobComplete_;  // for the job reported next
  std::function<void()> jobFailed_;    // likewise
  // The font dialog's size and bold flag: the size and weight of the vertical text.
  float fontSize_ = layout::FontChoice{}.size;
  bool fontBold_ = layout::FontChoice{}.bold;
  bool settingsLoaded_ = false;
  // The user has edited the list box's text since an entry was selected: no entry is selected.
  bool edited_ = false;
  QString cardText_;  // the list box's text the card was last made from

  print::PrintDestination destination_;
  // The address files opened, which no PDF may be written over; the last is the one shown.
  QStringList openedFiles_;
  std::unique_ptr<print::PrinterSurface> printerSurface_;
  paint::FontGlyphCheck glyphCheck_;

  WindowControls controls_;
  RecentFiles* recentFiles_ = nullptr;  // lives in the File menu
  std::unique_ptr<TypingFilter> typingFilter_;
  std::unique_ptr<BackgroundLoad> backgroundLoad_;
  std::unique_ptr<JobFollower> jobFollower_;
  QPointer<BookEditor> bookEditor_;
  // The window the questions about the last job are asked over: the editor for its prints,
  // else (null) this window.
  QPointer<QWidget> askOver_;
};

}  // namespace pomeki::ui
