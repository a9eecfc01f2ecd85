#pragma once

#include <cstddef>
#include <cstdint>

namespace pomeki::postcode::format {

// The postcode table file, in the machine's byte order (it is built where it is used):
//   Header
//   alphabet      alphabetSize × uint32: the characters of the entries, most frequent first
//   cities        cityCount × City, sorted by key (UTF-8 byte order), then prefecture
//   groups        kGroups + 1 × uint32: where each three-digit group starts in byPostcode
//   byPostcode    entryCount × uint32: (postcode % 10000) << kEntryBits | entry number, sorted
//                 by postcode, areas before businesses
//   blocks        ceil(entryCount / kBlock) × uint32: where entries 0, kBlock, 2·kBlock… start
//   cityNames     cityNamesSize bytes: UTF-8 city names and keys, each ended by a NUL
//   entries       entryBytes bytes: the entries, sorted by city, then town key
//
// An entry: a flags byte (kBusiness, kOwnName, and in kSharedMask the characters its key shares
// with the previous entry's: none at a block's or a city's first entry); the postcode, at a
// block's first entry in three bytes (low byte first), after it as the difference from the
// previous entry's (zigzag, seven bits a byte, low bits first, the high bit set on all bytes but
// the last); the rest of its key; its name when it is not the key itself (the name as the data
// gives it, or for a business its street and number); for a business its name. Keys are
// addressKey() forms: a business's is empty, as it matches its whole city.
//
// A coded string is ended by a 0 byte. A byte b of 1…kOneByteCodes stands for the character
// alphabet[b − 1]; kTwoByteLead…kLongLead − 1 and one byte more for the next 3,840; kLongLead
// and three bytes more (high byte first) for any after those.
inline constexpr char kMagic[8] = {'P', 'M', 'K', 'Z', 'I', 'P', '0', '3'};
inline constexpr char kMagicStem[7] = {'P', 'M', 'K', 'Z', 'I', 'P', '0'};

struct Header {
  char magic[8];
  std::uint32_t byteOrder;  // kByteOrder as written
  std::uint32_t alphabetSize;
  std::uint32_t cityCount;
  std::uint32_t entryCount;
  std::uint32_t cityNamesSize;
  std::uint32_t entryBytes;
  char date[32];  // the data's date as its source gives it, NUL-ended
};
inline constexpr std::uint32_t kByteOrder = 0x01020304;

struct City {
  std::uint32_t name;        // offset in cityNames
  std::uint32_t key;         // offset in cityNames
  std::uint32_t prefecture;  // 1–47
  std::uint32_t first;       // the city's entries
  std::uint32_t count;
};

inline constexpr std::uint32_t kGroups = 1000;  // postcode / 10000
inline constexpr unsigned kEntryBits = 18;
inline constexpr std::uint32_t kMostEntries = 1u << kEntryBits;
inline constexpr std::uint32_t kBlock = 32;

inline constexpr std::uint8_t kBusiness = 0x80;
inline constexpr std::uint8_t kOwnName = 0x40;
inline constexpr std::uint8_t kSharedMask = 0x3F;

inline constexpr unsigned kOneByteCodes = 0xEF;
inline constexpr unsigned kTwoByteLead = 0xF0;
inline constexpr unsigned kLongLead = 0xFF;
inline constexpr std::size_t kTwoByteCodes = (kLongLead - kTwoByteLead) * 256;

inline constexpr std::size_t blockCount(std::uint32_t entries) {
  return (std::size_t{entries} + kBlock - 1) / kBlock;
}

}  // namespace pomeki::postcode::format
