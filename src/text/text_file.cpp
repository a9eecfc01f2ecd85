/*
 * Reads and writes whole files through POSIX calls and turns errno into FileError with fileError.
 * readWholeFile opens the file, rejects a folder by fstat, and reads it in 64 KiB chunks until end
 * of file. Descriptor closes the descriptor on each return path. replaceFile writes through a
 * PendingFile, and its result is the result of commit.
 */
#include "text/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "text/pending_file.h"

namespace pomeki::text {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  // A failed open leaves a negative value, which is never closed.
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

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

FileRead readWholeFile(const std::string& path) {
  FileRead result;
  // O_CLOEXEC keeps the descriptor out of processes started meanwhile.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = fileError(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    result.error = fileError(errno);
    return result;
  }
  // Opening a folder read-only can succeed, so it is caught here rather than by open.
  if (S_ISDIR(info.st_mode)) {
    result.error = FileError::IsFolder;
    return result;
  }
  // Only a regular file's size is its length; other files are read without a reservation.
  if (S_ISREG(info.st_mode)) result.bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = fileError(errno);
      // On failure the result carries no partial bytes.
      result.bytes.clear();
      return result;
    }
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return result;
}

FileError replaceFile(const std::string& path, const std::string& bytes) {
  PendingFile file;
  const FileError opened = file.open(path);
  if (opened != FileError::None) return opened;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than asked, so the loop resumes at the first unwritten byte.
    const ssize_t n = ::write(file.descriptor(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fileError(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  return file.commit();
}

}  // namespace pomeki::text
