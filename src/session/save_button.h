#pragma once

#include <string_view>

#include "session/window.h"

namespace pomeki::card {

// A change to a control whose value the settings file keeps.
struct SettingsChange {
  enum class Kind {
    TextSet,         // a text box's text changed: typed, chosen in the font dialog or loaded
    KeyTyped,        // a key was pressed in a text box, or an input method committed text
    OptionSelected,  // an option button became selected: clicked or loaded
    OptionCleared,   // an option button was cleared
  };
  Kind kind;
  TextBox box = TextBox::Typeface;  // TextSet and KeyTyped
  std::u32string_view typed{};      // KeyTyped: the text the key puts into the box
};

// Whether the change shows the save button. It shows for a new typeface, for an option button
// becoming selected, and for a key that puts a character into an adjustment box (Backspace
// included); not for the adjustments being loaded, an option button being cleared, or keys that
// put nothing into the box (Tab, Shift, arrows, Enter).
bool showsSaveButton(const SettingsChange& change);

}  // namespace pomeki::card
