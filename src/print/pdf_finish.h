#pragma once

#include <string>

namespace pomeki::print {

// How finishing a PDF ended.
struct PdfFinish {
  bool done = false;
  int writeError = 0;  // the errno value of a write the output refused; 0 when none did
  std::string reason;  // otherwise why it failed, in qpdf's words
};

// Rewrites the PDF that Qt wrote into the file open at `in` (read from its start) to `out`,
// from its position on; both descriptors stay open. Every page gets the paper's exact size in
// points (Qt rounds page sizes to whole points) with its top-left corner where Qt put it, so
// every position measured from the corner stays as drawn; and the file is packed with object
// streams and a compressed cross-reference table. The document's title (UTF-8) is written
// anew: Qt leaves a carriage-return byte of the UTF-16 text unescaped, which readers take for a
// line feed (名, U+540D, came back as 吊). Every write is checked to its end: a write the disk
// refuses is a failure, never a short file.
PdfFinish finishPdf(int in, int out, double widthMm, double heightMm, const std::string& title);

}  // namespace pomeki::print
