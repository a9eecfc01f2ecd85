#pragma once

#include <cstdint>

namespace pomeki::postcode::format {

// The postcode table file, in the machine's byte order (it is built where it is used):
//   Header, then cityCount City sorted by key, then recordCount Record sorted by postcode, then
//   recordCount record numbers sorted by city and town key (each city's run named by the city),
//   then the string pool (UTF-8 strings, each ended by a NUL; offset 0 is the empty string).
// Keys are addressKey() forms; most equal the name itself and share its string.
inline constexpr char kMagic[8] = {'P', 'M', 'K', 'Z', 'I', 'P', '0', '2'};

struct Header {
  char magic[8];
  std::uint32_t byteOrder;  // kByteOrder as written
  std::uint32_t cityCount;
  std::uint32_t recordCount;
  std::uint32_t poolSize;
  char date[32];  // the data's date as its source gives it, NUL-ended
};
inline constexpr std::uint32_t kByteOrder = 0x01020304;

struct City {
  std::uint32_t name;        // pool offset
  std::uint32_t key;         // pool offset
  std::uint32_t prefecture;  // 1–47
  std::uint32_t first;       // the city's run in the records by key
  std::uint32_t count;
};

struct Record {
  std::uint32_t postcode;  // seven digits as a number
  std::uint32_t city;      // index into the cities
  std::uint32_t town;      // pool offset: the town, or for a business its street and number
  std::uint32_t office;    // pool offset: the business's name; 0 for an area
  std::uint32_t townKey;   // pool offset: the town's key; empty for a business, which matches
                           // its whole city
};

}  // namespace pomeki::postcode::format
