#pragma once

#include <QPrinter>
#include <QString>

#include "text/pending_file.h"

namespace pomeki::ui {

// The PDF file of a print job: the printer writes into a temporary file beside the chosen one,
// which takes the chosen file's place only when the job completed and the file ends as a whole
// PDF does. A failed job leaves no temporary or empty file and the older file as it was.
class PdfFileOutput {
 public:
  // Points a PDF printer at a new temporary file in place of its output file name.
  text::FileError start(QPrinter& printer);
  // Puts the file in place when the job went well, or removes it; either way the printer gets
  // its output file name back.
  text::FileError complete(QPrinter& printer, bool jobOk);
  // True between start and complete.
  bool active() const { return !target_.isEmpty(); }

 private:
  text::PendingFile file_;
  QString target_;
};

}  // namespace pomeki::ui
