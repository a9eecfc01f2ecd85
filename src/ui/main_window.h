#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <memory>

#include "address/address_entry.h"
#include "card/save_button.h"
#include "card/window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pomeki::ui {

class AddressListModel;
class MessageLabel;
class OptionButton;
class PreviewPanel;
class PrinterSurface;

// The program's only window: its controls as designed, the current card, the font choice and
// the printer. Each event runs one command of the core.
class Form1 final : public QMainWindow, public card::Window {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // card::Window
  std::size_t entryCount() const override;
  std::u32string entryText(std::size_t index) const override;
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
  std::u32string printerProblem() override;

  // Loads an address file by name, as the open dialog does after a choice.
  void openFile(const QString& path);
  // The printer the print jobs use, as the print setup leaves it.
  QPrinter& qprinter() { return qprinter_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenu();
  void wireEvents();
  void chooseFont();
  void chooseAddressFile();
  void setUpPrinter();
  // Names the next print job after the address file and the addressees it prints.
  void nameJob(std::size_t first, std::size_t last);
  // True when the PDF chosen in the print setup is the address file or the settings file.
  bool pdfIsAnInputFile() const;
  void refresh();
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

  QPrinter qprinter_;
  // The address files opened, which no PDF may be written over; the last is the one shown.
  QStringList openedFiles_;
  std::unique_ptr<PrinterSurface> printerSurface_;
  AddressListModel* model_ = nullptr;

  // The controls, named by their role; their object names are those of the design.
  PreviewPanel* preview_ = nullptr;           // Picture1
  QPushButton* printOneButton_ = nullptr;     // Command1
  QPushButton* nextButton_ = nullptr;         // Command2
  QPushButton* printRangeButton_ = nullptr;   // Command3
  QPushButton* fontButton_ = nullptr;         // Command4
  QPushButton* saveButton_ = nullptr;         // Command5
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
};

}  // namespace pomeki::ui
