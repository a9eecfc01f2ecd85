#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace pomeki::files {

// What a file was when it was read, to tell later whether anyone changed it on disk since.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds since the epoch

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path leads to now; exists is false when there is none.
FileStamp stampOf(const std::string& path);

// Where the previous version of a file is kept: beside the file its links lead to, with ".bak"
// added to its name.
std::string backupPath(const std::string& path);

// How a save ended. When changedOnDisk, nothing was written: the file is no longer the one
// opened, and the caller asks whether to write over it.
struct SaveOutcome {
  FileError error = FileError::None;
  bool changedOnDisk = false;
  FileStamp stamp;  // of the file as written, to pass to the next save

  bool ok() const { return error == FileError::None && !changedOnDisk; }
};

// Saves a file the user owns: its previous content becomes the backup (one generation) and
// `bytes` its content, both through the one atomic writer. `opened` is the stamp the file had
// when it was read; a file that differs from it now is left alone (changedOnDisk), unless
// `opened` is null. Both files are written whole before either is put in place, so a full disk
// or a folder that cannot be written to leaves the file and the backup as they were.
SaveOutcome saveWithBackup(const std::string& path, std::string_view bytes,
                           const FileStamp* opened);

// Puts the backup back in place of the file, which in turn becomes the backup, so that a
// restore can itself be undone. NotFound when there is no backup.
SaveOutcome restoreBackup(const std::string& path, const FileStamp* opened);

}  // namespace pomeki::files
