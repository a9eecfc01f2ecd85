#pragma once

#include <string>
#include <string_view>

namespace pomeki::text {

// The name of the file a path names: what follows its last "/" (the whole path without one).
std::string fileName(std::string_view path);

// The folder a path's file is in: what comes before its last "/", "/" for a file at the root
// and "." for a path without a folder.
std::string folderOf(std::string_view path);

}  // namespace pomeki::text
