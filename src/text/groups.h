#pragma once

#include <string_view>
#include <vector>

namespace pomeki::text {

// The groups a group cell holds: its parts between ";", "；" or "、", each without the blanks
// (isBlank) around it; empty parts are none.
std::vector<std::string_view> groupNames(std::string_view utf8);

}  // namespace pomeki::text
