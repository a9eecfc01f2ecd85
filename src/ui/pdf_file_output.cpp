#include "ui/pdf_file_output.h"

#include <QFile>

namespace pomeki::ui {

namespace {

// True when the file ends with a PDF's end-of-file marker: a full disk stops the writing
// part-way, and Qt's PDF writer does not say so.
bool endsAsPdf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 16) return false;
  file.seek(std::max<qint64>(0, file.size() - 64));
  return file.readAll().contains("%%EOF");
}

}  // namespace

text::FileError PdfFileOutput::start(QPrinter& printer) {
  const QString target = printer.outputFileName();
  const text::FileError error = file_.open(QFile::encodeName(target).toStdString());
  if (error != text::FileError::None) return error;
  target_ = target;
  printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(file_.temporaryPath())));
  return text::FileError::None;
}

text::FileError PdfFileOutput::complete(QPrinter& printer, bool jobOk) {
  if (!active()) return text::FileError::None;
  text::FileError error = text::FileError::Other;
  if (jobOk) {
    const QString written = QFile::decodeName(QByteArray::fromStdString(file_.temporaryPath()));
    error = endsAsPdf(written) ? file_.commit() : text::FileError::NoSpace;
  }
  file_.discard();
  if (error != text::FileError::None) {
    // Qt's PDF writer fails every later job once a write failed: the printer gets a new one,
    // keeping its settings.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFormat(QPrinter::PdfFormat);
  }
  printer.setOutputFileName(target_);
  target_.clear();
  return error;
}

}  // namespace pomeki::ui
