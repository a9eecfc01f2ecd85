#include "layout/recording_surface.h"

namespace pomeki::layout {

namespace {

RecordingSurface::Op op(RecordingSurface::Kind kind, double a = 0, double b = 0, double c = 0,
                        double d = 0, Rgb colour = {}) {
  return RecordingSurface::Op{kind, 0, 0, a, b, c, d, colour};
}

}  // namespace

void RecordingSurface::pushText(Kind kind, std::u32string_view text) {
  Op entry = op(kind);
  entry.textStart = static_cast<std::uint32_t>(texts_.size());
  entry.textLength = static_cast<std::uint32_t>(text.size());
  texts_.append(text);
  ops_.push_back(entry);
}

void RecordingSurface::FontName(std::u32string_view name) { pushText(Kind::FontName, name); }
void RecordingSurface::FontSize(int points) { ops_.push_back(op(Kind::FontSize, double(points))); }
void RecordingSurface::FontBold(bool bold) { ops_.push_back(op(Kind::FontBold, bold ? 1.0 : 0.0)); }
void RecordingSurface::FontVertical(bool vertical) {
  ops_.push_back(op(Kind::FontVertical, vertical ? 1.0 : 0.0));
}
void RecordingSurface::CurrentX(double twips) { ops_.push_back(op(Kind::CurrentX, twips)); }
void RecordingSurface::CurrentY(double twips) { ops_.push_back(op(Kind::CurrentY, twips)); }
void RecordingSurface::Print(std::u32string_view text) { pushText(Kind::Print, text); }
void RecordingSurface::Line(double x1, double y1, double x2, double y2, Rgb colour) {
  ops_.push_back(op(Kind::Line, x1, y1, x2, y2, colour));
}
void RecordingSurface::Circle(double x, double y, double radius, Rgb colour) {
  ops_.push_back(op(Kind::Circle, x, y, radius, 0, colour));
}
void RecordingSurface::Cls() { ops_.push_back(op(Kind::Cls)); }
void RecordingSurface::NewPage() { ops_.push_back(op(Kind::NewPage)); }
void RecordingSurface::EndDoc() { ops_.push_back(op(Kind::EndDoc)); }

bool RecordingSurface::drawsAnything() const {
  for (const Op& op : ops_) {
    if (op.kind == Kind::Print || op.kind == Kind::Line || op.kind == Kind::Circle) return true;
  }
  return false;
}

void RecordingSurface::replay(DrawingSurface& target) const {
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Kind::FontName:
        target.FontName(text(op));
        break;
      case Kind::FontSize:
        target.FontSize(static_cast<int>(op.a));
        break;
      case Kind::FontBold:
        target.FontBold(op.a != 0);
        break;
      case Kind::FontVertical:
        target.FontVertical(op.a != 0);
        break;
      case Kind::CurrentX:
        target.CurrentX(op.a);
        break;
      case Kind::CurrentY:
        target.CurrentY(op.a);
        break;
      case Kind::Print:
        target.Print(text(op));
        break;
      case Kind::Line:
        target.Line(op.a, op.b, op.c, op.d, op.colour);
        break;
      case Kind::Circle:
        target.Circle(op.a, op.b, op.c, op.colour);
        break;
      case Kind::Cls:
        target.Cls();
        break;
      case Kind::NewPage:
        target.NewPage();
        break;
      case Kind::EndDoc:
        target.EndDoc();
        break;
    }
  }
}

std::vector<RecordingSurface::Glyph> RecordingSurface::glyphs() const {
  std::vector<Glyph> out;
  Glyph state;
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Kind::FontName:
        state.fontName = text(op);
        break;
      case Kind::FontSize:
        state.fontSize = static_cast<int>(op.a);
        break;
      case Kind::FontBold:
        state.bold = op.a != 0;
        break;
      case Kind::FontVertical:
        state.vertical = op.a != 0;
        break;
      case Kind::CurrentX:
        state.x = op.a;
        break;
      case Kind::CurrentY:
        state.y = op.a;
        break;
      case Kind::Print:
        out.push_back(state);
        out.back().text = text(op);
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace pomeki::layout
