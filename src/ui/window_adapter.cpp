// Form1 as the core sees it: card::Window, read and set through the controls.
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

#include "paint/qt_text.h"
#include "ui/address_list_model.h"
#include "ui/command_button.h"
#include "ui/main_window.h"
#include "ui/message_label.h"
#include "ui/option_button.h"
#include "ui/preview_panel.h"

namespace pomeki::ui {

card::OptionStates Form1::optionStates() const {
  // Value-initialised, so any option not visited by the loop reads as false.
  card::OptionStates states{};
  for (card::Option option : card::kOptionsInFileOrder) {
    states[static_cast<std::size_t>(option)] = optionButton(option)->isChecked();
  }
  return states;
}

const std::vector<address::ListEntry>& Form1::listEntries() const {
  return controls_.addressModel->entries();
}

void Form1::replaceEntries(std::vector<address::ListEntry> entries) {
  controls_.addressModel->replace(std::move(entries));
  // Index -1 clears the selection, and the empty edit text leaves no card text from the previous
  // list.
  controls_.addressList->setCurrentIndex(-1);
  controls_.addressList->setEditText(QString());
  edited_ = false;
}

long long Form1::selectedIndex() const {
  // While the text was set through setCurrentText rather than by choosing an entry, the shown text
  // belongs to no entry, so -1 is reported even though the combo keeps a current index.
  return edited_ ? -1 : controls_.addressList->currentIndex();
}

void Form1::selectEntry(std::size_t index) {
  controls_.addressList->setCurrentIndex(static_cast<int>(index));
  // A long entry shows its beginning, its number and name, not its end.
  controls_.addressList->lineEdit()->setCursorPosition(0);
  edited_ = false;
}

std::u32string Form1::currentText() const {
  return paint::fromQString(controls_.addressList->currentText());
}

void Form1::setCurrentText(std::u32string_view text) {
  controls_.addressList->setEditText(paint::toQString(text));
  // From here selectedIndex reports -1 until selectEntry or replaceEntries clears the flag.
  edited_ = true;
}

std::u32string Form1::message() const { return paint::fromQString(controls_.messageLabel->text()); }

void Form1::setMessage(std::u32string_view text) {
  controls_.messageLabel->showMessage(paint::toQString(text));
}

bool Form1::option(card::Option option) const { return optionButton(option)->isChecked(); }

void Form1::setOption(card::Option option, bool selected) {
  optionButton(option)->setChecked(selected);
}

std::u32string Form1::text(card::TextBox box) const {
  return paint::fromQString(textBox(box)->text());
}

void Form1::setText(card::TextBox box, std::u32string_view text) {
  textBox(box)->setText(paint::toQString(text));
}

// isHidden, not isVisible: the button counts as shown by its own flag, even while the window is
// not yet on screen.
bool Form1::saveButtonVisible() const { return !controls_.saveButton->isHidden(); }

void Form1::setSaveButtonVisible(bool visible) { controls_.saveButton->setVisible(visible); }

layout::FontChoice Form1::fontChoice() const {
  // The typeface comes from its text box; size and boldness come from members that no box shows.
  return {text(card::TextBox::Typeface), fontSize_, fontBold_};
}

// The user's choice of the menu's 「ゼロを〇（漢数字）で書く」, kept between runs.
layout::Zero Form1::zero() const {
  // A missing setting reads as false, so until the menu item is chosen zero is drawn as a circle.
  return QSettings().value(kKanjiZeroKey, false).toBool() ? layout::Zero::Kanji
                                                          : layout::Zero::Circle;
}

layout::DrawingSurface& Form1::preview() { return *controls_.preview; }

OptionButton* Form1::optionButton(card::Option option) const {
  switch (option) {
    case card::Option::SenderOn:
      return controls_.senderOnButton;
    case card::Option::SenderOff:
      return controls_.senderOffButton;
    case card::Option::ConvertOn:
      return controls_.convertOnButton;
    case card::Option::ConvertOff:
      return controls_.convertOffButton;
  }
  // Reached only for a value outside the enum; it falls back to the first button rather than
  // returning null.
  return controls_.senderOnButton;
}

QLineEdit* Form1::textBox(card::TextBox box) const {
  switch (box) {
    case card::TextBox::Typeface:
      return controls_.typefaceBox;
    case card::TextBox::Right:
      return controls_.rightBox;
    case card::TextBox::Down:
      return controls_.downBox;
    case card::TextBox::RangeStart:
      return controls_.rangeStartBox;
    case card::TextBox::RangeEnd:
      return controls_.rangeEndBox;
  }
  // The same fallback for a value outside the enum: the typeface box.
  return controls_.typefaceBox;
}

}  // namespace pomeki::ui
