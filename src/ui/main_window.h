#pragma once

#include <QMainWindow>
#include <QPrinter>
#include <array>
#include <memory>

#include "address/address_entry.h"
#include "card/window.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pomeki::ui {

class AddressListModel;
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
  bool option(int number) const override;
  void setOption(int number, bool selected) override;
  std::u32string text(int number) const override;
  void setText(int number, std::u32string_view text) override;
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
  void refresh();

  address::CurrentCard card_;
  // The font dialog's size and bold flag: the size and weight of the vertical text.
  float fontSize_ = 12.0F;
  bool fontBold_ = false;
  bool settingsLoaded_ = false;
  // The user has edited the list box's text since an entry was selected: no entry is selected.
  bool edited_ = false;

  QPrinter qprinter_;
  std::unique_ptr<PrinterSurface> printerSurface_;
  AddressListModel* model_ = nullptr;

  PreviewPanel* picture1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* command2_ = nullptr;
  QPushButton* command3_ = nullptr;
  QPushButton* command4_ = nullptr;
  QPushButton* command5_ = nullptr;
  std::array<QLineEdit*, 5> texts_{};
  std::array<QLabel*, 8> labels_{};
  std::array<OptionButton*, 4> options_{};
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QComboBox* combo1_ = nullptr;
};

}  // namespace pomeki::ui
