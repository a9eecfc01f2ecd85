#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace pomeki::files {

// What a file was when it was read, to tell later whether anyone changed it on disk since
// (changedSince).
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds since the epoch
  long long changed = 0;   // the inode's change time, which no program can set back
  bool hashed = false;     // whether `hash` is that of the bytes read
  std::uint64_t hash = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path leads to now, without its bytes; exists is false when there is
// none.
FileStamp stampOf(const std::string& path);

// The stamp of a file read as `bytes`, where `before` is stampOf its path taken before the read
// began: a write that comes between moves the times in `before`, so it is seen as a change
// unless it left the bytes read.
FileStamp withBytes(FileStamp before, std::string_view bytes);

// Whether the file is another than the one read as `read`: `now` is its stamp now and
// `bytesNow` what it holds now. When `read` has the hash of the bytes read, the bytes decide:
// other bytes are a change whatever the times say (a rewrite of the same size with its
// modification time put back), the same bytes are none (a file touched, or written again with
// what it held). The times cannot decide alone: the kernel moves them by the clock tick, so a
// write within a few milliseconds of the read keeps even the change time, which no program can
// set back. A save reads the whole file for the backup anyway, so the hash costs it nothing
// more. A stamp without bytes can tell only by the device, inode, size, modification and
// change times, any of which moved meaning a change.
bool changedSince(const FileStamp& read, const FileStamp& now, std::string_view bytesNow);

// Where the previous version of a file is kept: beside the file its links lead to, with ".bak"
// added to its name.
std::string backupPath(const std::string& path);

// How a save ended. When changedOnDisk, nothing was written: the file is no longer the one
// opened, and the caller asks whether to write over it. When backupError is not None, nothing
// was written either: the backup cannot be made, because of what is at `backup` (IsLink,
// IsFolder, NotRegular, OtherOwner, or NoPermission for one made read-only), which is left as
// it is; the caller may ask whether to save without it.
struct SaveOutcome {
  FileError error = FileError::None;
  bool changedOnDisk = false;
  FileError backupError = FileError::None;
  std::string backup;  // the backup's path, when backupError says why it cannot be made
  FileStamp stamp;     // of the file as written, to pass to the next save

  bool ok() const {
    return error == FileError::None && !changedOnDisk && backupError == FileError::None;
  }
};

// Whether a save keeps the previous version as the backup.
enum class Backup { Make, Skip };

// Saves a file the user owns: its previous content becomes the backup (one generation) and
// `bytes` its content, both through the one atomic writer. `opened` is the stamp the file had
// when it was read; a file that differs from it now (changedSince) is left alone
// (changedOnDisk), unless `opened` is null. Both files are written whole before either is put
// in place, so a full disk or a folder that cannot be written to leaves the file and the
// backup as they were. The backup replaces only a regular file of this user or of the file's
// owner (PendingFile::openOwnFile) and gets the file's owner, group and permissions, so that a
// private file's backup stays private. With Backup::Skip the backup is neither made nor
// touched. The check and the write are one step: saves of this program to one folder take
// turns (an advisory lock on the folder), waiting a few seconds at most (Busy), so a change
// another save makes is either seen here or comes after this one.
SaveOutcome saveWithBackup(const std::string& path, std::string_view bytes, const FileStamp* opened,
                           Backup backup = Backup::Make);

// What a change makes of the bytes a file holds: the bytes it is to hold, or nullopt to leave
// the file as it is.
using FileChange = std::function<std::optional<std::string>(std::string_view now)>;

// Changes a file the user owns as saveWithBackup saves it, `change` being given the bytes the
// file holds at the moment of the write: no other save of this program (in this process or
// another) comes between the read and the write, so that a change that only adds, such as a
// mark, never loses another's. A change that gives nullopt writes nothing (error Cancelled).
SaveOutcome updateWithBackup(const std::string& path, const FileChange& change,
                             Backup backup = Backup::Make);

// Puts the backup back in place of the file, which in turn becomes the backup, so that a
// restore can itself be undone. NotFound when there is no backup; a backup that the save would
// not replace is not read either (backupError).
SaveOutcome restoreBackup(const std::string& path, const FileStamp* opened);

}  // namespace pomeki::files
