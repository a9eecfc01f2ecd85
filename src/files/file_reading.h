#pragma once

#include <cstddef>
#include <string>

namespace pomeki::files {

// Why a file could not be read or written. NotRegular: a named pipe, a device or a socket,
// which could block or never end. TooLarge: more bytes than the reader takes. Cancelled and
// NoMemory come from the loads that use these files.
enum class FileError {
  None,
  NotFound,
  IsFolder,
  NoPermission,
  NoSpace,
  NotRegular,
  TooLarge,
  NoMemory,
  Cancelled,
  Other
};

// The reason for an errno value of a failed file operation.
FileError fileError(int error);

struct FileRead {
  FileError error = FileError::None;
  std::string bytes;
};

// Reads a whole regular file of at most maxBytes bytes in one go. Anything else is refused
// before a byte is read, without waiting: a folder, a named pipe or a device (NotRegular), a
// larger file (TooLarge; a file that grows past the limit while read is refused too).
FileRead readWholeFile(const std::string& path, std::size_t maxBytes);

// The first `count` bytes of a regular file, or all of a shorter one; anything else is refused
// as readWholeFile refuses it.
FileRead readFileStart(const std::string& path, std::size_t count);

// The file a path names once its symbolic links are followed: the path itself when it is no
// link; a dangling link gives the file it would create. Empty after too many links.
std::string followLinks(const std::string& path);

// Writes a new file beside the file `path` leads to (through its links, which stay) and renames
// it into place, so that a failed write leaves the previous file whole. The new file keeps the
// previous file's permissions. A target that exists but is no regular file is refused
// (IsFolder, NotRegular) and left as it is.
FileError replaceFile(const std::string& path, const std::string& bytes);

// Whether a new file may be written at `path` (followed through links): None when it is a
// regular file or absent and its folder can be written to; otherwise why not (IsFolder,
// NotRegular for a named pipe or device, NotFound for a missing folder, NoPermission).
// Nothing is created.
FileError checkWritableFile(const std::string& path);

}  // namespace pomeki::files
