// Writes a generated address file: generate_addresses LINES FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "address_generator.h"

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_addresses LINES FILE\n");
    return 2;
  }
  // LINES is read in base 10 with strtoull, so a non-numeric argument reads as 0 lines.
  const std::string bytes = pomeki::bench::generateAddressFile(std::strtoull(argv[1], nullptr, 10));
  // Binary mode writes the generated bytes unchanged, with no newline translation; the temporary
  // stream closes when the statement ends.
  std::ofstream(argv[2], std::ios::binary) << bytes;
  return 0;
}
