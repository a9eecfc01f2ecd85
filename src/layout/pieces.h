#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pomeki::layout {

// A text made of up to three pieces that is set as one run without being joined, so that
// padding a name or an address line with blanks costs no allocation.
class Pieces {
 public:
  // Implicit on purpose: a plain text is a run of one piece.
  constexpr Pieces(std::u32string_view text) : parts_{text, {}, {}} {}
  Pieces(const std::u32string& text) : Pieces(std::u32string_view(text)) {}
  constexpr Pieces(const char32_t* text) : Pieces(std::u32string_view(text)) {}
  constexpr Pieces(std::u32string_view a, std::u32string_view b, std::u32string_view c = {})
      : parts_{a, b, c} {}

  constexpr std::size_t size() const {
    return parts_[0].size() + parts_[1].size() + parts_[2].size();
  }

  // The last n characters, or all of them when the text is shorter.
  constexpr Pieces tail(std::size_t n) const {
    Pieces out = *this;
    std::size_t drop = size() > n ? size() - n : 0;
    for (auto& part : out.parts_) {
      const std::size_t cut = drop < part.size() ? drop : part.size();
      part.remove_prefix(cut);
      drop -= cut;
    }
    return out;
  }

  // Calls f with each character as a one-character view, first to last, until f returns
  // false.
  template <typename F>
  constexpr void forEachChar(F&& f) const {
    for (const auto& part : parts_) {
      for (std::size_t i = 0; i < part.size(); ++i) {
        if (!f(part.substr(i, 1))) return;
      }
    }
  }

 private:
  std::array<std::u32string_view, 3> parts_;
};

}  // namespace pomeki::layout
