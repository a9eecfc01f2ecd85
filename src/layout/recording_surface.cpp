#include "layout/recording_surface.h"

namespace pomeki::layout {

namespace {

RecordingSurface::Op op(RecordingSurface::Kind kind, double a = 0, double b = 0, double c = 0,
                        double d = 0, Rgb colour = {}) {
  RecordingSurface::Op out{kind, {}, a, b, c, d, colour};
  return out;
}

}  // namespace

void RecordingSurface::FontName(std::u32string_view name) {
  ops_.push_back(op(Kind::FontName));
  ops_.back().text.assign(name);
}
void RecordingSurface::FontSize(int points) { ops_.push_back(op(Kind::FontSize, double(points))); }
void RecordingSurface::FontBold(bool bold) { ops_.push_back(op(Kind::FontBold, bold ? 1.0 : 0.0)); }
void RecordingSurface::CurrentX(double twips) { ops_.push_back(op(Kind::CurrentX, twips)); }
void RecordingSurface::CurrentY(double twips) { ops_.push_back(op(Kind::CurrentY, twips)); }
void RecordingSurface::Print(std::u32string_view text) {
  ops_.push_back(op(Kind::Print));
  ops_.back().text.assign(text);
}
void RecordingSurface::Line(double x1, double y1, double x2, double y2, Rgb colour) {
  ops_.push_back(op(Kind::Line, x1, y1, x2, y2, colour));
}
void RecordingSurface::Circle(double x, double y, double radius, Rgb colour) {
  ops_.push_back(op(Kind::Circle, x, y, radius, 0, colour));
}
void RecordingSurface::Cls() { ops_.push_back(op(Kind::Cls)); }
void RecordingSurface::NewPage() { ops_.push_back(op(Kind::NewPage)); }
void RecordingSurface::EndDoc() { ops_.push_back(op(Kind::EndDoc)); }

void RecordingSurface::replay(DrawingSurface& target) const {
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Kind::FontName:
        target.FontName(op.text);
        break;
      case Kind::FontSize:
        target.FontSize(static_cast<int>(op.a));
        break;
      case Kind::FontBold:
        target.FontBold(op.a != 0);
        break;
      case Kind::CurrentX:
        target.CurrentX(op.a);
        break;
      case Kind::CurrentY:
        target.CurrentY(op.a);
        break;
      case Kind::Print:
        target.Print(op.text);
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
        state.fontName = op.text;
        break;
      case Kind::FontSize:
        state.fontSize = static_cast<int>(op.a);
        break;
      case Kind::FontBold:
        state.bold = op.a != 0;
        break;
      case Kind::CurrentX:
        state.x = op.a;
        break;
      case Kind::CurrentY:
        state.y = op.a;
        break;
      case Kind::Print:
        out.push_back(state);
        out.back().text = op.text;
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace pomeki::layout
