#pragma once

#include <string>

namespace pomeki::text {

// Why a file could not be read or written.
enum class FileError { None, NotFound, IsFolder, NoPermission, NoSpace, Other };

// The reason for an errno value of a failed file operation.
FileError fileError(int error);

struct FileRead {
  FileError error = FileError::None;
  std::string bytes;
};

// Reads a whole file in one go.
FileRead readWholeFile(const std::string& path);

// Writes a new file beside `path` and renames it into place, so that a failed write leaves the
// previous file whole. The new file keeps the previous file's permissions.
FileError replaceFile(const std::string& path, const std::string& bytes);

}  // namespace pomeki::text
