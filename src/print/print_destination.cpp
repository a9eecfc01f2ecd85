/*
 * Turns paper sizes into Paper entries with Japanese labels and picks the paper a destination
 * prints on. paperName matches a size against a table within 1 mm, either way round. papersOf
 * builds Papers from a queue's media, and preferredPaper and chooseQueue choose among them; area
 * and pdfPath give a destination's layout and file path.
 */
#include "print/print_destination.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <utility>

namespace pomeki::print {

namespace {

// Media stays empty and the margins zero, as a PDF file's paper needs.
Paper paper(const QString& label, double width, double height) {
  Paper out;
  out.label = label;
  out.widthMm = width;
  out.heightMm = height;
  return out;
}

QString sizeText(double width, double height) {
  // Rounded to whole millimetres: 215.9 × 279.4 shows as "216 × 279 mm".
  return QStringLiteral("%1 × %2 mm").arg(width, 0, 'f', 0).arg(height, 0, 'f', 0);
}

// The Japanese name of a paper of that size (millimetres, either way round), with its size where
// the name alone does not say it, or its size alone for one without a common name.
QString paperName(double width, double height) {
  struct Named {
    const char16_t* name;
    double width;
    double height;
    bool withSize;  // a name that does not tell the size
  };
  static constexpr Named kNames[] = {
      {u"はがき", 100, 148, true},      {u"往復はがき", 200, 148, true},
      {u"A3", 297, 420, false},         {u"A4", 210, 297, false},
      {u"A5", 148, 210, false},         {u"A6", 105, 148, false},
      {u"B4", 257, 364, false},         {u"B5", 182, 257, false},
      {u"B6", 128, 182, false},         {u"L判", 89, 127, true},
      {u"2L判", 127, 178, true},        {u"長形3号", 120, 235, true},
      {u"長形4号", 90, 205, true},      {u"角形2号", 240, 332, true},
      {u"レター", 215.9, 279.4, false}, {u"リーガル", 215.9, 355.6, false},
  };
  const double shorter = std::min(width, height);
  const double longer = std::max(width, height);
  for (const Named& named : kNames) {
    // Shorter side is compared with shorter and longer with longer, each within 1 mm, so 148 × 100
    // and 100.4 × 148.6 both match the postcard.
    if (std::abs(shorter - std::min(named.width, named.height)) < 1 &&
        std::abs(longer - std::max(named.width, named.height)) < 1) {
      QString name = QString::fromUtf16(named.name);
      // The landscape mark is added only when a portrait entry is given wider than tall: 148 × 100
      // becomes the postcard name, the mark and "148 × 100 mm".
      if (width > height && named.width < named.height) name += QStringLiteral("（横）");
      return named.withSize ? name + QLatin1Char(' ') + sizeText(width, height) : name;
    }
  }
  // With no entry within 1 mm the label is the size alone.
  return sizeText(width, height);
}

}  // namespace

bool Paper::isPostcard() const {
  // Stricter than paperName: within 0.5 mm and portrait only, so 148 × 100 is not a postcard here.
  return std::abs(widthMm - 100) < 0.5 && std::abs(heightMm - 148) < 0.5;
}

Paper postcard() { return paper(paperName(100, 148), 100, 148); }

std::vector<Paper> pdfPapers() {
  std::vector<Paper> papers;
  // The postcard comes first, as the list shown for a PDF file.
  constexpr std::pair<double, double> kSizes[] = {{100, 148}, {200, 148}, {105, 148},
                                                  {148, 210}, {182, 257}, {210, 297}};
  for (auto [width, height] : kSizes) {
    papers.push_back(paper(paperName(width, height), width, height));
  }
  return papers;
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
    p.label = paperName(m.widthMm, m.heightMm);
    out.push_back(p);
  }
  // The same size offered twice (with and without margins, say) is told apart by its margins.
  for (Paper& p : out) {
    const auto sameLabel = [&p](const Paper& other) { return other.label == p.label; };
    if (std::count_if(out.begin(), out.end(), sameLabel) < 2) continue;
    // Borderless only when all four margins are exactly zero; otherwise the label shows the
    // largest margin to one decimal.
    const bool borderless = p.leftMm == 0 && p.topMm == 0 && p.rightMm == 0 && p.bottomMm == 0;
    p.label += borderless
                   ? QStringLiteral("（フチなし）")
                   : QStringLiteral("（余白 %1 mm）")
                         .arg(std::max({p.leftMm, p.topMm, p.rightMm, p.bottomMm}), 0, 'f', 1);
  }
  return out;
}

int preferredPaper(const std::vector<Paper>& papers, const QString& defaultMedia) {
  // The first paper is the fallback, or -1 when there are none; a paper matching the default media
  // replaces it (the last such one wins), and a postcard returns at once.
  int fallback = papers.empty() ? -1 : 0;
  for (std::size_t i = 0; i < papers.size(); ++i) {
    if (papers[i].isPostcard()) return static_cast<int>(i);
    if (papers[i].media == defaultMedia) fallback = static_cast<int>(i);
  }
  return fallback;
}

card::PrintArea PrintDestination::area() const {
  // A PDF file takes no printer margins: its area comes from the paper size alone.
  if (toPdf()) return card::fileArea(paper.widthMm, paper.heightMm);
  return card::printerArea(paper.widthMm, paper.heightMm, paper.leftMm, paper.topMm, paper.rightMm,
                           paper.bottomMm);
}

void PrintDestination::chooseQueue(const QString& name) {
  queue = name;
  // The queue is set before CUPS is asked, so it is chosen even when CUPS cannot answer.
  const cups::QueueState state = cups::queueState(name.toStdString(), true);
  const std::vector<Paper> papers = papersOf(state.media);
  const int chosen = preferredPaper(papers, QString::fromStdString(state.defaultMedia));
  // When nothing was offered (-1), the earlier paper stays.
  if (chosen >= 0) paper = papers[static_cast<std::size_t>(chosen)];
}

std::string PrintDestination::pdfPath() const {
  // The raw bytes win whenever they are set; pdfFile is encoded only without them.
  return pdfBytes.empty() ? QFile::encodeName(pdfFile).toStdString() : pdfBytes;
}

}  // namespace pomeki::print
