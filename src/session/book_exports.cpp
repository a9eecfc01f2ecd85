/*
 * Writes an address source in one of the export formats, builds the message for the outcome, and
 * backs the backup-restore commands. exportAddresses sends a five-field list straight to
 * writeList; for the other formats it takes a book, the open one or one made from the list's
 * entries, and either saves it through saveBookAsking or writes CSV or vCard bytes through
 * files::replaceFile. Each path fills an Exported whose said text and notHeld lines exportMessage
 * joins for display; notHeld is filled only when a file was written.
 */
#include "session/book_exports.h"

#include "files/pending_file.h"
#include "formats/address_file.h"
#include "formats/book_convert.h"
#include "formats/book_kind.h"
#include "formats/design_kit/design_kit.h"
#include "formats/vcard/vcard.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/unicode.h"

namespace pomeki::card {

namespace {

// The senders of a book, which the other programs' books have no place for.
void noteSenders(const address::AddressBook& book, std::vector<std::u32string>& notes) {
  std::size_t senders = 0;
  // Each sender counts once, and a single note gives the total; a book without senders adds none.
  for (const address::BookEntry& entry : book.entries) senders += entry.isSender() ? 1 : 0;
  if (senders > 0) {
    notes.push_back(U"差出人（" + text::fromUtf8(std::to_string(senders)) +
                    U" 件）は書き出していません");
  }
}

Exported writeBytes(const std::string& path, std::string_view bytes, std::u32string_view format) {
  Exported out;
  // written follows the writer's error alone, and said names the file and format, or the error.
  out.error = files::replaceFile(path, bytes);
  out.written = out.error == files::FileError::None;
  out.said =
      out.written ? messages::exported(path, format) : messages::cannotWrite(path, out.error);
  return out;
}

Exported writeList(const ExportSource& source, const std::string& path) {
  std::vector<std::u32string> notes;
  std::vector<address::ListEntry> built;
  // The book's notes are gathered even when the list's own lines are the ones written below.
  if (source.book != nullptr) {
    // What the five fields cannot hold of each addressee, as the list of the book has it.
    address::BookList list =
        address::fiveFieldList(*source.book, {}, addressbook::ListNotes::FiveFields);
    for (const addressbook::ImportNote& note : list.report.notes) {
      notes.push_back(messages::importReportLine(note));
    }
    built = std::move(list.entries);
  }
  // The list's own lines where there are some: they keep the sender line shown.
  const std::vector<address::ListEntry>& lines =
      source.entries != nullptr && !source.entries->empty() ? *source.entries : built;
  const address::SaveResult result = address::writeAddressFile(path, lines);
  Exported out;
  out.error = result.error;
  // Characters CP932 lacks are checked before the write error: the result is unfit and not
  // written, with the error still copied, and the label lists those characters.
  if (!result.unencodable.empty()) {
    out.unfit = true;
    out.said = messages::unencodable(result.unencodable);
    return out;
  }
  if (result.error != files::FileError::None) {
    out.said = messages::cannotSaveList(path, result.error);
    return out;
  }
  out.written = true;
  out.said = messages::saved(path);
  // The book's notes reach the result only when the list was written.
  out.notHeld = std::move(notes);
  return out;
}

Exported saveAsBook(const address::AddressBook& book, const std::string& path,
                    const std::function<bool(std::u32string_view)>& ask,
                    const files::FileStamp* opened, const std::vector<std::size_t>& unsplit) {
  Exported out;
  // A declined or failed save returns without a stamp; only a written book carries one for its
  // next save.
  const AskedSave save = saveBookAsking(ask, path, book, opened);
  if (save.declined) {
    out.declined = true;
    out.said = save.refusal;
    return out;
  }
  if (!save.outcome.ok()) {
    out.error = save.outcome.error;
    out.said = messages::cannotSaveList(path, save.outcome.error);
    return out;
  }
  out.written = true;
  out.stamp = save.outcome.stamp;
  out.said = messages::saved(path);
  // Entries that bookFromList kept whole are named by their line in the list, through lineOfEntry.
  if (!unsplit.empty()) {
    std::vector<std::size_t> lines;
    for (const std::size_t entry : unsplit) lines.push_back(address::lineOfEntry(entry));
    out.said = messages::joined(out.said, messages::keptWhole(lines));
  }
  return out;
}

}  // namespace

Exported exportAddresses(const ExportSource& source, ExportFormat format, const std::string& path,
                         const std::function<bool(std::u32string_view)>& ask,
                         const files::FileStamp* opened) {
  if (format == ExportFormat::List) return writeList(source, path);
  // A five-field list becomes a book first.
  std::vector<std::size_t> unsplit;
  address::AddressBook fromList;
  if (source.book == nullptr && source.entries != nullptr) {
    fromList = address::bookFromList(*source.entries, unsplit);
  }
  const address::AddressBook& book = source.book != nullptr ? *source.book : fromList;
  switch (format) {
    case ExportFormat::OwnBook:
      return saveAsBook(book, path, ask, opened, unsplit);
    case ExportFormat::DesignKit: {
      std::vector<std::u32string> notes;
      // The design-kit notes come from the CSV writer first, then the sender count; vCard has only
      // the sender note.
      const std::string bytes = addressbook::designKitCsv(book, notes);
      noteSenders(book, notes);
      Exported out =
          writeBytes(path, bytes, addressbook::bookName(addressbook::BookKind::DesignKit));
      if (out.written) out.notHeld = std::move(notes);
      return out;
    }
    case ExportFormat::VCard: {
      std::vector<std::u32string> notes;
      noteSenders(book, notes);
      Exported out = writeBytes(path, addressbook::vCards(book), U"vCard 4.0 ");
      if (out.written) out.notHeld = std::move(notes);
      return out;
    }
    case ExportFormat::List:
      break;
  }
  return {};
}

std::u32string exportMessage(const Exported& exported, std::size_t shown) {
  if (exported.notHeld.empty()) return exported.said;
  return messages::joined(exported.said,
                          U"書き出せなかったもの:\n" + messages::notHeld(exported.notHeld, shown));
}

Restored restoreFromBackup(const std::string& path, const files::FileStamp* opened) {
  Restored out;
  // The backup's time, read before it becomes the file.
  const files::FileStamp backup = files::stampOf(files::backupPath(path));
  out.outcome = files::restoreBackup(path, opened);
  out.said = out.outcome.ok() ? messages::restored(path, backup.modified)
                              : messages::notRestored(path, out.outcome);
  return out;
}

bool hasBackup(const std::string& path) {
  // An empty path has no backup, and the disk is not consulted.
  return !path.empty() && files::stampOf(files::backupPath(path)).exists;
}

std::u32string restoreQuestion(const std::string& path) {
  // Both times are read when the question is built, so it describes the two files as they stand at
  // that moment.
  return messages::restoreQuestion(path, files::stampOf(path).modified,
                                   files::stampOf(files::backupPath(path)).modified);
}

}  // namespace pomeki::card
