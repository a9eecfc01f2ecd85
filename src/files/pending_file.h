#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "files/file_error.h"

namespace pomeki::files {

// What a write does with a target that exists but is no regular file (a named pipe, a
// terminal, /dev/stdout, /dev/full): refuse it (NotRegular), or write to it in one go at commit.
enum class Streams { Refuse, WriteAtCommit };

// The one way this program writes a file: the content goes to a temporary file beside the
// target and is put in its place only when whole, so a failed write leaves neither a partial
// file nor a damaged older one. The rules:
// - Symbolic links are followed: the link stays and the file it leads to is replaced, in that
//   file's own folder. A dangling link creates the file it points to when that file's folder
//   exists (the link then leads to it); otherwise NotFound.
// - The temporary file has no name until commit where the file system allows (O_TMPFILE), so a
//   process killed while writing leaves nothing behind; elsewhere it is a hidden file with a
//   random name beside the target.
// - A new file gets the permissions the process's umask allows (the umask itself is never
//   changed: other threads run beside); a replaced file keeps the older file's permissions.
// - The target is pinned at open: the file it was (device and inode), or that there was none.
//   If by commit it was replaced by another file, removed, created or turned into something
//   else, the write is refused (Changed) and everything is left as it is.
// - A file the process may not write (read-only) is not replaced: NoPermission.
// - Every descriptor is closed on exec; every write, the sync and the close are checked.
// - A target that is no regular file gets its temporary file in the temporary folder (TMPDIR)
//   and is written in one go at commit, when `streams` allows it.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { discard(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the empty temporary file for `target`, discarding an earlier one.
  FileError open(const std::string& target, Streams streams = Streams::WriteAtCommit);
  // The temporary file's descriptor, for writers that take a descriptor (its position is where
  // the next byte goes); -1 when nothing is open. Still owned by this object.
  int descriptor() const { return fd_; }
  // Appends bytes to the temporary file, all of them or an error.
  FileError write(std::string_view bytes);
  // Flushes the content to disk and puts it in place of the target. On failure the target is
  // as it was and the temporary file is gone.
  FileError commit();
  // Removes the temporary file; the target is as it was.
  void discard();

 private:
  FileError openTarget(const std::string& target, Streams streams);
  FileError openTemporary(int folder, bool readBack);
  FileError linkTemporary();
  FileError targetUnchanged() const;
  FileError writeToStream();

  int folder_ = -1;            // the target's folder, held open so it cannot move under us
  std::string name_;           // the target's name in folder_
  std::string streamPath_;     // a target that is no regular file, written at commit
  std::string temporaryName_;  // the temporary file's name in folder_ once it has one
  int fd_ = -1;
  bool anonymous_ = false;
  bool existed_ = false;
  dev_t device_ = 0;  // the target as it was at open, when it existed
  ino_t inode_ = 0;
  dev_t temporaryDevice_ = 0;
  ino_t temporaryInode_ = 0;
};

// Writes `bytes` as the whole new content of `path` through a PendingFile. A target that
// exists but is no regular file is refused (NotRegular) and left as it is.
FileError replaceFile(const std::string& path, std::string_view bytes);

}  // namespace pomeki::files
