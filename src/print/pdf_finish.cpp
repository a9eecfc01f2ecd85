#include "print/pdf_finish.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "files/descriptor.h"
#include "layout/units.h"

namespace pomeki::print {

namespace {

constexpr double kPointsPerMm = layout::units::kPointsPerPaperMm;

// Qt's PDF, read whole: qpdf reads a file in small pieces, two system calls each (130,000 for
// 1,000 cards).
std::string readPdf(int in) {
  struct stat info {};
  if (::fstat(in, &info) != 0) throw std::runtime_error(std::strerror(errno));
  std::string data(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pread(in, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  return data;
}

// qpdf's output to a descriptor, in pieces of 64 KB. The first write that fails is kept for the
// caller and stops the writing: qpdf takes the exception.
class DescriptorOutput final : public Pipeline {
 public:
  explicit DescriptorOutput(int fd) : Pipeline("PDF", nullptr), fd_(fd) {}
  void write(unsigned char const* data, std::size_t size) override {
    if (buffer_.size() + size > kPiece) flush();
    if (size >= kPiece) {
      buffer_.assign(reinterpret_cast<const char*>(data), size);
      flush();
    } else {
      buffer_.append(reinterpret_cast<const char*>(data), size);
    }
    if (error_ != 0) throw std::runtime_error(std::strerror(error_));
  }
  // qpdf finishes its pipelines after every object stream (and as it unwinds): the pieces are
  // written only by flush().
  void finish() override {}
  // Writes what is gathered; never throws.
  void flush() {
    if (error_ == 0) error_ = files::writeAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  int error() const { return error_; }

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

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

}  // namespace

PdfFinish finishPdf(int in, int out, double widthMm, double heightMm, const std::string& title) {
  PdfFinish result;
  DescriptorOutput output(out);
  try {
    const std::string data = readPdf(in);
    QPDF pdf;
    prepare(pdf, "PDF", data, widthMm, heightMm, title);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&output);
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    output.flush();
    result.done = output.error() == 0;
  } catch (const std::exception& failure) {
    result.reason = failure.what();
  }
  result.writeError = output.error();
  if (result.writeError != 0) result.reason = std::strerror(result.writeError);
  return result;
}

}  // namespace pomeki::print
