#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace pomeki::batch {

// Why an addressee got no page, or (SmallestSize) what the user should look at on its page.
enum class NoteKind { TooManyFields, InvalidBytes, MissingCharacters, SmallestSize };

struct Note {
  std::size_t number = 0;  // the addressee's number, 1 for the file's third line
  NoteKind kind = NoteKind::TooManyFields;
  std::u32string characters;  // MissingCharacters: the characters the font lacks
};

// The outcome of a batch job and the report the program ends with.
class Report {
 public:
  void printed() { ++pages_; }
  void note(Note note) { notes_.push_back(std::move(note)); }
  // The sender's line has too many fields: no card of the file can be made.
  void senderRefused() { senderRefused_ = true; }
  // The printer or the PDF file failed: the pages laid out did not all reach paper or file.
  void outputFailed() { outputFailed_ = true; }

  std::size_t pages() const { return pages_; }
  const std::vector<Note>& notes() const { return notes_; }
  // True when an addressee of the range got no page.
  bool skippedAny() const;

  // The closing lines (UTF-8): the pages printed (or, for a check, that would be), then one
  // line per addressee that got no page or deserves a look.
  std::string text(bool check) const;

 private:
  std::size_t pages_ = 0;
  std::vector<Note> notes_;
  bool senderRefused_ = false;
  bool outputFailed_ = false;
};

// The progress line for a terminal: a bar, the count and the time left, starting with a
// carriage return so that each line overwrites the one before.
std::string progressLine(std::size_t done, std::size_t total,
                         std::chrono::duration<double> elapsed);

}  // namespace pomeki::batch
