#pragma once

#include <array>
#include <string_view>

namespace pomeki::text {

// The words of the marks a year may carry for an addressee, in the order of address::Mark and
// of addressbook::HistoryMark: sent, received, mourning, returned. A year column of the book is
// named by its year and the word ("2027送"), and a card history writes them after the year.
inline constexpr std::array<std::string_view, 4> kMarkWords = {"送", "受", "喪中", "戻"};

}  // namespace pomeki::text
