#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "book/book_addressee.h"
#include "layout/character_runs.h"
#include "layout/drawing_surface.h"
#include "layout/font_choice.h"
#include "layout/target.h"

// The name columns of a book entry's card, as the addressee's and the sender's rules set them.
namespace pomeki::layout::detail {

inline constexpr double kSmallestSize = 6;  // no text of a book card is set smaller
inline constexpr double kGroupGap = 1.5;    // the least room between columns of different kinds

// The height of n characters of size ff, each a step of half the size.
constexpr double cells(std::size_t n, double ff) { return static_cast<double>(n) * 0.5 * ff; }

// The room between two name columns of characters `step` apart.
inline double nameColumnGap(double step) { return std::max(0.4 * step, 0.8); }

// The size of the organisation's columns beside names of size `nameFf`, with `chosen` the size
// the user chose.
inline double organisationSize(double nameFf, double chosen) {
  return std::max(kSmallestSize, std::min(std::floor(chosen), std::floor(0.6 * nameFf)));
}

// One name column: a short title above, the family name, the given name spaced out to the
// longest and the honorific, bottoms of the honorifics aligned.
struct NameColumn {
  std::u32string_view title;
  std::u32string_view family;
  std::u32string_view given;
  std::u32string_view honorific;
};

// The column of `name`, without title or honorific: a name in one piece is set as the given
// name; a joint name (not the first) with the first one's family name, or none, shares it.
inline NameColumn nameColumnOf(const address::CardName& name, const address::CardName& first,
                               bool joint) {
  const bool onePiece = name.given.empty();
  NameColumn column;
  column.given = onePiece ? std::u32string_view(name.family) : std::u32string_view(name.given);
  column.family = onePiece || (joint && name.family == first.family)
                      ? std::u32string_view()
                      : std::u32string_view(name.family);
  return column;
}

// The longest family name, given name and honorific of some name columns, in characters.
struct NameLengths {
  std::size_t family = 0;
  std::size_t given = 0;
  std::size_t honorific = 0;
};

inline NameLengths longestOf(const NameColumn* columns, std::size_t count) {
  NameLengths out;
  for (std::size_t i = 0; i < count; ++i) {
    out.family = std::max(out.family, columns[i].family.size());
    out.given = std::max(out.given, columns[i].given.size());
    out.honorific = std::max(out.honorific, columns[i].honorific.size());
  }
  return out;
}

// How far apart the characters of a given name of `length` characters are set when it is spaced
// out to the longest one, of `longest` characters, at `step` millimetres a character.
inline double givenAdvance(std::size_t length, std::size_t longest, double step) {
  return length > 1 ? step * static_cast<double>(longest - 1) / static_cast<double>(length - 1)
                    : step;
}

// A run of characters of one column, evenly `advance` apart, the first cell's top at `top`.
struct Run {
  std::u32string_view text;
  double x = 0;
  double top = 0;
  double ff = 0;
  double advance = 0;
};

// The runs of a card face's columns, at most N; those past N are left out.
template <std::size_t N>
struct Runs {
  std::array<Run, N> runs;
  std::size_t count = 0;
  void add(std::u32string_view text, double x, double top, double ff, double advance) {
    if (text.empty() || count == runs.size()) return;
    runs[count++] = {text, x, top, ff, advance};
  }
  void add(std::u32string_view text, double x, double top, double ff) {
    add(text, x, top, ff, 0.5 * ff);
  }
  // Sets the runs vertically, in the order they were added.
  void draw(DrawingSurface& ob, const FontChoice& font, const Target& target) const {
    for (std::size_t i = 0; i < count; ++i) {
      const Run& r = runs[i];
      tategakiSpaced(ob, r.text, target.bai, target.dx + r.x, target.dy + r.top - r.advance, r.ff,
                     r.advance, font.name, font.bold);
    }
  }
};

}  // namespace pomeki::layout::detail
