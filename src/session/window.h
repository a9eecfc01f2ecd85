#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_entry.h"
#include "card/controls.h"
#include "card/sheet_fit.h"
#include "files/saved_file.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"
#include "layout/glyph_check.h"
#include "layout/glyph_ink.h"
#include "layout/henkan.h"
#include "list/address_entry.h"
#include "list/addressee.h"
#include "postcode/postcode_table.h"

namespace pomeki::card {

// How a print job ended, as the printer reports it after the job.
struct JobReport {
  std::u32string problem;      // why it failed, or empty
  int pages = 0;               // the pages that went out
  std::u32string destination;  // the printer's or the PDF file's name
  bool toFile = false;         // a PDF file rather than a printer
};

// The open file when it is this program's own address book: the book whole, for a save.
struct OpenBook {
  // Where the book is saved: empty for a book read from another kind of file (`source`) and not
  // yet saved as a book of its own, which is never written over the file it came from.
  std::string path;
  address::AddressBook book;
  files::FileStamp stamp;  // the file as it was read or last saved
  std::string source;      // the file the book was read from
};

// The controls of the main window as the commands see them. Every value is read at the moment
// a command needs it; nothing is kept between commands.
class Window {
 public:
  virtual ~Window() = default;

  // The list box: its entries, the selected index (-1 for none) and the editable current text.
  virtual const std::vector<address::ListEntry>& listEntries() const = 0;
  std::size_t entryCount() const { return listEntries().size(); }
  std::u32string entryText(std::size_t index) const { return listEntries().at(index).text; }
  virtual void replaceEntries(std::vector<address::ListEntry> entries) = 0;
  virtual long long selectedIndex() const = 0;
  // Selects an existing entry and puts its text in the text field, without a refresh.
  virtual void selectEntry(std::size_t index) = 0;
  virtual std::u32string currentText() const = 0;
  virtual void setCurrentText(std::u32string_view text) = 0;

  // The open file's own address book; nullptr when the open file is a list or another kind.
  virtual OpenBook* openBook() = 0;
  virtual void setOpenBook(std::unique_ptr<OpenBook> book) = 0;

  // The red message label.
  virtual std::u32string message() const = 0;
  virtual void setMessage(std::u32string_view text) = 0;

  // The option buttons follow withOption.
  virtual bool option(Option option) const = 0;
  virtual void setOption(Option option, bool selected) = 0;

  virtual std::u32string text(TextBox box) const = 0;
  virtual void setText(TextBox box, std::u32string_view text) = 0;

  virtual bool saveButtonVisible() const = 0;
  virtual void setSaveButtonVisible(bool visible) = 0;

  // Typeface (the text of Text1), size and bold flag of the vertical text.
  virtual layout::FontChoice fontChoice() const = 0;
  // How the conversion writes zero: the user's own setting, kept between runs.
  virtual layout::Zero zero() const = 0;

  // The card the layouts draw: written only by a refresh.
  virtual address::CurrentCard& card() = 0;

  virtual layout::DrawingSurface& preview() = 0;
  virtual layout::DrawingSurface& printer() = 0;
  // What tells the characters a font lacks, as the printer's fonts have them.
  virtual layout::GlyphCheck* glyphCheck() = 0;
  // What tells where the characters leave ink, as the printer's fonts draw them.
  virtual layout::GlyphInk* glyphInk() = 0;
  // Where the chosen printer or PDF file puts a job's pages on the sheet.
  virtual PrintArea printArea() = 0;
  // The postal data the printed cards' postcodes are checked against; nullptr: none.
  virtual const postcode::Table* postcodes() = 0;
  // Asks the user a yes-or-no question about a print or a save; true for yes. No is the default
  // answer.
  virtual bool ask(std::u32string_view question) = 0;
  // Why the printer cannot take a job now, or empty when it can. Asked before a job starts.
  virtual std::u32string printerProblem() = 0;
  // The name of the printer or PDF file the next job goes to, as jobReport names it; asked once
  // printerProblem found none.
  virtual std::u32string destinationName() = 0;
  // How the job that just ended went. Asked once after each job.
  virtual JobReport jobReport() = 0;
  // Calls `then` once the job reported next (jobReport) went out whole: at once for a PDF file
  // written whole, when CUPS reports it complete for a printer's job, never for a job that
  // failed or whose end is not known. Called before that job's jobReport.
  virtual void whenJobComplete(std::function<void()> then) = 0;
  // Calls `then` once the job reported next is known to have printed nothing: it failed at once,
  // or CUPS reports it cancelled or aborted. Called before that job's jobReport.
  virtual void whenJobFails(std::function<void()> then) = 0;
};

}  // namespace pomeki::card
