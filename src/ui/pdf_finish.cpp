/*
 * Rewrites the PDF at `in` into `out` with qpdf. Every page's media box is set to the given size
 * in millimetres, converted to points, and any crop box is dropped. The title goes into the
 * document information, and the file is written with generated object streams and compressed
 * stream data. On any exception, `out` is not reported as done and `error` receives the
 * exception's message.
 */
#include "ui/pdf_finish.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace pomeki::ui {

namespace {

// There are 72 points and 25.4 mm to an inch. For example, 100 × 148 mm becomes about 283.46 ×
// 419.53 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

}  // namespace

bool finishPdf(const std::string& in, const std::string& out, double widthMm, double heightMm,
               const std::string& title, std::string& error) {
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(in.c_str());
    const double width = widthMm * kPointsPerMm;
    const double height = heightMm * kPointsPerMm;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      const QPDFObjectHandle::Rectangle box = page.getMediaBox(true).getArrayAsRectangle();
      // Qt draws from the top-left corner: keep the top edge and the left edge where they are.
      const QPDFObjectHandle exact = QPDFObjectHandle::newFromRectangle(
          QPDFObjectHandle::Rectangle(box.llx, box.ury - height, box.llx + width, box.ury));
      QPDFObjectHandle object = page.getObjectHandle();
      object.replaceKey("/MediaBox", exact);
      // Without a crop box, viewers and printers use the new media box as the visible page.
      if (object.hasKey("/CropBox")) object.removeKey("/CropBox");
    }
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    // The title is set only when the document already has an Info dictionary.
    if (info.isDictionary()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    QPDFWriter writer(pdf, out.c_str());
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

}  // namespace pomeki::ui
