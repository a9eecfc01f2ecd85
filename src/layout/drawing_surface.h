#pragma once

#include <cstdint>
#include <string_view>

namespace pomeki::layout {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kRed{255, 0, 0};

// A drawing target: the preview panel or the printer page. Positions are device units, twips
// (1/1440 inch), from the top-left corner; x to the right, y downward. The setters take effect
// for the following Print calls.
class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual void FontName(std::u32string_view name) = 0;
  virtual void FontSize(int points) = 0;  // whole points; 0 must not fail
  virtual void FontBold(bool bold) = 0;
  // True for the characters of a column, which take their vertical forms (turned long vowel
  // mark and brackets, small kana moved to the upper right); false for those of a line.
  virtual void FontVertical(bool vertical) = 0;
  virtual void CurrentX(double twips) = 0;
  virtual void CurrentY(double twips) = 0;
  // Draws the text in black with the top-left of its character cell at (CurrentX, CurrentY).
  virtual void Print(std::u32string_view text) = 0;
  virtual void Line(double x1, double y1, double x2, double y2, Rgb colour) = 0;
  virtual void Circle(double x, double y, double radius, Rgb colour) = 0;
  // Preview only: erases everything, the panel is white again.
  virtual void Cls() = 0;
  // Printer only: ends the page; what is drawn next goes on a new one.
  virtual void NewPage() = 0;
  // Printer only: ends the job; directly after NewPage it adds no empty page.
  virtual void EndDoc() = 0;
};

}  // namespace pomeki::layout
