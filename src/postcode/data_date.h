#pragma once

#include <string>
#include <string_view>

namespace pomeki::postcode {

// The postal data's date as a table stores it, in Japanese for the window and the reports:
// "04 May 2022" (the SKK dictionaries' time stamp) and "2026-11-30" (a rebuilt table's files)
// both as "2022年5月4日". Anything else is given back as it is.
std::string japaneseDate(std::string_view stored);

}  // namespace pomeki::postcode
