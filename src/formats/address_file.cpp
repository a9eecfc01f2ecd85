#include "formats/address_file.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <unordered_set>

#include "book/book_file.h"
#include "files/pending_file.h"
#include "formats/book_convert.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/unicode.h"

namespace pomeki::address {

namespace {

// Decodes one line in the file's encoding (UTF-16 already made UTF-8); says whether it had
// invalid bytes.
class LineDecoder final {
 public:
  explicit LineDecoder(text::Encoding encoding) : cp932_(encoding == text::Encoding::Cp932) {}

  bool decodeAppend(std::string_view bytes, std::u32string& out) {
    if (cp932_) return decoder_.decodeAppend(bytes, out);
    return text::appendFromUtf8(bytes, out);
  }

 private:
  bool cp932_;
  text::Cp932Decoder decoder_;
};

// Lines between two calls of the progress callback: often enough for a smooth bar, rarely
// enough to cost nothing. The first call comes once the sender and the first addressee are in.
constexpr std::size_t kLinesPerReport = 1 << 15;
constexpr std::size_t kFirstCard = 3;

// Calls onLine(number, bytes) for each line, numbered from 1, then, every so many lines,
// onProgress(bytes done); stops when either returns false. CR and LF never occur inside a CP932
// or UTF-8 character, so the bytes can be cut into lines before they are decoded.
template <typename OnLine, typename OnProgress>
void forEachLine(std::string_view bytes, OnLine onLine, OnProgress onProgress) {
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    onLine(++number, bytes.substr(start, end - start));
    start = end;
    if (start < bytes.size() && bytes[start] == '\r') ++start;
    if (start < bytes.size() && bytes[start] == '\n') ++start;
    if ((number % kLinesPerReport == 0 || number == kFirstCard) && !onProgress(start)) return;
  }
}

bool cancelled(const LoadControl* control) {
  return control != nullptr && control->cancel != nullptr &&
         control->cancel->load(std::memory_order_relaxed);
}

// Reports progress to the load's control; false once the load is cancelled.
bool reportProgress(const LoadControl* control, std::size_t done, std::size_t total,
                    const std::vector<ListEntry>& entries) {
  if (control == nullptr) return true;
  if (cancelled(control)) return false;
  if (control->progress) control->progress(done, total, entries);
  return true;
}

// False when the load was cancelled. Progress is told in bytes of the file, `fileSize` in all,
// which differ from those of the text when it was converted from UTF-16.
bool numberLines(std::string_view bytes, std::size_t fileSize, LineDecoder& decoder,
                 AddressFile& file, const LoadControl* control) {
  std::size_t lines = 0;
  // Counted in parts of a few megabytes, between which a cancel is seen.
  constexpr std::size_t kPart = std::size_t{4} << 20;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % kPart == 0 && cancelled(control)) return false;
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
      ++lines;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') ++lines;
  file.entries.reserve(lines);

  // Each line is decoded into one buffer and then copied into an entry of its exact size: a
  // list of many entries keeps no room to spare.
  std::u32string line;
  bool cancelled = false;
  forEachLine(
      bytes,
      [&](std::size_t number, std::string_view lineBytes) {
        line.clear();
        text::appendListNumber(line, numberOfEntry(entryOfLine(number)));
        line.push_back(U',');
        if (decoder.decodeAppend(lineBytes, line)) file.linesWithInvalidBytes.push_back(number);
        file.entries.push_back({line});
      },
      [&](std::size_t done) {
        // Both sizes are below 2^31 (the file limit, half again for UTF-16 made UTF-8): the
        // product fits.
        const std::size_t doneInFile =
            bytes.size() == fileSize ? done : done * fileSize / bytes.size();
        cancelled = !reportProgress(control, doneInFile, fileSize, file.entries);
        return !cancelled;
      });
  return !cancelled;
}

// The first line with anything but blanks in it, which tells the kind of address book.
std::u32string firstLine(std::string_view bytes, LineDecoder& decoder) {
  std::u32string line;
  std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return line;
  const std::size_t end = bytes.find_first_of("\r\n", start);
  decoder.decodeAppend(bytes.substr(start, end == std::string_view::npos ? end : end - start),
                       line);
  return line;
}

// A CP932 file, or one with invalid bytes, as UTF-8 text with LF line ends, noting the lines with
// invalid bytes. Empty when the load was cancelled meanwhile.
std::string utf8Text(std::string_view bytes, LineDecoder& decoder, AddressFile& file,
                     const LoadControl* control) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::u32string line;
  forEachLine(
      bytes,
      [&](std::size_t number, std::string_view lineBytes) {
        line.clear();
        if (decoder.decodeAppend(lineBytes, line)) file.linesWithInvalidBytes.push_back(number);
        out += text::toUtf8(line);
        out.push_back('\n');
      },
      [&](std::size_t) { return !cancelled(control); });
  if (cancelled(control)) out.clear();
  return out;
}

// Makes the book the file's: its addressees as the entries of the list, each with its entry
// and sender. A book without a sender entry has `senderEntry` (the sender line of the list open
// before, or empty) as the list's sender line. What the list leaves out is added to the report.
void showBook(AddressBook book, std::u32string_view senderEntry, AddressFile& file,
              const std::vector<std::size_t>& sourceLines = {}) {
  BookList list = fiveFieldList(book);
  const std::size_t comma = senderEntry.find(U',');
  const std::u32string_view senderLine =
      comma == std::u32string_view::npos ? senderEntry : senderEntry.substr(comma + 1);
  if (book.firstSender() == nullptr && !senderLine.empty() && list.entries.size() > kSenderEntry) {
    std::u32string& sender = list.entries[kSenderEntry].text;
    sender.resize(std::min(sender.find(U','), sender.size()));
    sender += U',';
    sender += senderLine;
    list.report.senderEmpty = false;
  }
  // The list's report is of the addressees it numbers; the import's of the source's records.
  if (file.report.contacts == 0) {
    file.report = std::move(list.report);
  } else {
    // Each note of the import names its record's entry (its number from 1); the list numbers
    // the addressees that have an address.
    std::vector<std::size_t> numberOfPlace(book.entries.size(), 0);
    for (std::size_t k = kFirstAddresseeEntry; k < list.entries.size(); ++k) {
      numberOfPlace[list.entries[k].place] = k - kFirstAddresseeEntry + 1;
    }
    // A contact left out of the list (it has no address) is named once, by the note that says
    // so: what else its reader noted is of no card.
    std::erase_if(file.report.notes, [&](addressbook::ImportNote& note) {
      if (note.addressee == 0 || note.addressee > numberOfPlace.size()) return false;
      note.addressee = numberOfPlace[note.addressee - 1];
      return note.addressee == 0;
    });
    // The list names an entry left out by its number, which is its place from 1 here.
    for (addressbook::ImportNote& note : list.report.notes) {
      if (note.addressee != 0) continue;
      if (note.line > 0 && note.line <= sourceLines.size()) note.line = sourceLines[note.line - 1];
      file.report.notes.push_back(std::move(note));
    }
    std::stable_sort(file.report.notes.begin(), file.report.notes.end(),
                     [](const addressbook::ImportNote& a, const addressbook::ImportNote& b) {
                       return a.line < b.line;
                     });
    file.report.addressees = list.report.addressees;
    file.report.leftOut = list.report.leftOut;
    file.report.senderEmpty = list.report.senderEmpty;
  }
  file.entries = std::move(list.entries);
  file.book = std::make_shared<AddressBook>(std::move(book));
}

AddressFile cancelledFile() {
  AddressFile cancelled;
  cancelled.error = files::FileError::Cancelled;
  return cancelled;
}

}  // namespace

AddressFile addressFileFromBytes(std::string_view bytes, std::u32string_view senderEntry,
                                 const LoadControl* control) {
  AddressFile file;
  const text::EncodingDecision decision = text::decideEncoding(bytes);
  file.encoding = decision.encoding;
  std::string_view body = text::withoutBom(bytes, file.encoding);
  const std::size_t fileSize = body.size();
  std::string fromUtf16;
  if (file.encoding == text::Encoding::Utf16Le || file.encoding == text::Encoding::Utf16Be) {
    fromUtf16 = text::utf16ToUtf8(body, file.encoding == text::Encoding::Utf16Be);
    body = fromUtf16;
  }
  LineDecoder decoder(file.encoding);
  file.kind = addressbook::recogniseBook(firstLine(body, decoder));
  if (file.kind == addressbook::BookKind::AddressList) {
    if (!numberLines(body, fileSize, decoder, file, control)) return cancelledFile();
    return file;
  }

  if (file.kind == addressbook::BookKind::OwnBook) {
    if (body.size() > kBookFileLimit) {
      AddressFile refused;
      refused.error = files::FileError::TooLarge;
      refused.kind = file.kind;
      refused.problem = U"大きすぎます。Pomeki の住所録の上限は " +
                        text::fromUtf8(std::to_string(kBookFileLimit >> 20)) + U" MB";
      return refused;
    }
    BookRead read = bookFromBytes(body);
    if (!read.ok()) {
      AddressFile refused;
      refused.error = files::FileError::Other;
      refused.kind = file.kind;
      refused.problem =
          text::fromUtf8(std::to_string(read.refusal->line)) + U" 行目：" + read.refusal->text;
      return refused;
    }
    showBook(std::move(read.book), {}, file);
    return file;
  }

  std::string converted;
  std::string_view utf8 = body;
  const bool utf16 = !fromUtf16.empty();
  if (file.encoding == text::Encoding::Cp932 || decision.evidence.invalidBytes > 0 ||
      (utf16 && !text::isValidUtf8(body))) {
    converted = utf8Text(body, decoder, file, control);
    if (cancelled(control)) return cancelledFile();
    utf8 = converted;
  }
  std::function<bool(std::size_t)> goOn;
  if (control != nullptr) {
    goOn = [&](std::size_t done) {
      // Told in bytes of the file, as a five-field list is; the text is about as long.
      const std::size_t doneInFile =
          utf8.size() == fileSize ? done : done * fileSize / std::max<std::size_t>(utf8.size(), 1);
      static const std::vector<ListEntry> kNoEntriesYet;
      return reportProgress(control, std::min(doneInFile, fileSize), fileSize, kNoEntriesYet);
    };
  }
  ImportedBook imported = importIntoBook(utf8, file.kind, goOn);
  if (imported.stopped || cancelled(control)) return cancelledFile();
  file.report = std::move(imported.report);
  showBook(std::move(imported.book), senderEntry, file, imported.lines);
  return file;
}

AddressFile readAddressFile(const std::string& path, std::u32string_view senderEntry,
                            const LoadControl* control) {
  const files::FileStamp stamp = files::stampOf(path);
  files::FileRead read =
      files::readWholeFile(path, kAddressFileLimit, control != nullptr ? control->cancel : nullptr);
  if (read.error != files::FileError::None) {
    AddressFile failed;
    failed.error = read.error;
    return failed;
  }
  AddressFile file = addressFileFromBytes(read.bytes, senderEntry, control);
  file.stamp = files::withBytes(stamp, read.bytes);
  return file;
}

SaveResult writeAddressFile(const std::string& path, const std::vector<ListEntry>& entries) {
  std::u32string content;
  std::size_t size = 0;
  for (const auto& entry : entries) size += entry.text.size() + 2;
  content.reserve(size);
  for (const auto& entry : entries) {
    const std::u32string_view text = entry.text;
    const std::size_t comma = text.find(U',');
    content.append(comma == std::u32string::npos ? text : text.substr(comma + 1));
    content += U"\r\n";
  }
  SaveResult result;
  const std::optional<std::string> bytes = text::encodeCp932(content);
  if (!bytes) {
    // Each distinct character is asked once.
    std::unordered_set<char32_t> asked;
    for (char32_t c : content) {
      if (asked.insert(c).second && !text::encodeCp932(std::u32string_view(&c, 1))) {
        result.unencodable.push_back(c);
      }
    }
    return result;
  }
  result.error = files::replaceFile(path, *bytes);
  return result;
}

}  // namespace pomeki::address
