/*
 * Connects the card window to address list files. Opening a file replaces the window's entries and
 * shows the first addressee, saving writes every entry back, and stepping moves to the next entry.
 * Each action reports problems through the window's message and, when it fails, leaves the entries
 * and the selection as they were. The code treats entry 1 as the sender line and starts addressees
 * at index 2.
 */
#include "address/address_file.h"
#include "card/commands.h"
#include "card/messages.h"
#include "text/unicode.h"

namespace pomeki::card {

OpenedFile openAddressFile(Window& window, const std::string& path) {
  OpenedFile opened;
  if (path.empty()) return opened;
  // A converted address book keeps the sender line of the list open before.
  const std::u32string sender = window.entryCount() > 1 ? window.entryText(1) : std::u32string();
  address::AddressFile file = address::readAddressFile(path, sender);
  if (file.error != text::FileError::None) {
    // The list, the card and the preview stay as they were.
    window.setMessage(messages::cannotOpen(path, file.error));
    return opened;
  }
  opened.opened = true;
  opened.encoding = file.encoding;
  opened.kind = file.kind;

  // Counted before the move, because file.entries is left moved-from afterwards.
  const std::size_t count = file.entries.size();
  window.replaceEntries(std::move(file.entries));
  // Index 2 is the first addressee; with two lines or fewer nothing new is selected, and a note
  // below says so.
  if (count > 2) window.selectEntry(2);
  kosin(window);
  window.setText(TextBox::RangeEnd, text::fromUtf8(std::to_string(address::addresseeCount(count))));

  std::u32string notes = messages::readAs(file.encoding);
  if (file.kind != addressbook::BookKind::AddressList) {
    notes = messages::joined(notes, messages::imported(file.kind, file.report));
  }
  if (count <= 2) notes = messages::joined(notes, U"宛名の行がありません（3行目から宛名です）");
  if (!file.linesWithInvalidBytes.empty()) {
    notes = messages::joined(notes, messages::numberList(file.linesWithInvalidBytes) +
                                        U" 行目に読めない文字（�）があります");
  }
  // Appended to whatever message is already shown rather than replacing it.
  if (!notes.empty()) window.setMessage(messages::joined(window.message(), notes));
  opened.report = std::move(file.report);
  return opened;
}

bool saveAddressList(Window& window, const std::string& path) {
  std::vector<std::u32string> entries;
  entries.reserve(window.entryCount());
  for (std::size_t i = 0; i < window.entryCount(); ++i) entries.push_back(window.entryText(i));
  const address::SaveResult result = address::writeAddressFile(path, entries);
  // Unencodable characters are reported before any write error, showing at most the first 20 of
  // them.
  if (!result.unencodable.empty()) {
    window.setMessage(U"保存できない文字があります: " + result.unencodable.substr(0, 20));
    return false;
  }
  if (result.error != text::FileError::None) {
    window.setMessage(messages::cannotSaveList(path, result.error));
    return false;
  }
  return true;
}

void showNext(Window& window) {
  const std::size_t count = window.entryCount();
  const long long target = address::nextEntryIndex(window.selectedIndex(), count);
  // A negative or past-the-end index from nextEntryIndex, or an empty current text, means there is
  // nothing to step to.
  if (window.currentText().empty() || target < 0 || static_cast<std::size_t>(target) >= count) {
    window.setMessage(kLoadDataFirst);
    return;
  }
  window.selectEntry(static_cast<std::size_t>(target));
  kosin(window);
}

}  // namespace pomeki::card
