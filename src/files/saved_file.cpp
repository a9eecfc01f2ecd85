#include "files/saved_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "files/file_paths.h"
#include "files/file_reading.h"
#include "files/pending_file.h"

namespace pomeki::files {

namespace {

// The largest previous version copied into the backup; larger than any file this program saves.
constexpr std::size_t kLargestPrevious = std::size_t{1} << 30;

// Reads the file, or nothing when there is none.
FileError readIfThere(const std::string& path, std::string& bytes, bool& exists) {
  FileRead read = readWholeFile(path, kLargestPrevious);
  exists = read.error != FileError::NotFound;
  if (read.error != FileError::None && exists) return read.error;
  bytes = std::move(read.bytes);
  return FileError::None;
}

// Writes `bytes` to a pending file for `path`; the error when that fails.
FileError prepare(PendingFile& file, const std::string& path, std::string_view bytes) {
  FileError error = file.open(path, Streams::Refuse);
  if (error == FileError::None) error = file.write(bytes);
  return error;
}

// Whether a backup that cannot be opened is kept from it by what is in its place, rather than
// by the disk or the folder that the file itself shares.
bool blockedByWhatIsThere(FileError error) {
  return error == FileError::IsLink || error == FileError::IsFolder ||
         error == FileError::NotRegular || error == FileError::OtherOwner ||
         error == FileError::NoPermission;
}

long long nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

std::uint64_t hashOf(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

// Writes `bytes` in place of the backup at `path` as a save writes it: only over a regular file
// of this user or of `owner`.
FileError replaceOwnFile(const std::string& path, std::string_view bytes, uid_t owner) {
  PendingFile file;
  FileError error = file.openOwnFile(path, owner);
  if (error == FileError::None) error = file.write(bytes);
  if (error == FileError::None) error = file.commit();
  return error;
}

// How long a save waits for another to finish with the folder.
constexpr auto kLockWait = std::chrono::seconds(10);

// Holds the folder of the file a path leads to for one save: an advisory lock that every save
// of this program takes, in this process (each lock is its own open file) or another. The folder
// is locked rather than the file, which a save replaces and which may not be there yet. Where
// the folder cannot be opened or locked at all (no read permission, a file system without
// locks) the save goes ahead unlocked, as it would without this program's other saves.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    const std::string followed = followLinks(path);
    std::filesystem::path folder = std::filesystem::path(followed.empty() ? path : followed);
    folder = folder.parent_path();
    if (folder.empty()) folder = ".";
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= giveUp) {
        busy_ = error == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // which lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another save held the folder for longer than a save waits.
  bool busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

// Writes `bytes` in place of the file at `path`, which held `previous` (nothing when
// !existed), keeping that as the backup; the lock on its folder is held.
SaveOutcome writeHeld(const std::string& path, std::string_view bytes, const std::string& previous,
                      bool existed, Backup backup);

}  // namespace

FileStamp stampOf(const std::string& path) {
  struct stat info {};
  FileStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = nanoseconds(info.st_mtim);
  stamp.changed = nanoseconds(info.st_ctim);
  return stamp;
}

FileStamp withBytes(FileStamp before, std::string_view bytes) {
  before.hashed = true;
  before.hash = hashOf(bytes);
  return before;
}

bool changedSince(const FileStamp& read, const FileStamp& now, std::string_view bytesNow) {
  if (read.exists != now.exists) return true;
  if (!read.exists) return false;
  if (read.hashed) return hashOf(bytesNow) != read.hash;
  return read.device != now.device || read.inode != now.inode || read.size != now.size ||
         read.modified != now.modified || read.changed != now.changed;
}

std::string backupPath(const std::string& path) {
  const std::string followed = followLinks(path);
  return (followed.empty() ? path : followed) + ".bak";
}

SaveOutcome saveWithBackup(const std::string& path, std::string_view bytes, const FileStamp* opened,
                           Backup backup) {
  SaveOutcome outcome;
  const FolderLock lock(path);
  if (lock.busy()) {
    outcome.error = FileError::Busy;
    return outcome;
  }
  // Taken before the read, as the reader that made `opened` took it.
  const FileStamp now = stampOf(path);
  std::string previous;
  bool existed = false;
  if ((outcome.error = readIfThere(path, previous, existed)) != FileError::None) return outcome;
  if (opened != nullptr && changedSince(*opened, now, previous)) {
    outcome.changedOnDisk = true;
    return outcome;
  }
  return writeHeld(path, bytes, previous, existed, backup);
}

SaveOutcome updateWithBackup(const std::string& path, const FileChange& change, Backup backup) {
  SaveOutcome outcome;
  const FolderLock lock(path);
  if (lock.busy()) {
    outcome.error = FileError::Busy;
    return outcome;
  }
  std::string previous;
  bool existed = false;
  if ((outcome.error = readIfThere(path, previous, existed)) != FileError::None) return outcome;
  const std::optional<std::string> bytes = change(previous);
  if (!bytes) {
    outcome.error = FileError::Cancelled;
    return outcome;
  }
  return writeHeld(path, *bytes, previous, existed, backup);
}

namespace {

SaveOutcome writeHeld(const std::string& path, std::string_view bytes, const std::string& previous,
                      bool existed, Backup backup) {
  SaveOutcome outcome;
  PendingFile newFile;
  if ((outcome.error = prepare(newFile, path, bytes)) != FileError::None) return outcome;
  const bool makeBackup = existed && backup == Backup::Make;
  const std::string backupAt = backupPath(path);
  struct stat file {};
  PendingFile newBackup;
  std::string olderBackup;
  bool hadBackup = false;
  if (makeBackup) {
    if (::stat(path.c_str(), &file) != 0) {
      outcome.error = fileError(errno);
      return outcome;
    }
    const FileError refused = newBackup.openOwnFile(backupAt, file.st_uid);
    if (blockedByWhatIsThere(refused)) {
      outcome.backupError = refused;
      outcome.backup = backupAt;
      return outcome;
    }
    outcome.error = refused;
    if (outcome.error == FileError::None) outcome.error = newBackup.keepOwnerAndMode(file);
    if (outcome.error == FileError::None) outcome.error = newBackup.write(previous);
    // Kept to be put back should the file fail to be replaced; the commit below refuses a
    // backup that was swapped since it was opened.
    if (outcome.error == FileError::None) {
      outcome.error = readIfThere(backupAt, olderBackup, hadBackup);
    }
    if (outcome.error != FileError::None) return outcome;
  }

  if (makeBackup && (outcome.error = newBackup.commit()) != FileError::None) return outcome;
  if ((outcome.error = newFile.commit()) != FileError::None) {
    // The backup is put back as it was when the file is too, as its commit failed.
    if (makeBackup && !newFile.placed() && hadBackup) {
      replaceOwnFile(backupAt, olderBackup, file.st_uid);
    }
    if (makeBackup && !newFile.placed() && !hadBackup) ::unlink(backupAt.c_str());
    return outcome;
  }
  outcome.stamp = withBytes(stampOf(path), bytes);
  return outcome;
}

}  // namespace

SaveOutcome restoreBackup(const std::string& path, const FileStamp* opened) {
  SaveOutcome outcome;
  const std::string backup = backupPath(path);
  struct stat file {};
  const uid_t owner = ::stat(path.c_str(), &file) == 0 ? file.st_uid : ::geteuid();
  if (const FileError refused = ownFileProblem(backup, owner); refused != FileError::None) {
    if (!blockedByWhatIsThere(refused)) {
      outcome.error = refused;
      return outcome;
    }
    outcome.backupError = refused;
    outcome.backup = backup;
    return outcome;
  }
  FileRead read = readWholeFile(backup, kLargestPrevious);
  if (read.error != FileError::None) {
    outcome.error = read.error;
    return outcome;
  }
  return saveWithBackup(path, read.bytes, opened);
}

}  // namespace pomeki::files
