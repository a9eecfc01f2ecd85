#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/drawing_surface.h"

namespace pomeki::layout {

// A surface that keeps every operation with its arguments, in order. Tests compare what a
// layout drew with the expected figures; benchmarks lay out onto it without a window.
class RecordingSurface final : public DrawingSurface {
 public:
  enum class Kind {
    FontName,
    FontSize,
    FontBold,
    FontVertical,
    CurrentX,
    CurrentY,
    Print,
    Line,
    Circle,
    Cls,
    NewPage,
    EndDoc
  };

  struct Op {
    Kind kind;
    std::uint32_t textStart = 0;  // FontName, Print: the text's place in the surface's text store
    std::uint32_t textLength = 0;
    double a =
        0;  // CurrentX/CurrentY value, FontSize, FontBold and FontVertical (0/1); Line x1; Circle x
    double b = 0;  // Line y1; Circle y
    double c = 0;  // Line x2; Circle radius
    double d = 0;  // Line y2
    Rgb colour{};  // Line, Circle
  };

  // One Print with the state it was drawn in.
  struct Glyph {
    std::u32string text;
    double x = 0;
    double y = 0;
    std::u32string fontName;
    int fontSize = 0;
    bool bold = false;
    bool vertical = false;
  };

  void FontName(std::u32string_view name) override;
  void FontSize(int points) override;
  void FontBold(bool bold) override;
  void FontVertical(bool vertical) override;
  void CurrentX(double twips) override;
  void CurrentY(double twips) override;
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, Rgb colour) override;
  void Circle(double x, double y, double radius, Rgb colour) override;
  void Cls() override;
  void NewPage() override;
  void EndDoc() override;

  const std::vector<Op>& ops() const { return ops_; }
  // The text of a FontName or Print operation.
  std::u32string_view text(const Op& op) const {
    return std::u32string_view(texts_).substr(op.textStart, op.textLength);
  }
  // Every Print since the start, with the font and position in force at that moment.
  std::vector<Glyph> glyphs() const;
  // True when an operation that puts something on the surface was recorded: a Print, a Line or
  // a Circle (font settings and positions alone draw nothing).
  bool drawsAnything() const;
  // Hands every operation, in order, to another surface.
  void replay(DrawingSurface& target) const;
  // Forgets all operations, keeping the storage for reuse.
  void clear() {
    ops_.clear();
    texts_.clear();
  }

 private:
  void pushText(Kind kind, std::u32string_view text);

  std::vector<Op> ops_;
  // The texts of all operations one after another, so that recording allocates nothing once
  // the storage has grown.
  std::u32string texts_;
};

}  // namespace pomeki::layout
