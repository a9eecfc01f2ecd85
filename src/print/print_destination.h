#pragma once

#include <QString>
#include <string>
#include <vector>

#include "card/sheet_fit.h"
#include "print/cups_client.h"

namespace pomeki::print {

// A paper size and the printable area the printer reports for it. Millimetres.
struct Paper {
  QString media;  // the queue's name for it; empty for a PDF file
  QString label;  // as the user sees it, in Japanese: "はがき 100 × 148 mm", "A4"
  double widthMm = 100;
  double heightMm = 148;
  double leftMm = 0;
  double topMm = 0;
  double rightMm = 0;
  double bottomMm = 0;

  bool isPostcard() const;
};

// The Japanese postcard, 100 × 148 mm, with no margins: the paper of a PDF file.
Paper postcard();

// The papers offered for a PDF file, the postcard first.
std::vector<Paper> pdfPapers();

// The papers a queue offers, as its driver describes them, named by their size.
std::vector<Paper> papersOf(const std::vector<cups::Media>& media);

// The paper the program prefers among those offered: the postcard, found by its size (drivers
// name it differently), else the queue's default, else the first. -1 when none is offered.
int preferredPaper(const std::vector<Paper>& papers, const QString& defaultMedia);

// Where print jobs go: a CUPS queue, or a PDF file when the queue is empty.
struct PrintDestination {
  QString queue;
  QString pdfFile;  // as the window shows and takes it
  // The PDF file's path byte for byte, as a command line gives it; used instead of pdfFile when
  // set, since a name that is not UTF-8 does not survive a QString and back.
  std::string pdfBytes;
  Paper paper = postcard();

  bool toPdf() const { return queue.isEmpty(); }
  // Where a job's pages land on the sheet: from the printable area's corner on a queue's
  // paper, from card::kFileOriginMm in a PDF file.
  card::PrintArea area() const;
  // The path the PDF file is opened at: the bytes that were checked are the bytes written.
  std::string pdfPath() const;
  // Sends the jobs to `queue`, on the paper the program prefers among those the queue offers
  // (preferredPaper, with the printable area its driver reports); the paper stays as it was
  // when the queue offers none or cannot be asked.
  void chooseQueue(const QString& name);
};

}  // namespace pomeki::print
