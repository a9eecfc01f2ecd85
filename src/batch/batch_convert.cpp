#include "batch/batch_convert.h"

#include <cstdio>
#include <limits>
#include <new>

#include "files/file_paths.h"
#include "formats/address_file.h"
#include "session/book_exports.h"
#include "session/commands.h"
#include "session/messages.h"
#include "text/unicode.h"

namespace pomeki::batch {

namespace {

// Writes a line of the report whole.
void say(const std::u32string& line) {
  const std::string whole = text::toUtf8(line) + "\n";
  std::fwrite(whole.data(), 1, whole.size(), stderr);
}

card::ExportFormat formatOf(Conversion conversion) {
  switch (conversion) {
    case Conversion::DesignKit:
      return card::ExportFormat::DesignKit;
    case Conversion::VCard:
      return card::ExportFormat::VCard;
    case Conversion::List:
      return card::ExportFormat::List;
    default:
      return card::ExportFormat::OwnBook;
  }
}

int restore(const std::string& path) {
  const card::Restored restored = card::restoreFromBackup(path, nullptr);
  say(restored.said);
  const files::SaveOutcome& outcome = restored.outcome;
  if (outcome.ok()) return kAllPrinted;
  // No backup, or none this program would use: the input is at fault; else the writing.
  if (outcome.error == files::FileError::NotFound ||
      outcome.backupError != files::FileError::None) {
    return kBadInput;
  }
  return kOutputFailed;
}

int convert(const Options& options) {
  const std::string& path = options.addressFile;
  if (options.conversion == Conversion::RestoreBackup) return restore(path);
  if (files::isOneOf(options.convertTo, {path})) {
    say(U"「" + text::fromUtf8Escaped(options.convertTo) +
        U"」は入力のファイルです。上書きしません / the output is an input file: not written");
    return kBadInput;
  }
  address::AddressFile file = card::loadAddressFile(path, {});
  if (file.error != files::FileError::None) {
    say(file.problem.empty()
            ? card::messages::cannotOpen(path, file.error, address::kAddressFileLimit)
            : card::messages::cannotOpenBook(path, file.problem));
    return kBadInput;
  }
  // What reading another program's book could not place in a book. (The report of this
  // program's own book, like a print's, tells what five fields cannot hold: the conversion to
  // the list names that itself.) No sender line is written to any format but the list's.
  if (file.kind != addressbook::BookKind::AddressList &&
      file.kind != addressbook::BookKind::OwnBook) {
    addressbook::ImportReport report = file.report;
    report.senderEmpty = false;
    say(card::messages::imported(file.kind, report));
    for (const addressbook::ImportNote& note : report.notes) {
      say(card::messages::importReportLine(note));
    }
  }
  const card::ExportSource source{file.book.get(), &file.entries};
  // No one to ask: a backup that cannot be made keeps the book from being saved.
  const card::Exported exported =
      card::exportAddresses(source, formatOf(options.conversion), options.convertTo,
                            [](std::u32string_view) { return false; });
  say(card::exportMessage(exported, std::numeric_limits<std::size_t>::max()));
  return exported.written ? kAllPrinted : kOutputFailed;
}

}  // namespace

int convertAddressFile(const Options& options) {
  try {
    return convert(options);
  } catch (const std::bad_alloc&) {
    say(U"メモリが足りないため中止しました / out of memory: nothing written");
    return kBadInput;
  }
}

}  // namespace pomeki::batch
