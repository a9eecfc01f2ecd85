#pragma once

namespace pomeki::files {

// Why a file could not be read or written. NotRegular: a named pipe, a device or a socket,
// which could block or never end. TooLarge: more bytes than the reader takes. Changed: the file
// a write was to replace was swapped for another or turned into something else while it was
// written. IsLink and OtherOwner: what a write that takes only a file of this user found in
// its place. Busy: another save of this program held the file's folder for longer than a save
// waits. Cancelled and NoMemory come from the loads that use these files.
enum class FileError {
  None,
  NotFound,
  IsFolder,
  NoPermission,
  NoSpace,
  NotRegular,
  IsLink,
  OtherOwner,
  TooLarge,
  Changed,
  NoMemory,
  Cancelled,
  Busy,
  Other
};

// The reason for an errno value of a failed file operation.
FileError fileError(int error);

}  // namespace pomeki::files
