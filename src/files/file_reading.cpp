#include "files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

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
      return FileError::NoSpace;
    default:
      return FileError::Other;
  }
}

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

namespace {

// Reads a regular file whole, or only its start when `start` is set.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, bool start) {
  FileRead result;
  // O_NONBLOCK: opening a named pipe with no writer must not wait for one.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    result.error = fileError(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.error = fileError(errno);
    return result;
  }
  if (S_ISDIR(info.st_mode)) {
    result.error = FileError::IsFolder;
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = FileError::NotRegular;
    return result;
  }
  if (info.st_size < 0) {
    result.error = FileError::Other;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    if (!start) {
      result.error = FileError::TooLarge;
      return result;
    }
    info.st_size = static_cast<off_t>(maxBytes);
  }
  // Read into room of the size fstat gave, then on in steps in case the file grew meanwhile,
  // up to one byte past the limit, which shows that it is too large.
  std::string& bytes = result.bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  char step[1 << 16];
  // The start of a file is cut at the limit; a whole file is read one byte past it.
  const std::size_t readUpTo = start ? maxBytes : maxBytes + 1;
  for (;;) {
    const bool inRoom = filled < bytes.size();
    char* into = inRoom ? bytes.data() + filled : step;
    const std::size_t room =
        inRoom ? bytes.size() - filled : std::min(sizeof step, readUpTo - filled);
    if (room == 0) break;
    const ssize_t n = ::read(fd.get(), into, room);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = fileError(errno);
      bytes.clear();
      return result;
    }
    if (!inRoom) bytes.append(step, static_cast<std::size_t>(n));
    filled += static_cast<std::size_t>(n);
    if (filled > maxBytes) {
      result.error = FileError::TooLarge;
      bytes.clear();
      return result;
    }
  }
  bytes.resize(filled);
  return result;
}

}  // namespace

FileRead readWholeFile(const std::string& path, std::size_t maxBytes) {
  return readRegularFile(path, maxBytes, false);
}

FileRead readFileStart(const std::string& path, std::size_t count) {
  return readRegularFile(path, count, true);
}

std::string followLinks(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path at(path);
  // As many links as the system itself follows before it gives up (ELOOP).
  for (int links = 0; links < 40; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at.string();
    const fs::path target = fs::read_symlink(at, error);
    if (error) return at.string();
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return {};
}

namespace {

// The folder a file is in, for creating its neighbour.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The kind of an existing target, or None when it is a regular file or absent.
FileError checkTarget(const std::string& path, struct stat& existing, bool& exists) {
  exists = ::stat(path.c_str(), &existing) == 0;
  if (!exists) {
    return errno == ENOENT ? FileError::None : fileError(errno);
  }
  if (S_ISDIR(existing.st_mode)) return FileError::IsFolder;
  if (!S_ISREG(existing.st_mode)) return FileError::NotRegular;
  return FileError::None;
}

}  // namespace

FileError checkWritableFile(const std::string& path) {
  const std::string target = followLinks(path);
  if (target.empty()) return FileError::Other;
  struct stat existing {};
  bool exists = false;
  if (const FileError kind = checkTarget(target, existing, exists); kind != FileError::None) {
    return kind;
  }
  const std::string folder = folderOf(target);
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0) return fileError(errno);
  if (!S_ISDIR(folderInfo.st_mode)) return FileError::NotFound;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fileError(errno);
  return FileError::None;
}

FileError replaceFile(const std::string& path, const std::string& bytes) {
  // Through a link the file it points to is replaced, in its own folder, and the link stays.
  const std::string target = followLinks(path);
  if (target.empty()) return FileError::Other;
  struct stat existing {};
  bool hadFile = false;
  if (const FileError kind = checkTarget(target, existing, hadFile); kind != FileError::None) {
    return kind;
  }

  std::string temporary = target + ".XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) return fileError(errno);

  auto fail = [&](int error) {
    ::close(fd.release());
    ::unlink(temporary.c_str());
    return fileError(error);
  };

  mode_t mode = 0;
  if (hadFile) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd.get(), mode) != 0) return fail(errno);

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (::close(fd.release()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fileError(error);
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return fileError(error);
  }
  return FileError::None;
}

}  // namespace pomeki::files
