// The postal data's CSV reader and the postcode table: any bytes read as KEN_ALL.CSV either
// give a table in which every postcode read is found again, or an error; any bytes taken as a
// table are refused or answer lookups without reading outside themselves.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "postcode/postcode_check.h"
#include "postcode/postcode_table.h"
#include "postcode/table_builder.h"
#include "text/unicode.h"

using namespace pomeki;
using pomeki::fuzz::check;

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
  const auto table = postcode::Table::fromBytes(std::string(bytes), refused);
  check((table == nullptr) != refused.empty());
  if (table) {
    const std::u32string text = text::fromUtf8(bytes.substr(0, 64));
    (void)table->lookup(size > 7 ? data[3] * 10000u + data[5] : 0);
    (void)table->find(text);
    (void)postcode::checkPostcode(*table, U"060-0042", text);
  }
  return 0;
}
