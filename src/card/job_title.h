#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pomeki::card {

// The name of a print job, as the print queue and the PDF's title show it: "年賀状宛名", the
// address file's name (without its folder) and the addressee numbers, "1–120" for a range or
// "12" for one card. An empty file name or a number of 0 is left out.
std::u32string jobTitle(std::string_view path, std::size_t first, std::size_t last);

}  // namespace pomeki::card
