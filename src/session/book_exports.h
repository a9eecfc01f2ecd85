#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "files/saved_file.h"
#include "list/addressee.h"

namespace pomeki::card {

// The formats an address file is written in by "書き出し", "名前を付けて保存" and the
// conversions of pomeki-print.
enum class ExportFormat {
  OwnBook,    // this program's address book, with the previous file as its backup
  DesignKit,  // the card-design application's CSV (addressbook::designKitCsv)
  VCard,      // vCard 4.0 (addressbook::vCards)
  List,       // the five-field list, CP932
};

// What a conversion writes: the open book, or, when none is open, the five-field list's entries
// (as the list box numbers them), made into a book where the format is one.
struct ExportSource {
  const address::AddressBook* book = nullptr;
  const std::vector<address::ListEntry>* entries = nullptr;
};

// How a conversion ended.
struct Exported {
  bool written = false;
  // The book's save was declined by the user (a changed file, a backup that cannot be made).
  bool declined = false;
  // Nothing was written because the content does not fit the format (characters CP932 lacks),
  // rather than because the file could not be written.
  bool unfit = false;
  files::FileError error = files::FileError::None;
  // What was written and where, or why nothing was.
  std::u32string said;
  // What the format could not hold, a line each ("001 山田　太郎：…"), when written.
  std::vector<std::u32string> notHeld;
  files::FileStamp stamp;  // of a book as written, for the next save
};

// Writes the source at `path` in `format`, each file through the one atomic writer. A book is
// saved through saveBookAsking: `ask` decides about a file changed on disk since `opened` (null:
// not compared) and about a backup that cannot be made; the other formats replace the file
// without a backup and ask nothing.
Exported exportAddresses(const ExportSource& source, ExportFormat format, const std::string& path,
                         const std::function<bool(std::u32string_view)>& ask,
                         const files::FileStamp* opened = nullptr);

// The lines of what a conversion could not hold that the message label shows.
inline constexpr std::size_t kNotesInLabel = 5;

// What the label or standard error says of a conversion: `said`, then at most `shown` lines of
// what could not be held and how many more there are.
std::u32string exportMessage(const Exported& exported, std::size_t shown);

// How putting a book's backup back ended.
struct Restored {
  files::SaveOutcome outcome;
  std::u32string said;  // that it was put back, or why not
};

// Puts the backup of the file at `path` back in its place, the file becoming the backup, so that
// the restore can itself be undone (files::restoreBackup). A file changed on disk since `opened`
// (null: not compared) is left alone.
Restored restoreFromBackup(const std::string& path, const files::FileStamp* opened);

// Whether the file at `path` has a backup beside it to restore.
bool hasBackup(const std::string& path);

// The question asked before a restore, naming both versions by their modification times.
std::u32string restoreQuestion(const std::string& path);

}  // namespace pomeki::card
