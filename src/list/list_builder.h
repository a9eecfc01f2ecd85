#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "list/contact.h"

namespace pomeki::addressbook {

// One thing the five fields could not hold, or that was changed to fit them.
struct ImportNote {
  std::size_t addressee = 0;  // the addressee's number in the list (1 = first), 0 when left out
  std::u32string contact;     // the contact's name as the source has it; empty when unreadable
  std::u32string text;        // what was dropped or changed, in a few words
  std::size_t line = 0;       // the line of the source the contact begins in, from 1
};

// What an import did, for the message label and the report.
// Every contact of the source is counted once: contacts == addressees + leftOut + unreadable,
// and each one left out or unreadable has a note with addressee 0 and its line.
struct ImportReport {
  std::vector<ImportNote> notes;
  std::size_t contacts = 0;    // contacts the source holds, readable or not
  std::size_t addressees = 0;  // contacts that became addressees
  std::size_t leftOut = 0;     // contacts without any postal address, left out with a note
  std::size_t unreadable = 0;  // records or cards that could not be read, each with a note
  bool senderEmpty = false;    // no sender line was supplied: the list's sender line is empty
};

// A converted list in the numbering of the list box: "-001,heading", "000,sender", "001,...".
struct ImportedList {
  std::vector<std::u32string> entries;
  ImportReport report;
  bool stopped = false;  // the import was stopped before the end of the text: the list is part
};

// Follows a long import: told now and then the bytes of the text read so far and the entries
// made (which it may read, not keep); the import stops as soon as it returns false.
using ImportProgress =
    std::function<bool(std::size_t done, const std::vector<std::u32string>& entries)>;

// The heading line of a converted list, without its list number.
inline constexpr std::u32string_view kListHeading = U"氏名,連名,郵便番号,住所1,住所2";

// Which notes a list gives of each contact.
enum class ListNotes : bool {
  // Also what the five fields cannot hold or hold only changed (an honorific made 様, a second
  // joint name or a company left out, a comma made full-width): the list itself is what the user
  // gets, as for an import or a book saved as a five-field list.
  FiveFields,
  // Only what is so whatever prints the contact: left out for want of an address, a postcode
  // that is not seven digits, and the reader's own notes. For a list that stands for cards
  // printed from each contact's own fields, as a book's are.
  Cards,
};

// True when the contact has any part of a postal address: a card can be sent to it.
bool hasPostalAddress(const Contact& contact);

// Turns contacts into the lines of a five-field list. Each field loses its line breaks and has
// its ASCII commas made full-width; whatever the fields cannot hold is noted per contact
// (ListNotes::FiveFields).
// Contacts without any postal address are left out of the list, each with a note.
class ListBuilder final : public ContactSink {
 public:
  // `senderEntry` is the sender line of the list open before, with or without its list number;
  // empty when there is none.
  explicit ListBuilder(std::u32string_view senderEntry, ImportProgress progress = {},
                       ListNotes notes = ListNotes::FiveFields);

  void add(const Contact& contact) override;

  // A contact that could not be read at all, from `line` of the source: why, in a few words.
  void refuse(std::size_t line, std::u32string why) override;

  // Every so many calls the progress is told.
  bool goOn(std::size_t done) override {
    if (list_.stopped) return false;
    if (!progress_ || ++calls_ % kCallsPerReport != 0) return true;
    list_.stopped = !progress_(done, list_.entries);
    return !list_.stopped;
  }

  ImportedList finish() &&;

  // The entries made so far.
  std::size_t size() const { return list_.entries.size(); }

 private:
  // Lines or records between two reports: a few microseconds of reading, so that a stop is
  // noticed at once and a report costs nothing.
  static constexpr std::size_t kCallsPerReport = 256;

  ImportedList list_;
  std::u32string line_;  // reused for each entry
  ImportProgress progress_;
  ListNotes notes_;
  std::size_t calls_ = 0;
};

// How the reports name a contact: family and given name with a full-width space between, else
// the whole name, else the organisation; never empty.
std::u32string contactName(const Contact& contact);

// The postcode as "123-4567" when it has seven digits (ASCII or full-width, with or without
// hyphens (text::isHyphen), blanks or 〒); otherwise as given, trimmed.
std::u32string normalisedPostcode(std::u32string_view postcode);

}  // namespace pomeki::addressbook
