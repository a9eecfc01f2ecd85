#pragma once

#include <QRawFont>
#include <QtGlobal>
#include <unordered_map>

struct hb_font_t;
struct hb_buffer_t;

namespace pomeki::paint {

// True for a character that a column turns a quarter turn clockwise when the font has no
// vertical form for it: those Unicode sets sideways in vertical text (Vertical_Orientation R,
// and Tr without its form), such as dashes and the full-width hyphen-minus. Half-width Latin
// letters, digits and punctuation stay upright, as do the characters that stand upright in a
// column and the stroke the numeral conversion writes for a hyphen.
bool turnsInColumn(char32_t character);

// The vertical forms of one font: the glyphs that the font's own vertical substitutions (the
// OpenType features vert and vrt2) put in place of characters set in a column. Each character
// is shaped once and remembered.
class VerticalShaper final {
 public:
  explicit VerticalShaper(const QRawFont& font);
  ~VerticalShaper();
  VerticalShaper(const VerticalShaper&) = delete;
  VerticalShaper& operator=(const VerticalShaper&) = delete;

  // The glyph of the character in a column; `horizontal`, its glyph in a line, when the font
  // has no vertical form for it.
  quint32 glyph(char32_t character, quint32 horizontal);

 private:
  // The glyph HarfBuzz chooses for the character alone in a column, or 0.
  quint32 shape(char32_t character);

  hb_font_t* font_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  std::unordered_map<char32_t, quint32> glyphs_;
};

}  // namespace pomeki::paint
