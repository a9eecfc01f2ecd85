// Builds the postcode table installed with the program from the SKK postcode dictionaries:
//   make_postcode_table AREA-DICTIONARY BUSINESS-DICTIONARY OUTPUT
#include <cstdio>
#include <string>

#include "files/file_reading.h"
#include "files/pending_file.h"
#include "postcode/table_builder.h"

using namespace pomeki;

// Exit status 2 means wrong usage; 1 means an unreadable input, a dictionary error or an output
// that could not be written.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_postcode_table AREA-DICTIONARY BUSINESS-DICTIONARY OUTPUT\n");
    return 2;
  }
  postcode::TableBuilder builder;
  for (int i = 1; i <= 2; ++i) {
    // Each dictionary is read whole, up to 64 << 20 bytes, into one builder; the flag passed to
    // readSkkDictionary is true only for the second file, the business dictionary of the usage
    // line.
    const files::FileRead read = files::readWholeFile(argv[i], std::size_t{64} << 20);
    if (read.error != files::FileError::None) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    const std::string error = postcode::readSkkDictionary(read.bytes, i == 2, builder);
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
      return 1;
    }
  }
  // The output is written only after both dictionaries have been read without error.
  if (files::replaceFile(argv[3], builder.bytes()) != files::FileError::None) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
    return 1;
  }
  return 0;
}
