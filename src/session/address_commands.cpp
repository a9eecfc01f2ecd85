/*
 * Carries the address-file commands between the window and the file layer: loading a file whole or
 * just its first three entries for an early card, putting it in the list box, saving the list or
 * the book, marking printed entries sent, and stepping through entries. Loading is split so that
 * loadAddressFile and firstEntries touch no window and may run elsewhere, while showAddressFile
 * and previewCard then act on the window. Each book save here goes through saveBookAsking, which
 * asks through a callback about a file changed on disk and about a missing backup. The window's
 * OpenBook holds the path and stamp that later saves compare against, and each successful save
 * refreshes them.
 */
#include <algorithm>
#include <new>
#include <stdexcept>

#include "book/book_file.h"
#include "files/file_reading.h"
#include "formats/address_file.h"
#include "formats/book_convert.h"
#include "session/book_exports.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/unicode.h"

namespace pomeki::card {

address::AddressFile loadAddressFile(const std::string& path, std::u32string_view senderEntry,
                                     const address::LoadControl* control) {
  // Only a shortage of memory (bad_alloc, or length_error from a container asked to grow past its
  // maximum size) becomes FileError::NoMemory, so a caller on another thread gets a result it can
  // show; any other exception still propagates.
  try {
    return address::readAddressFile(path, senderEntry, control);
  } catch (const std::bad_alloc&) {
    address::AddressFile failed;
    failed.error = files::FileError::NoMemory;
    return failed;
  } catch (const std::length_error&) {
    address::AddressFile failed;
    failed.error = files::FileError::NoMemory;
    return failed;
  }
}

address::AddressFile firstEntries(const std::string& path) {
  // Far more than three lines of any real address file.
  constexpr std::size_t kStartBytes = 1 << 16;
  try {
    const files::FileRead start = files::readFileStart(path, kStartBytes);
    if (start.error != files::FileError::None) return {};
    std::string_view bytes = start.bytes;
    // When the read filled all 65536 bytes the file may go on, so the view is cut just after the
    // last CR or LF: with the last line break at byte 60000, 60001 bytes are parsed. A start with
    // no line break at all parses as empty and so gives no entries.
    if (bytes.size() == kStartBytes) {
      // The last line may go on past the start: it is left out.
      const std::size_t lineEnd = bytes.find_last_of("\r\n");
      bytes = lineEnd == std::string_view::npos ? std::string_view() : bytes.substr(0, lineEnd + 1);
    }
    address::AddressFile file = address::addressFileFromBytes(bytes);
    // Fewer than three entries, or a parse error, gives an empty result so no early card is drawn;
    // entries past the third are dropped.
    if (file.error != files::FileError::None || file.entries.size() < 3) return {};
    file.entries.resize(3);
    return file;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

OpenedFile openAddressFile(Window& window, const std::string& path) {
  // An empty path returns opened == false without touching the list or the label.
  if (path.empty()) return {};
  // A converted address book keeps the sender line of the list open before.
  const std::u32string sender = window.entryCount() > 1 ? window.entryText(1) : std::u32string();
  return showAddressFile(window, path, loadAddressFile(path, sender));
}

void previewCard(Window& window, const address::AddressFile& first) {
  // A local card, so the window's own card stays as the last refresh left it.
  address::CurrentCard card;
  layout::DrawingSurface& preview = window.preview();
  // Cleared first, so a start without an addressee, or one that makeCard does not make, leaves the
  // preview blank rather than showing the previous card.
  preview.Cls();
  if (first.entries.size() <= address::kFirstAddresseeEntry) return;
  const address::Addressee addressee =
      address::addresseeOf(first.entries[address::kFirstAddresseeEntry], first.book.get(), nullptr);
  if (makeCard(addressee, first.entries[address::kSenderEntry].text,
               window.option(Option::ConvertOn), card, window.zero()) != CardOutcome::Made) {
    return;
  }
  drawPreview(window, card);
}

OpenedFile showAddressFile(Window& window, const std::string& path, address::AddressFile file) {
  OpenedFile opened;
  // Only the label changes on an error, and opened stays false; a book's own problem text, when
  // set, is shown instead of the generic file error.
  if (file.error != files::FileError::None) {
    // The list, the card and the preview stay as they were.
    window.setMessage(file.problem.empty()
                          ? messages::cannotOpen(path, file.error, address::kAddressFileLimit)
                          : messages::cannotOpenBook(path, file.problem));
    return opened;
  }
  opened.opened = true;
  // Another kind of address book is a book of this program's only once saved as one.
  const bool ownBook = file.kind == addressbook::BookKind::OwnBook;
  // Path and stamp are kept only for this program's own book; another kind gets an empty path,
  // which offerSentMarks reads as not yet saved as a book. The fourth field gets the path either
  // way.
  window.setOpenBook(file.book ? std::make_unique<OpenBook>(
                                     OpenBook{ownBook ? path : std::string(), std::move(*file.book),
                                              ownBook ? file.stamp : files::FileStamp{}, path})
                               : nullptr);
  opened.encoding = file.encoding;
  opened.kind = file.kind;

  // Taken before the entries are moved into the list box.
  const std::size_t count = file.entries.size();
  window.replaceEntries(std::move(file.entries));
  // The third entry (index 2, the first addressee) is selected only when there is one. kosin runs
  // before the notes are built, so whatever it leaves in the label comes first and the notes are
  // joined after it.
  if (count > 2) window.selectEntry(2);
  kosin(window);
  window.setText(TextBox::RangeEnd, text::fromUtf8(std::to_string(address::addresseeCount(count))));

  // The notes: the encoding read, an import summary for any kind but a five-field list, a warning
  // when no addressee line exists, and the numbers of lines with undecodable bytes.
  std::u32string notes = messages::readAs(file.encoding);
  if (file.kind != addressbook::BookKind::AddressList) {
    notes = messages::joined(notes, messages::imported(file.kind, file.report));
  }
  if (count <= 2) notes = messages::joined(notes, U"宛名の行がありません（3行目から宛名です）");
  if (!file.linesWithInvalidBytes.empty()) {
    notes = messages::joined(notes, messages::numberList(file.linesWithInvalidBytes) +
                                        U" 行目に読めない文字（�）があります");
  }
  if (!notes.empty()) window.setMessage(messages::joined(window.message(), notes));
  opened.report = std::move(file.report);
  return opened;
}

Exported saveAddressList(Window& window, const std::string& path) {
  const OpenBook* open = window.openBook();
  const ExportSource source{open != nullptr ? &open->book : nullptr, &window.listEntries()};
  // The list format asks nothing, so an empty asker is passed; the label shows at most
  // kNotesInLabel lines of what could not be held.
  const Exported list = exportAddresses(source, ExportFormat::List, path, {});
  window.setMessage(exportMessage(list, kNotesInLabel));
  return list;
}

AskedSave saveBookAsking(const std::function<bool(std::u32string_view)>& ask,
                         const std::string& path, const address::AddressBook& book,
                         const files::FileStamp* opened) {
  AskedSave save;
  save.outcome = address::saveBook(path, book, opened);
  // A yes repeats the save with opened cleared, so the changed file is written over; that null
  // pointer also carries into the backup retry below. A changed file whose backup then fails costs
  // two questions and three saves.
  if (save.outcome.changedOnDisk) {
    if (!ask(messages::changedSinceRead(path))) {
      save.declined = true;
      save.refusal = messages::notSavedChanged(path);
      return save;
    }
    opened = nullptr;
    save.outcome = address::saveBook(path, book, opened);
  }
  // Saved without a backup only after the user agrees; refused holds the failed outcome's backup
  // path and error for both the question and the refusal.
  if (save.outcome.backupError != files::FileError::None) {
    const files::SaveOutcome refused = save.outcome;
    if (!ask(messages::saveWithoutBackupQuestion(refused.backup, refused.backupError))) {
      save.declined = true;
      save.refusal = messages::notSavedNoBackup(refused.backup, refused.backupError);
      return save;
    }
    save.outcome = address::saveBook(path, book, opened, files::Backup::Skip);
  }
  return save;
}

namespace {

std::function<bool(std::u32string_view)> askerOf(Window& window) {
  // The lambda holds the window by reference, so the asker must not outlive it.
  return [&window](std::u32string_view question) { return window.ask(question); };
}

// Saves the book over the file of the open book, asking where the user decides; the label says
// why when nothing was written.
bool saveOverOpenBook(Window& window, OpenBook& open, const address::AddressBook& book) {
  const AskedSave save = saveBookAsking(askerOf(window), open.path, book, &open.stamp);
  if (save.declined) {
    window.setMessage(messages::joined(window.message(), save.refusal));
    return false;
  }
  if (!save.outcome.ok()) {
    window.setMessage(messages::joined(window.message(),
                                       messages::cannotSaveList(open.path, save.outcome.error)));
    return false;
  }
  // The stamp becomes that of the file as written, so the next save compares against it and not
  // against the older reading.
  open.stamp = save.outcome.stamp;
  return true;
}

}  // namespace

void offerSentMarks(Window& window, const OpenBook* printedFrom,
                    const std::vector<std::size_t>& places) {
  OpenBook* open = window.openBook();
  // Nothing happens when no book is open, a different one was opened since the job (the pointers
  // differ), or no place was printed.
  if (open == nullptr || open != printedFrom || places.empty()) return;
  if (open->path.empty()) {
    // Another program's book holds no marks of this program's: they are kept once it is saved
    // as a book.
    window.setMessage(messages::joined(window.message(), messages::markAfterSavingAsBook()));
    return;
  }
  const int year = address::cardYearToday();
  if (!window.ask(messages::markSentQuestion(places.size(), year))) return;
  // Marks go on a copy, and the open book takes it only after the save succeeds, so a declined or
  // failed save leaves book and file unmarked. Places past the book's entries are skipped and not
  // counted: places {3, 99} in a ten-entry book mark one.
  address::AddressBook marked = open->book;
  std::size_t count = 0;
  for (const std::size_t place : places) {
    if (place >= marked.entries.size()) continue;
    marked.setMark(marked.entries[place], year, address::Mark::Sent);
    ++count;
  }
  if (!saveOverOpenBook(window, *open, marked)) return;
  open->book = std::move(marked);
  window.setMessage(
      messages::joined(window.message(), messages::markedSent(count, year, open->path)));
}

bool saveAddressBook(Window& window, const std::string& path) {
  OpenBook* open = window.openBook();
  // Over the book itself only as it was read: a change on disk since is not overwritten unasked.
  const bool itself = open != nullptr && open->path == path;
  // The open book's stamp is passed only when saving over its own path, so a different target is
  // never compared for changes.
  const Exported saved = exportAddresses(
      {open != nullptr ? &open->book : nullptr, &window.listEntries()}, ExportFormat::OwnBook, path,
      askerOf(window), itself ? &open->stamp : nullptr);
  window.setMessage(saved.said);
  if (!saved.written) return false;
  // After a write the open book follows the new file: an imported book, whose path was empty,
  // becomes this program's book at `path`, so later sent marks are saved there.
  if (open != nullptr) {
    // The open book is now the file saved.
    open->path = path;
    open->stamp = saved.stamp;
  }
  return true;
}

void showEditedBook(Window& window) {
  OpenBook* open = window.openBook();
  if (open == nullptr) return;
  address::BookList list = address::fiveFieldList(open->book);
  if (open->book.firstSender() == nullptr && window.entryCount() > address::kSenderEntry &&
      list.entries.size() > address::kSenderEntry) {
    // A book without a sender keeps the sender line it was shown with.
    list.entries[address::kSenderEntry].text = window.entryText(address::kSenderEntry);
  }
  const std::size_t count = list.entries.size();
  // The previous index is clamped to the addressees still there: selection 7 in a list now five
  // entries long selects entry 4, and an index below kFirstAddresseeEntry moves up to it. With no
  // addressee left, nothing is selected here.
  const long long selected = window.selectedIndex();
  window.replaceEntries(std::move(list.entries));
  if (count > address::kFirstAddresseeEntry) {
    const auto last = static_cast<long long>(count) - 1;
    window.selectEntry(static_cast<std::size_t>(
        std::clamp(selected, static_cast<long long>(address::kFirstAddresseeEntry), last)));
  }
  kosin(window);
  window.setText(TextBox::RangeEnd, text::fromUtf8(std::to_string(address::addresseeCount(count))));
}

void showNext(Window& window) {
  const std::size_t count = window.entryCount();
  const long long target = address::nextEntryIndex(window.selectedIndex(), count);
  // An empty current text or a target outside the list means nothing usable is loaded, so the
  // label asks for data instead of moving.
  if (window.currentText().empty() || target < 0 || static_cast<std::size_t>(target) >= count) {
    window.setMessage(kLoadDataFirst);
    return;
  }
  window.selectEntry(static_cast<std::size_t>(target));
  kosin(window);
}

}  // namespace pomeki::card
