#pragma once

#include <string>
#include <vector>

#include "files/file_error.h"

namespace pomeki::files {

// The path with its links and "." and ".." resolved: the file's real path when it exists,
// otherwise its folder's real path and its name. Empty when the folder does not exist either.
std::string resolvedPath(const std::string& path);

// True when both paths lead to the same file once links are resolved: the same device and
// inode for files that exist, the same resolved path for a file not written yet.
bool sameFile(const std::string& a, const std::string& b);

// True when an output path leads to one of the input files (as sameFile tells; empty inputs are
// none): the check that keeps a PDF from being written over the address or settings file.
bool isOneOf(const std::string& output, const std::vector<std::string>& inputs);

// The file a path names once its symbolic links are followed: the path itself when it is no
// link; a dangling link gives the file it would create. Empty after too many links.
std::string followLinks(const std::string& path);

// Whether a new file may be written at `path` (followed through links): None when it is a
// regular file or absent and its folder can be written to; otherwise why not (IsFolder,
// NotRegular for a named pipe or device, NotFound for a missing folder, NoPermission).
// Nothing is created.
FileError checkWritableFile(const std::string& path);

}  // namespace pomeki::files
