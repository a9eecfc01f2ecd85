#include "print/pdf_finish.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <fstream>
#include <iterator>
#include <map>

#include "layout/units.h"

namespace pomeki::print {

namespace {

constexpr double kPointsPerMm = layout::units::kPointsPerPaperMm;

}  // namespace

bool finishPdf(const std::string& in, const std::string& out, double widthMm, double heightMm,
               const std::string& title, std::string& error) {
  try {
    // Read whole: qpdf reads a file in small pieces, two system calls each (130,000 for 1,000
    // cards).
    std::ifstream file(in, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
      error = "cannot read " + in;
      return false;
    }
    QPDF pdf;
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

}  // namespace pomeki::print
