#include "print/print_destination.h"

#include <QFile>
#include <cmath>

namespace pomeki::print {

namespace {

Paper paper(const QString& label, double width, double height) {
  Paper out;
  out.label = label;
  out.widthMm = width;
  out.heightMm = height;
  return out;
}

QString sizeText(double width, double height) {
  return QStringLiteral("%1 × %2 mm").arg(width, 0, 'f', 0).arg(height, 0, 'f', 0);
}

}  // namespace

bool Paper::isPostcard() const {
  return std::abs(widthMm - 100) < 0.5 && std::abs(heightMm - 148) < 0.5;
}

Paper postcard() { return paper(QStringLiteral("はがき (100 × 148 mm)"), 100, 148); }

std::vector<Paper> pdfPapers() {
  return {postcard(),
          paper(QStringLiteral("往復はがき (200 × 148 mm)"), 200, 148),
          paper(QStringLiteral("A6 (105 × 148 mm)"), 105, 148),
          paper(QStringLiteral("A5 (148 × 210 mm)"), 148, 210),
          paper(QStringLiteral("B5 (182 × 257 mm)"), 182, 257),
          paper(QStringLiteral("A4 (210 × 297 mm)"), 210, 297)};
}

std::vector<Paper> papersOf(const std::vector<cups::Media>& media) {
  std::vector<Paper> out;
  for (const cups::Media& m : media) {
    Paper p;
    p.media = QString::fromStdString(m.name);
    p.widthMm = m.widthMm;
    p.heightMm = m.heightMm;
    p.leftMm = m.leftMm;
    p.topMm = m.topMm;
    p.rightMm = m.rightMm;
    p.bottomMm = m.bottomMm;
    p.label = p.isPostcard()
                  ? QStringLiteral("はがき (%1)").arg(sizeText(100, 148))
                  : QStringLiteral("%1 (%2)").arg(p.media, sizeText(m.widthMm, m.heightMm));
    out.push_back(p);
  }
  return out;
}

int preferredPaper(const std::vector<Paper>& papers, const QString& defaultMedia) {
  int fallback = papers.empty() ? -1 : 0;
  for (std::size_t i = 0; i < papers.size(); ++i) {
    if (papers[i].isPostcard()) return static_cast<int>(i);
    if (papers[i].media == defaultMedia) fallback = static_cast<int>(i);
  }
  return fallback;
}

card::PrintArea PrintDestination::area() const {
  if (toPdf()) return card::fileArea(paper.widthMm, paper.heightMm);
  return card::printerArea(paper.widthMm, paper.heightMm, paper.leftMm, paper.topMm, paper.rightMm,
                           paper.bottomMm);
}

std::string PrintDestination::pdfPath() const {
  return pdfBytes.empty() ? QFile::encodeName(pdfFile).toStdString() : pdfBytes;
}

}  // namespace pomeki::print
