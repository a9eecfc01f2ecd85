#pragma once

#include <string>

namespace pomeki::files {

// The path with its links and "." and ".." resolved: the file's real path when it exists,
// otherwise its folder's real path and its name. Empty when the folder does not exist either.
std::string resolvedPath(const std::string& path);

// True when both paths lead to the same file once links are resolved: the same device and
// inode for files that exist, the same resolved path for a file not written yet.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace pomeki::files
