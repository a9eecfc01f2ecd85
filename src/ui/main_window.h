#pragma once

#include <QMainWindow>
#include <atomic>
#include <memory>
#include <vector>

#include "address/address_entry.h"
#include "address/address_file.h"
#include "card/commands.h"
#include "card/save_button.h"
#include "card/window.h"
#include "paint/font_coverage.h"
#include "print/print_destination.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressDialog;
class QPushButton;
class QThread;

namespace pomeki::print {
class PrinterSurface;
}  // namespace pomeki::print

namespace pomeki::ui {

class AddressListModel;
class AddressLoader;
class CommandButton;
class MessageLabel;
class OptionButton;
class PreviewPanel;

// The program's only window: its controls as designed, the current card, the font choice and
// the printer. Each event runs one command of the core.
class Form1 final : public QMainWindow, public card::Window {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // card::Window
  const std::vector<std::u32string>& listEntries() const override;
  void replaceEntries(std::vector<std::u32string> entries) override;
  long long selectedIndex() const override;
  void selectEntry(std::size_t index) override;
  std::u32string currentText() const override;
  void setCurrentText(std::u32string_view text) override;
  std::u32string message() const override;
  void setMessage(std::u32string_view text) override;
  bool option(card::Option option) const override;
  void setOption(card::Option option, bool selected) override;
  std::u32string text(card::TextBox box) const override;
  void setText(card::TextBox box, std::u32string_view text) override;
  bool saveButtonVisible() const override;
  void setSaveButtonVisible(bool visible) override;
  layout::FontChoice fontChoice() const override;
  address::CurrentCard& card() override { return card_; }
  layout::DrawingSurface& preview() override;
  layout::DrawingSurface& printer() override;
  layout::GlyphCheck* glyphCheck() override { return &glyphCheck_; }
  std::u32string printerProblem() override;
  card::JobReport jobReport() override;

  // Loads an address file by name, as the open dialog, a drop or the recent files do. A file
  // larger than kBackgroundLoadBytes loads on a worker thread: the window keeps its list and
  // stays responsive, shows the first card as soon as it is decoded and offers a progress
  // dialog with a cancel button; the new list replaces the old one in one step when complete.
  void openFile(const QString& path);
  // True while an address file loads in the background.
  bool loading() const;
  // Files up to this size load at once: a fraction of a second.
  static constexpr qint64 kBackgroundLoadBytes = qint64{8} << 20;
  // The address files opened last, newest first, as the File menu lists them.
  QStringList recentFiles() const;
  // Where the print jobs go, as the print setup leaves it.
  print::PrintDestination& destination() { return destination_; }

 protected:
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenu();
  void wireEvents();
  void chooseFont();
  void chooseAddressFile();
  void saveAddressListAs();
  // After a file was opened: remembers it and shows what an import could not hold.
  void fileOpened(const QString& path, const card::OpenedFile& opened);
  void fillRecentFiles();
  void setUpPrinter();
  // Names the next print job after the address file and the addressees it prints.
  void nameJob(std::size_t first, std::size_t last);
  // True when the PDF chosen in the print setup is the address file or the settings file.
  bool pdfIsAnInputFile() const;
  void refresh();
  // Chooses the system's default queue and its postcard when nothing has been chosen yet.
  void chooseDefaultDestination();
  // Follows a job CUPS took, off the GUI thread, and says in the message label when it is held,
  // stopped, cancelled or aborted.
  void followJob(const QString& queue, int jobId);
  // Runs a command that uses the list, or while a file loads says to wait.
  template <typename Command>
  void whenLoaded(Command command);
  void loadInBackground(const QString& path);
  void finishLoad(const std::string& path, address::AddressFile file);
  // Shows the save button when the change is one that counts.
  void noteSettingsChange(const card::SettingsChange& change);
  OptionButton* optionButton(card::Option option) const;
  QLineEdit* textBox(card::TextBox box) const;

  address::CurrentCard card_;
  // The font dialog's size and bold flag: the size and weight of the vertical text.
  float fontSize_ = 12.0F;
  bool fontBold_ = false;
  bool settingsLoaded_ = false;
  // The user has edited the list box's text since an entry was selected: no entry is selected.
  bool edited_ = false;

  print::PrintDestination destination_;
  // The address files opened, which no PDF may be written over; the last is the one shown.
  QStringList openedFiles_;
  std::unique_ptr<print::PrinterSurface> printerSurface_;
  paint::FontGlyphCheck glyphCheck_;
  std::vector<QThread*> followers_;
  std::atomic<bool> closing_{false};
  AddressListModel* model_ = nullptr;
  AddressLoader* loader_ = nullptr;
  QProgressDialog* loadProgress_ = nullptr;
  // The preview shows the first card of a file still loading, not the window's card.
  bool previewAhead_ = false;

  // The controls, named by their role; their object names are those of the design.
  PreviewPanel* preview_ = nullptr;           // Picture1
  CommandButton* printOneButton_ = nullptr;     // Command1
  CommandButton* nextButton_ = nullptr;         // Command2
  CommandButton* printRangeButton_ = nullptr;   // Command3
  CommandButton* fontButton_ = nullptr;         // Command4
  CommandButton* saveButton_ = nullptr;         // Command5
  QLineEdit* typefaceBox_ = nullptr;          // Text1
  QLineEdit* rightBox_ = nullptr;             // Text2
  QLineEdit* downBox_ = nullptr;              // Text3
  QLineEdit* rangeStartBox_ = nullptr;        // Text4
  QLineEdit* rangeEndBox_ = nullptr;          // Text5
  MessageLabel* messageLabel_ = nullptr;      // Label4
  QGroupBox* senderFrame_ = nullptr;          // Frame1
  OptionButton* senderOnButton_ = nullptr;    // Option1
  OptionButton* senderOffButton_ = nullptr;   // Option2
  QGroupBox* conversionFrame_ = nullptr;      // Frame2
  OptionButton* convertOnButton_ = nullptr;   // Option3
  OptionButton* convertOffButton_ = nullptr;  // Option4
  QComboBox* addressList_ = nullptr;          // Combo1
  QMenu* recentMenu_ = nullptr;
};

}  // namespace pomeki::ui
