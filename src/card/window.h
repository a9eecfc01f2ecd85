#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "address/address_entry.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"

namespace pomeki::card {

// The controls of the main window as the commands see them. Every value is read at the moment
// a command needs it; nothing is kept between commands.
class Window {
 public:
  virtual ~Window() = default;

  // The list box: its entries, the selected index (-1 for none) and the editable current text.
  virtual std::size_t entryCount() const = 0;
  virtual std::u32string entryText(std::size_t index) const = 0;
  virtual void replaceEntries(std::vector<std::u32string> entries) = 0;
  virtual long long selectedIndex() const = 0;
  // Selects an existing entry and puts its text in the text field, without a refresh.
  virtual void selectEntry(std::size_t index) = 0;
  virtual std::u32string currentText() const = 0;
  virtual void setCurrentText(std::u32string_view text) = 0;

  // The red message label.
  virtual std::u32string message() const = 0;
  virtual void setMessage(std::u32string_view text) = 0;

  // Option1 to Option4 (sender on/off, conversion on/off). Selecting a button clears its
  // partner; clearing one leaves its partner as it is.
  virtual bool option(int number) const = 0;
  virtual void setOption(int number, bool selected) = 0;

  // Text1 (typeface) to Text5 (range end).
  virtual std::u32string text(int number) const = 0;
  virtual void setText(int number, std::u32string_view text) = 0;

  virtual bool saveButtonVisible() const = 0;
  virtual void setSaveButtonVisible(bool visible) = 0;

  // Typeface (the text of Text1), size and bold flag of the vertical text.
  virtual layout::FontChoice fontChoice() const = 0;

  // The card the layouts draw: written only by a refresh.
  virtual address::CurrentCard& card() = 0;

  virtual layout::DrawingSurface& preview() = 0;
  virtual layout::DrawingSurface& printer() = 0;
  // Why the printer cannot take a job now, or empty when it can. Asked before a job starts
  // and again after it ended, for a job the printer refused.
  virtual std::u32string printerProblem() = 0;
};

// The option buttons and text boxes by number.
inline constexpr int kSenderOn = 1;
inline constexpr int kSenderOff = 2;
inline constexpr int kConvertOn = 3;
inline constexpr int kConvertOff = 4;
inline constexpr int kTypefaceBox = 1;
inline constexpr int kRightBox = 2;
inline constexpr int kDownBox = 3;
inline constexpr int kRangeStartBox = 4;
inline constexpr int kRangeEndBox = 5;

}  // namespace pomeki::card
