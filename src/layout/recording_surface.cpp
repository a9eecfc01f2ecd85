/*
 * Records every DrawingSurface call as an Op in ops_, in call order. The text of font names and
 * printed strings is appended to one shared buffer, texts_, and each record refers to it by offset
 * and length. replay sends the ops in the same order to another surface, so a recorded layout can
 * be drawn again on any surface. drawsAnything, glyphs, lines and circles read the same list to
 * inspect what was recorded.
 */
#include "layout/recording_surface.h"

#include <type_traits>

namespace pomeki::layout {

namespace {

using Kind = RecordingSurface::Kind;
using Data = RecordingSurface::Op::Data;

// Kind names the alternative an Op holds.
template <Kind kind, typename T>
constexpr bool kindHolds =
    std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kind), Data>, T>;
// These checks tie each Kind value to the alternative at the same index of Data, so Kind and the
// order of Data's alternatives cannot drift apart; a new record needs both changed together.
static_assert(kindHolds<Kind::FontName, recorded::FontName>);
static_assert(kindHolds<Kind::FontSize, recorded::FontSize>);
static_assert(kindHolds<Kind::FontBold, recorded::FontBold>);
static_assert(kindHolds<Kind::FontVertical, recorded::FontVertical>);
static_assert(kindHolds<Kind::CurrentX, recorded::CurrentX>);
static_assert(kindHolds<Kind::CurrentY, recorded::CurrentY>);
static_assert(kindHolds<Kind::Print, recorded::Print>);
static_assert(kindHolds<Kind::Line, LineRecord>);
static_assert(kindHolds<Kind::Circle, CircleRecord>);
static_assert(kindHolds<Kind::Cls, recorded::Cls>);
static_assert(kindHolds<Kind::NewPage, recorded::NewPage>);
static_assert(kindHolds<Kind::EndDoc, recorded::EndDoc>);
// This also makes EndDoc the last Kind, with no alternative of Data left without one.
static_assert(std::variant_size_v<Data> == static_cast<std::size_t>(Kind::EndDoc) + 1);

}  // namespace

// Spans keep offsets, not views, because appending may reallocate texts_. Example: storing "AB"
// then "C" gives spans {0,2} and {2,1}.
TextSpan RecordingSurface::store(std::u32string_view text) {
  const TextSpan span{static_cast<std::uint32_t>(texts_.size()),
                      static_cast<std::uint32_t>(text.size())};
  texts_.append(text);
  return span;
}

void RecordingSurface::FontName(std::u32string_view name) {
  ops_.emplace_back(recorded::FontName{store(name)});
}
void RecordingSurface::FontSize(int points) { ops_.emplace_back(recorded::FontSize{points}); }
void RecordingSurface::FontBold(bool bold) { ops_.emplace_back(recorded::FontBold{bold}); }
void RecordingSurface::FontVertical(bool vertical) {
  ops_.emplace_back(recorded::FontVertical{vertical});
}
void RecordingSurface::CurrentX(double twips) { ops_.emplace_back(recorded::CurrentX{twips}); }
void RecordingSurface::CurrentY(double twips) { ops_.emplace_back(recorded::CurrentY{twips}); }
// Print stores its text as FontName does, so a string printed twice is stored twice.
void RecordingSurface::Print(std::u32string_view text) {
  ops_.emplace_back(recorded::Print{store(text)});
}
void RecordingSurface::Line(double x1, double y1, double x2, double y2, Rgb colour) {
  ops_.emplace_back(LineRecord{{x1, y1}, {x2, y2}, colour});
}
void RecordingSurface::Circle(double x, double y, double radius, Rgb colour) {
  ops_.emplace_back(CircleRecord{{x, y}, radius, colour});
}
void RecordingSurface::Cls() { ops_.emplace_back(recorded::Cls{}); }
void RecordingSurface::NewPage() { ops_.emplace_back(recorded::NewPage{}); }
void RecordingSurface::EndDoc() { ops_.emplace_back(recorded::EndDoc{}); }

// Only FontName and Print records carry text; any other op gives an empty view. A returned view
// stays valid only until texts_ is next appended to.
std::u32string_view RecordingSurface::text(const Op& op) const {
  if (op.is<recorded::FontName>()) return text(op.as<recorded::FontName>().name);
  if (op.is<recorded::Print>()) return text(op.as<recorded::Print>().text);
  return {};
}

// A recording of only font and position settings, Cls, NewPage or EndDoc counts as drawing
// nothing.
bool RecordingSurface::drawsAnything() const {
  for (const Op& op : ops_) {
    if (op.is<recorded::Print>() || op.is<LineRecord>() || op.is<CircleRecord>()) return true;
  }
  return false;
}

void RecordingSurface::replay(DrawingSurface& target) const {
  // One overload per record, chosen by std::visit.
  struct Replay {
    const RecordingSurface& from;
    DrawingSurface& to;
    void operator()(const recorded::FontName& r) const { to.FontName(from.text(r.name)); }
    void operator()(const recorded::FontSize& r) const { to.FontSize(r.points); }
    void operator()(const recorded::FontBold& r) const { to.FontBold(r.bold); }
    void operator()(const recorded::FontVertical& r) const { to.FontVertical(r.vertical); }
    void operator()(const recorded::CurrentX& r) const { to.CurrentX(r.twips); }
    void operator()(const recorded::CurrentY& r) const { to.CurrentY(r.twips); }
    void operator()(const recorded::Print& r) const { to.Print(from.text(r.text)); }
    void operator()(const LineRecord& r) const {
      to.Line(r.from.x, r.from.y, r.to.x, r.to.y, r.colour);
    }
    void operator()(const CircleRecord& r) const {
      to.Circle(r.centre.x, r.centre.y, r.radius, r.colour);
    }
    void operator()(const recorded::Cls&) const { to.Cls(); }
    void operator()(const recorded::NewPage&) const { to.NewPage(); }
    void operator()(const recorded::EndDoc&) const { to.EndDoc(); }
  };
  // Replay holds references, so both this recording and the target must outlive the loop;
  // std::visit picks the overload matching each Op's alternative.
  const Replay replay{*this, target};
  for (const Op& op : ops_) std::visit(replay, op.data());
}

// Each glyph's text and font name are copied out of GlyphView into owned strings, so the result
// stays valid after further recording.
std::vector<RecordingSurface::Glyph> RecordingSurface::glyphs() const {
  std::vector<Glyph> out;
  forEachGlyph([&out](const GlyphView& g) {
    out.push_back(Glyph{std::u32string(g.text), g.x, g.y, std::u32string(g.fontName), g.fontSize,
                        g.bold, g.vertical});
  });
  return out;
}

// Line records are copied whole in recorded order; every other op is skipped, and circles are read
// the same way.
std::vector<LineRecord> RecordingSurface::lines() const {
  std::vector<LineRecord> out;
  for (const Op& op : ops_) {
    if (op.is<LineRecord>()) out.push_back(op.as<LineRecord>());
  }
  return out;
}

std::vector<CircleRecord> RecordingSurface::circles() const {
  std::vector<CircleRecord> out;
  for (const Op& op : ops_) {
    if (op.is<CircleRecord>()) out.push_back(op.as<CircleRecord>());
  }
  return out;
}

}  // namespace pomeki::layout
