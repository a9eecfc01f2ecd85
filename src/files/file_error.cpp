#include "files/file_error.h"

#include <cerrno>

namespace pomeki::files {

FileError fileError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileError::NotFound;
    case EISDIR:
      return FileError::IsFolder;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::NoPermission;
    case ENOSPC:
    case EDQUOT:
    // The file may grow no further (the file system's or the process's limit): no room for it.
    case EFBIG:
      return FileError::NoSpace;
    default:
      return FileError::Other;
  }
}

}  // namespace pomeki::files
