#include "files/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "files/anonymous_file.h"
#include "files/descriptor.h"
#include "files/file_paths.h"
#include "files/leftovers.h"

namespace pomeki::files {

namespace {

// Names tried before giving up when every random name is taken (which only a hostile folder
// would do).
constexpr int kNameTries = 100;

// The folder and the name of a path; the folder "." for a bare name.
std::pair<std::string, std::string> split(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

bool sameNode(const struct stat& info, dev_t device, ino_t inode) {
  return info.st_dev == device && info.st_ino == inode;
}

// The file systems that have no anonymous files say so with one of these.
bool noAnonymousFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// What openOwnFile refuses, told from the entry itself (not followed).
FileError ownFileRule(const struct stat& entry, uid_t alsoOwner) {
  if (S_ISLNK(entry.st_mode)) return FileError::IsLink;
  if (S_ISDIR(entry.st_mode)) return FileError::IsFolder;
  if (!S_ISREG(entry.st_mode)) return FileError::NotRegular;
  if (entry.st_uid != ::geteuid() && entry.st_uid != alsoOwner) return FileError::OtherOwner;
  return FileError::None;
}

// Flushes a folder's entries to disk, after a rename in it.
FileError syncFolder(int folder) {
  Descriptor listed(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A folder this user may write to but not read cannot be opened to be flushed: the rename
  // stands, as the system keeps it.
  if (listed.get() < 0) return errno == EACCES ? FileError::None : fileError(errno);
  if (::fsync(listed.get()) != 0) return fileError(errno);
  const int closed = listed.close();
  return closed == 0 ? FileError::None : fileError(closed);
}

}  // namespace

FileError PendingFile::open(const std::string& target, Streams streams) {
  discard();
  placed_ = false;
  const FileError error = openTarget(target, streams);
  if (error != FileError::None) discard();
  return error;
}

FileError PendingFile::openOwnFile(const std::string& target, uid_t alsoOwner) {
  discard();
  placed_ = false;
  const FileError error = openOwnTarget(target, alsoOwner);
  if (error != FileError::None) discard();
  return error;
}

FileError PendingFile::openOwnTarget(const std::string& target, uid_t alsoOwner) {
  std::string folder;
  std::tie(folder, name_) = split(target);
  if (name_.empty() || name_ == "." || name_ == "..") return FileError::NotFound;
  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return fileError(errno);
  struct stat existing {};
  if (::fstatat(folder_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return fileError(errno);
    return openInFolder(nullptr);
  }
  if (const FileError refused = ownFileRule(existing, alsoOwner); refused != FileError::None) {
    return refused;
  }
  existed_ = true;
  device_ = existing.st_dev;
  inode_ = existing.st_ino;
  return openInFolder(&existing);
}

FileError ownFileProblem(const std::string& path, uid_t alsoOwner) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    return errno == ENOENT ? FileError::None : fileError(errno);
  }
  return ownFileRule(entry, alsoOwner);
}

FileError PendingFile::openTarget(const std::string& target, Streams streams) {
  std::string folder;
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return FileError::IsFolder;
    if (!S_ISREG(existing.st_mode)) {
      if (streams == Streams::Refuse) return FileError::NotRegular;
      // Opened by its own path at commit: /dev/stdout leads through /proc to a pipe that has
      // no path of its own.
      streamPath_ = target;
      existed_ = true;
      device_ = existing.st_dev;
      inode_ = existing.st_ino;
      return openTemporary(-1, true);
    }
    const std::string real = realPath(target);
    if (real.empty()) return fileError(errno);
    std::tie(folder, name_) = split(real);
    existed_ = true;
    device_ = existing.st_dev;
    inode_ = existing.st_ino;
  } else if (errno == ENOENT) {
    // A new file, or a dangling link: the file the link points to is created.
    const std::string would = followLinks(target);
    if (would.empty()) return FileError::Other;
    std::tie(folder, name_) = split(would);
  } else {
    return fileError(errno);
  }
  if (name_.empty() || name_ == "." || name_ == "..") return FileError::NotFound;

  folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return fileError(errno);
  return openInFolder(existed_ ? &existing : nullptr);
}

FileError PendingFile::openInFolder(const struct stat* existing) {
  // The path may have changed between the look at it and opening its folder.
  if (const FileError error = targetUnchanged(); error != FileError::None) return error;
  removeLeftoversIn(folder_);
  if (existing != nullptr) {
    // A file its owner made read-only is kept, though its folder would let it be replaced:
    // told by its mode, which binds root too, and by what this user may do.
    if ((existing->st_mode & S_IWUSR) == 0) return FileError::NoPermission;
    if (::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0) return fileError(errno);
  }
  if (const FileError error = openTemporary(folder_, false); error != FileError::None) {
    return error;
  }
  // Only a replaced file passes its owner and permissions on; a new one keeps what the umask
  // gave it.
  return existing != nullptr ? keepOwnerAndMode(*existing) : FileError::None;
}

FileError PendingFile::keepOwnerAndMode(const struct stat& from) {
  if (fd_ < 0) return FileError::Other;
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return fileError(errno);
  mode_t mode = from.st_mode & 07777;
  if ((now.st_uid != from.st_uid || now.st_gid != from.st_gid) &&
      ::fchown(fd_, from.st_uid, from.st_gid) != 0 &&
      ::fchown(fd_, static_cast<uid_t>(-1), from.st_gid) != 0) {
    mode &= S_IRWXU;
  }
  // After the owner: a change of owner takes away the set-user and set-group bits.
  return ::fchmod(fd_, mode) == 0 ? FileError::None : fileError(errno);
}

FileError PendingFile::openTemporary(int folder, bool readBack) {
  if (folder < 0) {
    // A stream's content is read back through the descriptor: it needs no name.
    Descriptor file;
    if (const FileError error = openAnonymousFile(temporaryFolder(), file);
        error != FileError::None) {
      return error;
    }
    fd_ = file.release();
  }
  const int access = readBack ? O_RDWR : O_WRONLY;
  // 0666: the kernel takes away what the umask forbids.
  if (fd_ < 0) fd_ = ::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, 0666);
  anonymous_ = fd_ >= 0;
  if (fd_ < 0 && !noAnonymousFiles(errno)) return fileError(errno);
  for (int tries = 0; fd_ < 0 && tries < kNameTries; ++tries) {
    std::string name = temporaryNameFor(name_);
    fd_ = ::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | access | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) return fileError(errno);
    if (fd_ >= 0) temporaryName_ = std::move(name);
  }
  if (fd_ < 0) return FileError::Other;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return fileError(errno);
  // Created here and now: a regular file with no other name than the one just made.
  const nlink_t links = temporaryName_.empty() ? 0 : 1;
  if (!S_ISREG(info.st_mode) || info.st_nlink != links) return FileError::Changed;
  temporaryDevice_ = info.st_dev;
  temporaryInode_ = info.st_ino;
  return FileError::None;
}

FileError PendingFile::write(std::string_view bytes) {
  if (fd_ < 0) return FileError::Other;
  const int error = writeAll(fd_, bytes.data(), bytes.size());
  return error == 0 ? FileError::None : fileError(error);
}

FileError PendingFile::targetUnchanged() const {
  struct stat now {};
  // Not through a link: the entry itself is what the rename replaces.
  if (::fstatat(folder_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return fileError(errno);
    return existed_ ? FileError::Changed : FileError::None;
  }
  if (!existed_) return FileError::Changed;
  return S_ISREG(now.st_mode) && sameNode(now, device_, inode_) ? FileError::None
                                                                : FileError::Changed;
}

FileError PendingFile::linkTemporary() {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = temporaryNameFor(name_);
    int result = ::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, linking the descriptor itself needs a privilege most users lack.
    if (result != 0 && errno == ENOENT) {
      result = ::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH);
    }
    if (result == 0) {
      temporaryName_ = std::move(name);
      return FileError::None;
    }
    if (errno != EEXIST) return fileError(errno);
  }
  return FileError::Other;
}

FileError PendingFile::commit() {
  if (fd_ < 0) return FileError::Other;
  FileError error = FileError::None;
  if (::fsync(fd_) != 0) error = fileError(errno);
  if (error == FileError::None && !streamPath_.empty()) error = writeToStream();
  if (error == FileError::None && streamPath_.empty()) {
    if (anonymous_) error = linkTemporary();
    const int closed = ::close(std::exchange(fd_, -1));
    if (error == FileError::None && closed != 0) error = fileError(errno);
    struct stat named {};
    if (error == FileError::None &&
        (::fstatat(folder_, temporaryName_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
         !sameNode(named, temporaryDevice_, temporaryInode_))) {
      error = FileError::Changed;
    }
    if (error == FileError::None && test_hooks::afterNamingTemporary != nullptr) {
      test_hooks::afterNamingTemporary();
    }
    if (error == FileError::None) error = targetUnchanged();
    if (error == FileError::None) {
      // A new file must not take the place of one made meanwhile by someone else.
      int renamed = existed_ ? -1
                             : ::renameat2(folder_, temporaryName_.c_str(), folder_, name_.c_str(),
                                           RENAME_NOREPLACE);
      if (!existed_ && renamed != 0 && errno == EEXIST) {
        error = FileError::Changed;
      } else if (renamed != 0) {
        // Some file systems cannot refuse to replace (EINVAL); the check above has to do.
        renamed = ::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str());
        if (renamed != 0) error = fileError(errno);
      }
      if (renamed == 0) {
        temporaryName_.clear();
        placed_ = true;
        error = syncFolder(folder_);
      }
    }
  }
  discard();
  return error;
}

FileError PendingFile::writeToStream() {
  // Opened without waiting: a pipe that nobody reads is refused instead of blocking for good.
  Descriptor out(::open(streamPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (out.get() < 0) return fileError(errno);
  struct stat info {};
  if (::fstat(out.get(), &info) != 0) return fileError(errno);
  if (!sameNode(info, device_, inode_)) return FileError::Changed;
  ::fcntl(out.get(), F_SETFL, ::fcntl(out.get(), F_GETFL) & ~O_NONBLOCK);
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, at);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fileError(errno);
    }
    if (const int error = writeAll(out.get(), buffer, static_cast<std::size_t>(n)); error != 0) {
      return fileError(error);
    }
    at += n;
  }
  const int error = out.close();
  return error == 0 ? FileError::None : fileError(error);
}

void PendingFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporaryName_.empty() && folder_ >= 0) ::unlinkat(folder_, temporaryName_.c_str(), 0);
  if (folder_ >= 0) ::close(std::exchange(folder_, -1));
  name_.clear();
  streamPath_.clear();
  temporaryName_.clear();
  anonymous_ = false;
  existed_ = false;
  device_ = temporaryDevice_ = 0;
  inode_ = temporaryInode_ = 0;
}

FileError replaceFile(const std::string& path, std::string_view bytes) {
  PendingFile file;
  FileError error = file.open(path, Streams::Refuse);
  if (error == FileError::None) error = file.write(bytes);
  if (error == FileError::None) error = file.commit();
  return error;
}

}  // namespace pomeki::files
