// The postal data's CSV reader and the postcode table: any bytes read as KEN_ALL.CSV either
// give a table in which every postcode read is found again, or an error; any bytes taken as a
// table (sealed with their checksum, so that the reader reads past it) are refused or answer
// lookups without reading outside themselves; and a good table with bytes flipped at the
// offsets the input gives is always refused.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "postcode/postcode_check.h"
#include "postcode/postcode_table.h"
#include "postcode/table_builder.h"
#include "postcode/table_format.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

namespace {

// A good table with every section holding bytes: areas of two cities and a few businesses.
const std::string& seedTable() {
  static const std::string bytes = [] {
    postcode::TableBuilder builder;
    builder.add({600042, 1, "札幌市中央区", "大通西", {}});
    builder.add({640820, 1, "札幌市中央区", "大通西（２０～２８丁目）", {}});
    builder.add({600000, 1, "札幌市中央区", "以下に掲載がない場合", {}});
    builder.add({1000001, 13, "千代田区", "千代田", {}});
    builder.add({1008111, 13, "千代田区", "千代田１－１", "宮内庁"});
    builder.add({600808, 1, "札幌市北区", "北八条西５丁目", "北海道大学"});
    builder.setDate("2026-12-01");
    return builder.bytes();
  }();
  return bytes;
}

// The seed table with up to four bytes flipped: each five bytes of the input are an offset (four
// bytes, low first) and a mask (none taken as 1). CRC-32 finds every change within four bytes in
// a row and any three flipped bits in a table this small; other changes but for one in 2^32.
void checkFlipsAreFound(const std::uint8_t* data, std::size_t size) {
  const std::string& seed = seedTable();
  std::string flipped = seed;
  for (std::size_t at = 0; at + 5 <= size && at < 20; at += 5) {
    const std::uint32_t offset = data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                 static_cast<std::uint32_t>(data[at + 3]) << 24;
    const std::uint8_t mask = data[at + 4] != 0 ? data[at + 4] : 1;
    char& byte = flipped[offset % flipped.size()];
    byte = static_cast<char>(byte ^ mask);
  }
  if (flipped == seed) return;  // no flips, or flips that undid one another
  std::string refused;
  check(postcode::Table::fromBytes(std::move(flipped), refused) == nullptr);
  check(!refused.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  postcode::TableBuilder builder;
  const std::string error = postcode::readAreaCsv(bytes, builder);
  check(error.empty() || builder.size() == 0);
  if (error.empty()) {
    std::string refused;
    const auto table = postcode::Table::fromBytes(builder.bytes(), refused);
    check(table != nullptr);
    check(table->size() == builder.size());
  }

  std::string refused;
  check((postcode::Table::fromBytes(std::string(bytes), refused) == nullptr) != refused.empty());
  std::string sealedRefused;
  const auto table =
      postcode::Table::fromBytes(postcode::format::seal(std::string(bytes)), sealedRefused);
  check((table == nullptr) != sealedRefused.empty());
  if (table) {
    const std::u32string text = text::fromUtf8(bytes.substr(0, 64));
    (void)table->lookup(size > 7 ? data[3] * 10000u + data[5] : 0);
    (void)table->find(text);
    (void)postcode::checkPostcode(*table, U"060-0042", text);
  }

  checkFlipsAreFound(data, size);
  return 0;
}
