#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pomeki::postcode::format {

// The postcode table file, in the machine's byte order (it is built where it is used):
//   Header          its checksum: zlib's CRC-32 of every byte of the file but the checksum's own
//   alphabet        alphabetSize × uint32: the characters of the entries, most frequent first
//   cities          cityCount × City, sorted by key (UTF-8 byte order), then prefecture
//   groups          kGroups + 1 × uint32: where each three-digit group starts in byPostcode
//   byPostcode      areaCount × uint32: (postcode % 10000) << kEntryBits | area number, sorted
//                   by postcode
//   areaBlocks      ceil(areaCount / kBlock) × uint32: where areas 0, kBlock, 2·kBlock… start
//   businessBlocks  ceil(businessCount / kBusinessBlock) × uint32: the same for the businesses
//   cityNames       cityNamesSize bytes: UTF-8 city names and keys, each ended by a NUL
//   areas           areaBytes bytes: the areas, sorted by city, then town key, then postcode
//   businesses      businessBytes bytes: the businesses, sorted by postcode
//
// An area: a flags byte (kOwnName, and in kSharedMask the characters its key shares with the
// previous area's: none at a block's or a city's first area), its postcode, the rest of its key
// (the addressKey() form of its town), then its town when that is not the key itself.
// A business: its postcode, its city's number (seven bits a byte, low bits first, the high bit
// set on all bytes but the last), its name, its street and number.
// A postcode is written whole in three bytes (low byte first) at a block's first entry, after
// it as the difference from the previous entry's (zigzag, seven bits a byte).
//
// A coded string is ended by a 0 byte, the only 0 in it. A byte b of 1…kOneByteCodes stands for
// the character alphabet[b − 1]; kTwoByteLead…kLongLead − 1 and one byte more of 1…255 for the
// next 3,825; kLongLead and three bytes more of 1…255 (digits of base 255, high first) for any
// after those.
inline constexpr char kMagic[8] = {'P', 'M', 'K', 'Z', 'I', 'P', '0', '4'};
inline constexpr char kMagicStem[7] = {'P', 'M', 'K', 'Z', 'I', 'P', '0'};

struct Header {
  char magic[8];
  std::uint32_t byteOrder;  // kByteOrder as written
  std::uint32_t alphabetSize;
  std::uint32_t cityCount;
  std::uint32_t areaCount;
  std::uint32_t businessCount;
  std::uint32_t cityNamesSize;
  std::uint32_t areaBytes;
  std::uint32_t businessBytes;
  char date[32];           // the data's date as its source gives it, NUL-ended
  std::uint32_t checksum;  // written last (sealTable), over the file with these bytes left out
};
inline constexpr std::uint32_t kByteOrder = 0x01020304;

struct City {
  std::uint32_t name;        // offset in cityNames
  std::uint32_t key;         // offset in cityNames
  std::uint32_t prefecture;  // 1–47
  std::uint32_t first;       // the city's areas
  std::uint32_t count;
};

inline constexpr std::uint32_t kGroups = 1000;  // postcode / 10000
inline constexpr unsigned kEntryBits = 18;
inline constexpr std::uint32_t kMostEntries = 1u << kEntryBits;
inline constexpr std::uint32_t kBlock = 32;         // areas
inline constexpr std::uint32_t kBusinessBlock = 8;  // looked up alone, so read from near

inline constexpr std::uint8_t kOwnName = 0x80;
inline constexpr std::uint8_t kSharedMask = 0x7F;

inline constexpr unsigned kOneByteCodes = 0xEF;
inline constexpr unsigned kTwoByteLead = 0xF0;
inline constexpr unsigned kLongLead = 0xFF;
inline constexpr std::size_t kTwoByteCodes = (kLongLead - kTwoByteLead) * 255;

// The checksum of a table's bytes (at least a Header's), its own field left out.
std::uint32_t checksum(std::string_view table);
// The table with its checksum written: the last step of writing a table (its reader refuses a
// table whose bytes no longer give the checksum).
std::string seal(std::string table);

inline constexpr std::size_t blockCount(std::uint32_t entries, std::uint32_t block) {
  return (std::size_t{entries} + block - 1) / block;
}

}  // namespace pomeki::postcode::format
