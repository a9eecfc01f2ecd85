/*
 * Reads the settings file into the typeface box, the two adjustment boxes and the option buttons
 * at start, and writes them back when saved. A missing file keeps the design values, and an
 * unreadable one leaves a message. A save writes nothing unless the values form settings text,
 * that text encodes in CP932, and it fits the limit a read accepts. Only after the file is
 * replaced does the save button hide.
 */
#include <new>
#include <optional>

#include "files/file_reading.h"
#include "files/pending_file.h"
#include "session/commands.h"
#include "session/messages.h"
#include "settings/settings_file.h"
#include "text/cp932.h"

namespace pomeki::card {

namespace {

void readSettingsInto(Window& window, const std::string& path) {
  const files::FileRead file = files::readWholeFile(path, settings::kSettingsFileLimit);
  if (file.error == files::FileError::NotFound) return;  // the first start: the design values
  if (file.error != files::FileError::None) {
    window.setMessage(messages::cannotOpen(path, file.error, settings::kSettingsFileLimit));
    return;
  }
  const settings::StoredSettings stored = settings::readSettings(file.bytes);
  // Unparsable content leaves every control as it was; options follow kOptionsInFileOrder for as
  // many as were stored.
  if (!stored.texts) return;
  window.setText(TextBox::Typeface, (*stored.texts)[0]);
  window.setText(TextBox::Right, (*stored.texts)[1]);
  window.setText(TextBox::Down, (*stored.texts)[2]);
  for (std::size_t i = 0; i < stored.options.size(); ++i) {
    window.setOption(kOptionsInFileOrder[i], stored.options[i]);
  }
}

}  // namespace

void loadSettings(Window& window, const std::string& path) {
  // Only running out of memory is caught here; any other exception reaches the caller.
  try {
    readSettingsInto(window, path);
  } catch (const std::bad_alloc&) {
    // The program starts with the values it has.
    window.setMessage(messages::cannotOpen(path, files::FileError::NoMemory));
  }
}

void saveSettings(Window& window, const std::string& path) {
  settings::Settings values;
  values.typeface = window.text(TextBox::Typeface);
  values.right = window.text(TextBox::Right);
  values.down = window.text(TextBox::Down);
  // The same four options in the same order that readSettingsInto sets them.
  for (std::size_t i = 0; i < 4; ++i) values.options[i] = window.option(kOptionsInFileOrder[i]);

  // Nothing is written unless every value reads back as it stands; the save button then stays.
  std::u32string refused;
  const std::optional<std::u32string> content = settings::settingsText(values, &refused);
  if (!content) {
    window.setMessage(U"改行や \" を含む値は保存できません: " + refused.substr(0, 20));
    return;
  }
  const std::optional<std::string> bytes = text::encodeCp932(*content);
  if (!bytes) {
    // Each character is tried alone to name the first one CP932 cannot hold.
    for (char32_t c : *content) {
      if (!text::encodeCp932(std::u32string_view(&c, 1))) {
        window.setMessage(U"保存できない文字があります: " + std::u32string(1, c));
        break;
      }
    }
    return;
  }
  // kSettingsFileLimit is the limit readSettingsInto reads with, so a larger file could never
  // load.
  if (bytes->size() > settings::kSettingsFileLimit) {
    // It could not be read back.
    window.setMessage(messages::cannotSave(files::FileError::TooLarge));
    return;
  }
  const files::FileError error = files::replaceFile(path, *bytes);
  if (error != files::FileError::None) {
    window.setMessage(messages::cannotSave(error));
    return;
  }
  // Every earlier return leaves the save button shown, so the user can try again.
  window.setSaveButtonVisible(false);
  window.setMessage(messages::saved(path));
}

}  // namespace pomeki::card
