#pragma once

#include <atomic>
#include <cstddef>
#include <ctime>
#include <string>

#include "files/descriptor.h"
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

// A regular file read a piece at a time, for files too large to hold whole. What open() refuses
// it refuses as readWholeFile does; a file that is or grows larger than maxBytes is TooLarge.
class PieceReader final {
 public:
  FileError open(const std::string& path, std::size_t maxBytes);
  // Puts the next bytes, at most `count` of them, in place of what `piece` held; an empty piece
  // at the end of the file.
  FileError next(std::string& piece, std::size_t count);
  // The file's modification time, as it was when opened.
  std::time_t modified() const { return modified_; }

 private:
  Descriptor fd_;
  std::size_t maxBytes_ = 0;
  std::size_t read_ = 0;
  std::time_t modified_ = 0;
};

}  // namespace pomeki::files
