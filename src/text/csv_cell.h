#pragma once

#include <string>
#include <string_view>

namespace pomeki::text {

// Appends a CSV cell as it must be written to be read back the same: between double quotes (each
// quote inside doubled) when it holds a comma, a quote or a line break, or has a space or a tab
// at either end, which a CSV reader takes off an unquoted cell; otherwise as it is. (An
// ideographic space is text to a CSV reader and stays.)
void appendCsvCell(std::string& out, std::string_view cell);

}  // namespace pomeki::text
