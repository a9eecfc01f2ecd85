#include "session/save_button.h"

namespace pomeki::card {

namespace {

// True when the key's text changes what the box holds: a character, or Backspace deleting one.
bool putsACharacter(std::u32string_view typed) {
  for (char32_t c : typed) {
    if (c == U'\b' || c == 0x7F) return true;  // Backspace, Delete
    if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) return true;
  }
  return false;
}

}  // namespace

bool showsSaveButton(const SettingsChange& change) {
  switch (change.kind) {
    case SettingsChange::Kind::TextSet:
      return change.box == TextBox::Typeface;
    case SettingsChange::Kind::KeyTyped:
      return (change.box == TextBox::Right || change.box == TextBox::Down) &&
             putsACharacter(change.typed);
    case SettingsChange::Kind::OptionSelected:
      return true;
    case SettingsChange::Kind::OptionCleared:
      return false;
  }
  return false;
}

}  // namespace pomeki::card
