#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "files/file_error.h"

namespace pomeki::files {

struct FileRead {
  FileError error = FileError::None;
  std::string bytes;
};

// Reads a whole regular file of at most maxBytes bytes in one go. Anything else is refused
// before a byte is read, without waiting: a folder, a named pipe or a device (NotRegular), a
// larger file (TooLarge; a file that grows past the limit while read is refused too). The read
// stops with Cancelled soon after `cancel`, when given, becomes true.
FileRead readWholeFile(const std::string& path, std::size_t maxBytes,
                       const std::atomic<bool>* cancel = nullptr);

// The first `count` bytes of a regular file, or all of a shorter one; anything else is refused
// as readWholeFile refuses it.
FileRead readFileStart(const std::string& path, std::size_t count);

}  // namespace pomeki::files
