#include "print/pdf_finish.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "layout/units.h"

namespace pomeki::print {

namespace {

constexpr double kPointsPerMm = layout::units::kPointsPerPaperMm;

// Qt's PDF, read whole: qpdf reads a file in small pieces, two system calls each (130,000 for
// 1,000 cards).
std::string readPdf(const std::string& in) {
  std::ifstream file(in, std::ios::binary);
  std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw std::runtime_error("cannot read " + in);
  return data;
}

// Sets the pages and the title of Qt's PDF; throws what qpdf throws. qpdf reads the streams
// from `data` only when it writes them: `data` must outlive `pdf`.
void prepare(QPDF& pdf, const std::string& in, const std::string& data, double widthMm,
             double heightMm, const std::string& title) {
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile(in.c_str(), data.data(), data.size());
  const double width = widthMm * kPointsPerMm;
  const double height = heightMm * kPointsPerMm;
  // Qt gives every page its own resource dictionary and an empty list of annotations; pages
  // whose dictionaries read alike share the first, which halves the objects to write.
  std::map<std::string, QPDFObjectHandle> resources;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    const QPDFObjectHandle::Rectangle box = page.getMediaBox(true).getArrayAsRectangle();
    // Qt draws from the top-left corner: keep the top edge and the left edge where they are.
    const QPDFObjectHandle exact = QPDFObjectHandle::newFromRectangle(
        QPDFObjectHandle::Rectangle(box.llx, box.ury - height, box.llx + width, box.ury));
    QPDFObjectHandle object = page.getObjectHandle();
    object.replaceKey("/MediaBox", exact);
    if (object.hasKey("/CropBox")) object.removeKey("/CropBox");
    QPDFObjectHandle own = object.getKey("/Resources");
    if (own.isDictionary()) {
      const auto [first, added] = resources.emplace(own.unparseResolved(), own);
      if (!added) object.replaceKey("/Resources", first->second);
    }
    QPDFObjectHandle annotations = object.getKey("/Annots");
    if (annotations.isArray() && annotations.getArrayNItems() == 0) object.removeKey("/Annots");
  }
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  if (info.isDictionary()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
}

void write(QPDFWriter& writer) {
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setStreamDataMode(qpdf_s_compress);
  writer.write();
}

}  // namespace

bool finishPdf(const std::string& in, const std::string& out, double widthMm, double heightMm,
               const std::string& title, std::string& error) {
  try {
    const std::string data = readPdf(in);
    QPDF pdf;
    prepare(pdf, in, data, widthMm, heightMm, title);
    QPDFWriter writer(pdf, out.c_str());
    write(writer);
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

bool finishPdf(const std::string& in, int out, double widthMm, double heightMm,
               const std::string& title, std::string& error) {
  // A stream of its own over a copy of the descriptor: closing it leaves `out` open.
  const int copy = ::fcntl(out, F_DUPFD_CLOEXEC, 0);
  std::unique_ptr<FILE, int (*)(FILE*)> file(copy < 0 ? nullptr : ::fdopen(copy, "wb"),
                                             &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    if (copy >= 0) ::close(copy);
    return false;
  }
  try {
    const std::string data = readPdf(in);
    QPDF pdf;
    prepare(pdf, in, data, widthMm, heightMm, title);
    QPDFWriter writer(pdf);
    writer.setOutputFile("PDF", file.get(), false);
    write(writer);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
  // What the stream still buffers reaches the file only now: a full disk shows here.
  const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!flushed || !closed) {
    error = std::strerror(!flushed ? flushError : errno);
    return false;
  }
  return true;
}

}  // namespace pomeki::print
