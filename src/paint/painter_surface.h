#pragma once

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "layout/drawing_surface.h"
#include "paint/vertical_shaper.h"

namespace pomeki::paint {

// The fonts a surface has drawn with, resolved once: a card uses the same few fonts for every
// character, and a print job the same ones on every page.
class FontCache {
 public:
  struct Entry {
    QFont font;
    QRawFont raw;
    double ascent = 0;
    VerticalShaper* vertical = nullptr;  // the forms of raw in a column; owned by the cache
    // Bold made up from the regular face (raw is that face, asked for in bold): the regular
    // font, with the same glyphs, and how far right the second copy of each glyph goes, in
    // twips, as Qt's PDF writer draws made-up bold.
    bool madeUpBold = false;
    QRawFont regular;
    double boldShift = 0;
    // The advances of the glyphs set so far: Qt loads a glyph's outline each time it is asked.
    mutable std::unordered_map<quint32, QPointF> advances;
  };

  // The font of a name, a size in twips and a weight. The reference stays valid as long as the
  // cache does.
  const Entry& get(const QString& name, int twips, bool bold);

  // The box of a glyph's outline of an entry's font about its origin, in twips; each glyph's is
  // read from the font once.
  const QRectF& outline(const Entry& entry, quint32 glyph);

 private:
  std::map<std::tuple<QString, int, bool>, Entry> entries_;
  // One shaper per font face, whatever the size: the vertical forms do not depend on it, and
  // each shaper copies the font's tables once (long addresses shrink through many sizes).
  std::map<std::tuple<QString, QString, int>, std::unique_ptr<VerticalShaper>> shapers_;
  std::map<std::pair<const Entry*, quint32>, QRectF> outlines_;
};

// One glyph as the painter sets it: the glyph drawn, the character's own glyph (another for a
// vertical form) and the origin of its baseline, in the surface's twips.
struct SetGlyph {
  quint32 glyph = 0;
  quint32 own = 0;
  QPointF origin;
  // Turned by 90° about `origin`, the middle of its cell, where the middle of its ink lies.
  bool turned = false;
};

// Sets a text printed with the top-left of its first character's cell at `cell`, as the painter
// draws it: the characters of a column, one at a time, take the font's vertical forms in the same
// cells; those of a line follow each other by their advances. False, with nothing set, when the
// font lacks a character of it (the painter then lets Qt find a font that has it).
bool setGlyphs(const FontCache::Entry& entry, std::u32string_view text, bool vertical, QPointF cell,
               QList<SetGlyph>& out);

// Draws the layouts' operations with a QPainter whose coordinates are twips. Serves the preview
// (replaying its recorded operations) and the printer. Characters printed in a row with the
// same font are drawn as one glyph run, which keeps both painting and the PDF small. Characters
// of a column take the font's vertical forms in the same cells; without one, a character set
// sideways in vertical text is turned, and a narrow upright one is centred on the column. Page
// and job control belong to the owner, which calls finish() before it ends a page.
class PainterSurface final : public layout::DrawingSurface {
 public:
  // searchableText: the page is a PDF people read on screen (a PDF file, not a job for paper),
  // so each vertical form also carries its character's text, for copying and searching.
  PainterSurface(QPainter& painter, FontCache& fonts, bool searchableText = false)
      : painter_(painter), fonts_(fonts), searchableText_(searchableText) {}
  ~PainterSurface() override { finish(); }
  PainterSurface(const PainterSurface&) = delete;
  PainterSurface& operator=(const PainterSurface&) = delete;

  void FontName(std::u32string_view name) override;
  void FontSize(int points) override;
  void FontBold(bool bold) override;
  void FontVertical(bool vertical) override { vertical_ = vertical; }
  void CurrentX(double twips) override { x_ = twips; }
  void CurrentY(double twips) override { y_ = twips; }
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, layout::Rgb colour) override;
  void Circle(double x, double y, double radius, layout::Rgb colour) override;
  void Cls() override {}
  void NewPage() override {}
  void EndDoc() override {}

  // Draws what is still waiting to be drawn.
  void finish();

 private:
  void fontChanging();
  // Draws glyphs of the font at the positions, in the painter's pen, in bold when it is.
  void drawRun(const FontCache::Entry& entry, const QList<quint32>& glyphs,
               const QList<QPointF>& positions);
  // Draws the glyph a quarter turn clockwise, in the middle of the cell at (x_, y_).
  void drawTurned(const FontCache::Entry& entry, const SetGlyph& glyph);
  QPointF onPixel(QPointF point) const;
  const FontCache::Entry& font();

  QPainter& painter_;
  FontCache& fonts_;
  QString name_;
  int points_ = 0;
  bool bold_ = false;
  bool vertical_ = false;
  const FontCache::Entry* font_ = nullptr;  // resolved for name_, points_, bold_
  double x_ = 0;
  double y_ = 0;
  // Glyphs printed with font_ and not drawn yet.
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  // The characters' own glyphs under those of their vertical forms, which a PDF cannot turn back
  // into text: drawn unseen, so that the text copied from a PDF is the card's.
  bool searchableText_;
  QList<quint32> textGlyphs_;
  QList<QPointF> textPositions_;
  QList<SetGlyph> set_;  // reused from Print to Print
};

}  // namespace pomeki::paint
