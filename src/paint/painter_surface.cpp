#include "paint/painter_surface.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "layout/units.h"
#include "paint/qt_text.h"

namespace pomeki::paint {

namespace {

// Twips in one point.
using layout::units::kTwipsPerPoint;

QPen thinPen(layout::Rgb colour) {
  QPen pen(QColor(colour.r, colour.g, colour.b));
  pen.setCosmetic(true);  // one device pixel wide at any scale
  pen.setWidth(1);
  return pen;
}

// Draws the glyphs with the font, in the painter's pen.
void drawGlyphs(QPainter& painter, const QRawFont& font, const QList<quint32>& glyphs,
                const QList<QPointF>& positions) {
  QGlyphRun run;
  run.setRawFont(font);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace

const FontCache::Entry& FontCache::get(const QString& name, int twips, bool bold) {
  auto key = std::make_tuple(name, twips, bold);
  auto found = entries_.find(key);
  if (found != entries_.end()) return found->second;
  Entry entry;
  entry.font = QFont(name);
  // The painter works in twips, so the size is given in twips as a pixel size.
  entry.font.setPixelSize(twips);
  entry.font.setBold(bold);
  entry.font.setHintingPreference(QFont::PreferNoHinting);
  entry.raw = QRawFont::fromFont(entry.font);
  entry.ascent = entry.raw.isValid() ? entry.raw.ascent() : 0;
  if (bold && entry.raw.isValid()) {
    QFont regular = entry.font;
    regular.setBold(false);
    entry.regular = QRawFont::fromFont(regular);
    // The same face asked for in bold and in regular weight: a family without a bold face,
    // such as the IPA fonts, whose bold is made up.
    entry.madeUpBold =
        entry.regular.isValid() && entry.regular.fontTable("head") == entry.raw.fontTable("head");
    entry.boldShift = 0.5 * entry.raw.lineThickness();
  }
  if (entry.raw.isValid()) {
    std::unique_ptr<VerticalShaper>& shaper = shapers_[std::make_tuple(
        entry.raw.familyName(), entry.raw.styleName(), static_cast<int>(entry.raw.weight()))];
    if (!shaper) shaper = std::make_unique<VerticalShaper>(entry.raw);
    entry.vertical = shaper.get();
  }
  return entries_.emplace(std::move(key), std::move(entry)).first->second;
}

const QRectF& FontCache::outline(const Entry& entry, quint32 glyph) {
  const auto key = std::make_pair(&entry, glyph);
  auto found = outlines_.find(key);
  if (found == outlines_.end()) found = outlines_.emplace(key, entry.raw.boundingRect(glyph)).first;
  return found->second;
}

void PainterSurface::FontName(std::u32string_view name) {
  QString qname = toQString(name);
  if (qname != name_) {
    fontChanging();
    name_ = std::move(qname);
  }
}

void PainterSurface::FontSize(int points) {
  if (points != points_) {
    fontChanging();
    points_ = points;
  }
}

void PainterSurface::FontBold(bool bold) {
  if (bold != bold_) {
    fontChanging();
    bold_ = bold;
  }
}

void PainterSurface::fontChanging() {
  finish();  // the glyphs waiting are drawn with the font they were printed in
  font_ = nullptr;
}

const FontCache::Entry& PainterSurface::font() {
  if (font_ == nullptr) font_ = &fonts_.get(name_, points_ * kTwipsPerPoint, bold_);
  return *font_;
}

namespace {

QPointF advanceOf(const FontCache::Entry& entry, quint32 glyph) {
  auto found = entry.advances.find(glyph);
  if (found == entry.advances.end()) {
    found = entry.advances
                .emplace(glyph, entry.raw.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0))
                .first;
  }
  return found->second;
}

}  // namespace

bool setGlyphs(const FontCache::Entry& entry, std::u32string_view text, bool vertical, QPointF cell,
               QList<SetGlyph>& out) {
  out.clear();
  if (!entry.raw.isValid()) return false;
  const QList<quint32> indexes = entry.raw.glyphIndexesForString(toQString(text));
  if (indexes.isEmpty() || indexes.contains(0U)) return false;
  // The top-left of the character cell is at `cell`: the baseline lies one ascent lower.
  QPointF position(cell.x(), cell.y() + entry.ascent);
  if (vertical && text.size() == 1 && indexes.size() == 1 && entry.vertical) {
    const quint32 own = indexes.front();
    const quint32 form = entry.vertical->glyph(text.front(), own);
    const double em = entry.raw.pixelSize();
    if (form == own && turnsInColumn(text.front())) {
      // Set sideways in a column with no form of its own: turned about the cell's middle.
      out.append({own, own, QPointF(cell.x() + em / 2, cell.y() + em / 2), true});
      return true;
    }
    if (form == own) {
      // Upright without a form of its own: a narrower character (half-width Latin, a
      // proportional kana) is centred across the column, on the axis of the full-width ones.
      const double advance = advanceOf(entry, own).x();
      if (advance > 0 && advance < em) position.rx() += (em - advance) / 2;
    }
    // A vertical form is drawn from the same origin: it is designed for the same square.
    out.append({form, own, position});
    return true;
  }
  for (const quint32 glyph : indexes) {
    out.append({glyph, glyph, position});
    position += advanceOf(entry, glyph);
  }
  return true;
}

void PainterSurface::Print(std::u32string_view text) {
  if (points_ <= 0 || text.empty()) return;  // a size of 0 points draws nothing
  const QString qtext = toQString(text);
  // Blanks, such as the ideographic spaces that align the columns, leave no ink: only their
  // step counts, and the layout has already taken it.
  if (std::all_of(qtext.begin(), qtext.end(), [](QChar c) { return c.isSpace(); })) return;
  const FontCache::Entry& entry = font();
  if (!setGlyphs(entry, text, vertical_, QPointF(x_, y_), set_)) {
    // A character the font lacks: let Qt find a font that has it.
    finish();
    painter_.setFont(entry.font);
    painter_.setPen(Qt::black);
    painter_.drawText(QPointF(x_, y_ + entry.ascent), qtext);
    return;
  }
  for (const SetGlyph& glyph : set_) {
    if (glyph.turned) {
      drawTurned(entry, glyph);
      continue;
    }
    glyphs_.append(glyph.glyph);
    positions_.append(glyph.origin);
    if (searchableText_ && glyph.glyph != glyph.own) {
      textGlyphs_.append(glyph.own);
      textPositions_.append(glyph.origin);
    }
  }
}

void PainterSurface::drawTurned(const FontCache::Entry& entry, const SetGlyph& glyph) {
  finish();  // what was printed before lies under it
  const QPointF middle = fonts_.outline(entry, glyph.glyph).center();
  painter_.save();
  painter_.translate(glyph.origin);
  painter_.rotate(90);
  painter_.setPen(Qt::black);
  // The middle of the glyph's ink on the middle of the cell.
  drawRun(entry, {glyph.glyph}, {-middle});
  painter_.restore();
}

void PainterSurface::drawRun(const FontCache::Entry& entry, const QList<quint32>& glyphs,
                             const QList<QPointF>& positions) {
  // Qt's PDF writer makes bold up by drawing each glyph twice, the second time a little to the
  // right and marked as no text. On other devices Qt thickens the outline instead by a share of
  // the font's size, and the surfaces size their fonts in twips, many times the pixels they
  // cover on the panel: every character would be a blot. There the surface draws the second
  // copy itself, so that bold looks the same on the panel and on paper.
  if (!entry.madeUpBold || painter_.paintEngine()->type() == QPaintEngine::Pdf) {
    drawGlyphs(painter_, entry.raw, glyphs, positions);
    return;
  }
  drawGlyphs(painter_, entry.regular, glyphs, positions);
  QList<QPointF> shifted = positions;
  for (QPointF& position : shifted) position.rx() += entry.boldShift;
  drawGlyphs(painter_, entry.regular, glyphs, shifted);
}

void PainterSurface::finish() {
  if (glyphs_.isEmpty() || font_ == nullptr) return;
  // A PDF maps each glyph back to text through the font's character map, which does not reach
  // the vertical forms: the characters' own glyphs carry the text instead, drawn first in the
  // paper's white so that the vertical forms cover them. Transparent text would do as well
  // on screen, but printing filters turn a page with any transparency into one picture. A job
  // for paper goes without: white could only take ink off where two runs overlap.
  if (searchableText_ && !textGlyphs_.isEmpty()) {
    painter_.setPen(Qt::white);
    drawGlyphs(painter_, font_->raw, textGlyphs_, textPositions_);
  }
  painter_.setPen(Qt::black);
  drawRun(*font_, glyphs_, positions_);
  glyphs_.clear();
  positions_.clear();
  textGlyphs_.clear();
  textPositions_.clear();
}

QPointF PainterSurface::onPixel(QPointF point) const {
  // The centre of the device pixel the point falls in, so that a one-pixel line covers that
  // pixel alone instead of half of two.
  const QTransform& toDevice = painter_.deviceTransform();
  const QPointF device = toDevice.map(point);
  const QPointF centre(std::floor(device.x()) + 0.5, std::floor(device.y()) + 0.5);
  return toDevice.inverted().map(centre);
}

void PainterSurface::Line(double x1, double y1, double x2, double y2, layout::Rgb colour) {
  finish();
  painter_.setPen(thinPen(colour));
  // On whole pixels a line needs no smoothing, and drawn without it is much cheaper.
  const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.drawLine(onPixel(QPointF(x1, y1)), onPixel(QPointF(x2, y2)));
  painter_.setRenderHint(QPainter::Antialiasing, smooth);
}

void PainterSurface::Circle(double x, double y, double radius, layout::Rgb colour) {
  finish();
  painter_.setPen(thinPen(colour));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawEllipse(QPointF(x, y), radius, radius);
}

}  // namespace pomeki::paint
