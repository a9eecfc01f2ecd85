#pragma once

#include <sys/stat.h>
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
//   process killed while writing leaves nothing behind; elsewhere, and for the moment between
//   giving it a name and putting it in place, it is a hidden file beside the target named by
//   temporaryNameFor (files/leftovers.h). Such files that a killed process left in the folder
//   are removed at open.
// - A new file gets the permissions the process's umask allows (the umask itself is never
//   changed: other threads run beside); a replaced file keeps the older file's owner, group and
//   permissions (keepOwnerAndMode).
// - The target is pinned at open: the file it was (device and inode), or that there was none.
//   If by commit it was replaced by another file, removed, created or turned into something
//   else, the write is refused (Changed) and everything is left as it is.
// - A file the process may not write, or whose owner may not (read-only, which stops root
//   too), is not replaced: NoPermission.
// - Once in place, the folder is flushed to disk too, so the new name survives a power cut.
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
  // The same for a file that must be this user's own, such as a backup beside the file it
  // keeps: `target` is replaced only when it is absent or a regular file whose owner is the
  // process's effective user or `alsoOwner`. Its link is never followed: a link (IsLink), a
  // folder (IsFolder), anything else but a regular file (NotRegular) or another user's file
  // (OtherOwner) is refused and left as it is.
  FileError openOwnFile(const std::string& target, uid_t alsoOwner);
  // Gives the temporary file the owner, group and permissions of `from`. Where the owner cannot
  // be given away (only root may), the file keeps this user as its owner and gets `from`'s
  // group, and when not even that, the group and others lose what `from` gave them: the file
  // is never open to more users than `from` is.
  FileError keepOwnerAndMode(const struct stat& from);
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
  // Whether the last commit put the file in place, even when it then failed to flush the folder.
  bool placed() const { return placed_; }

 private:
  FileError openTarget(const std::string& target, Streams streams);
  FileError openOwnTarget(const std::string& target, uid_t alsoOwner);
  FileError openInFolder(const struct stat* existing);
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
  bool placed_ = false;
  dev_t device_ = 0;  // the target as it was at open, when it existed
  ino_t inode_ = 0;
  dev_t temporaryDevice_ = 0;
  ino_t temporaryInode_ = 0;
};

// Writes `bytes` as the whole new content of `path` through a PendingFile. A target that
// exists but is no regular file is refused (NotRegular) and left as it is.
FileError replaceFile(const std::string& path, std::string_view bytes);

// What openOwnFile would refuse at `path` as it is now: None for a regular file of this user
// (or of `alsoOwner`) or none at all; otherwise IsLink, IsFolder, NotRegular or OtherOwner,
// or why the path cannot be looked at.
FileError ownFileProblem(const std::string& path, uid_t alsoOwner);

// Hooks for tests that stop a writer at a given moment; null in the program.
namespace test_hooks {
// Called in commit once the temporary file has its name and before it is put in place.
inline void (*afterNamingTemporary)() = nullptr;
}  // namespace test_hooks

}  // namespace pomeki::files
