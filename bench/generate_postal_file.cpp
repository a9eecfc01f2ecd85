// Writes a postal area file in CP932 as the postal service's KEN_ALL.CSV lays it out:
// generate_postal_file MEGABYTES ROWS FILE. Each row has a postcode of its own; the readings,
// which the table leaves out, are drawn out so that ROWS rows fill MEGABYTES (0: readings of
// one character).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "text/cp932.h"
#include "text/unicode.h"

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: generate_postal_file MEGABYTES ROWS FILE\n");
    return 2;
  }
  const std::size_t bytes = std::strtoull(argv[1], nullptr, 10) << 20;
  const std::size_t rows = std::strtoull(argv[2], nullptr, 10);
  using pomeki::text::encodeCp932;
  using pomeki::text::fromUtf8;
  const std::string place = *encodeCp932(fromUtf8("\"北海道\",\"札幌市中央区\",\"大通西"));
  const std::string rest = *encodeCp932(fromUtf8("丁目\",0,0,1,0,0,0\r\n"));
  // The row without its readings: the postcode and the town's number vary in width a little.
  const std::size_t bare = 40 + place.size() + rest.size();
  const std::size_t reading = rows > 0 && bytes / rows > bare ? bytes / rows - bare : 1;
  const std::string kana(reading, '\xB1');  // ｱ
  std::ofstream out(argv[3], std::ios::binary);
  std::string row;
  for (std::size_t i = 0; i < rows; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%07zu", 600000 + i * 37 % 9000000);
    row = "\"01101\",\"060  \",\"";
    row += code;
    row += "\",\"" + kana + "\",\"\",\"\",";
    row += place;
    row += std::to_string(i);
    row += rest;
    out << row;
  }
  return out ? 0 : 1;
}
