#include "address/address_file.h"
#include "card/commands.h"
#include "card/messages.h"
#include "text/unicode.h"

namespace pomeki::card {

void openAddressFile(Window& window, const std::string& path) {
  if (path.empty()) return;
  address::AddressFile file = address::readAddressFile(path);
  if (file.error != text::FileError::None) {
    // The list, the card and the preview stay as they were.
    window.setMessage(messages::cannotOpen(path, file.error));
    return;
  }

  const std::size_t count = file.entries.size();
  window.replaceEntries(std::move(file.entries));
  if (count > 2) window.selectEntry(2);
  kosin(window);
  window.setText(TextBox::RangeEnd, text::fromUtf8(std::to_string(address::addresseeCount(count))));

  std::u32string notes;
  if (count <= 2) notes = U"宛名の行がありません（3行目から宛名です）";
  if (!file.linesWithInvalidBytes.empty()) {
    notes = messages::joined(notes, messages::numberList(file.linesWithInvalidBytes) +
                                        U" 行目に読めない文字（�）があります");
  }
  if (!notes.empty()) window.setMessage(messages::joined(window.message(), notes));
}

void showNext(Window& window) {
  const std::size_t count = window.entryCount();
  const long long target = address::nextEntryIndex(window.selectedIndex(), count);
  if (window.currentText().empty() || target < 0 || static_cast<std::size_t>(target) >= count) {
    window.setMessage(kLoadDataFirst);
    return;
  }
  window.selectEntry(static_cast<std::size_t>(target));
  kosin(window);
}

}  // namespace pomeki::card
