#include "files/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "files/file_paths.h"

namespace pomeki::files {

namespace {

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

}  // namespace

FileError PendingFile::open(const std::string& target) {
  discard();
  const std::string resolved = resolvedPath(target);
  if (resolved.empty()) return FileError::NotFound;
  struct stat existing {};
  const bool hadFile = ::stat(resolved.c_str(), &existing) == 0;
  if (hadFile && S_ISDIR(existing.st_mode)) return FileError::IsFolder;
  regularTarget_ = !hadFile || S_ISREG(existing.st_mode);

  const std::size_t slash = resolved.find_last_of('/');
  std::string temporary =
      regularTarget_ ? resolved.substr(0, slash + 1) + "." + resolved.substr(slash + 1) + ".XXXXXX"
                     : temporaryFolder() + "/pomeki-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fileError(errno);

  mode_t mode = 0;
  if (hadFile && regularTarget_) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return fileError(error);
  }
  target_ = resolved;
  temporary_ = std::move(temporary);
  fd_ = fd;
  return FileError::None;
}

FileError PendingFile::commit() {
  if (fd_ < 0) return FileError::Other;
  FileError error = FileError::None;
  if (::fsync(fd_) != 0) error = fileError(errno);
  if (::close(std::exchange(fd_, -1)) != 0 && error == FileError::None) error = fileError(errno);
  if (error == FileError::None) {
    if (!regularTarget_) {
      error = copyToTarget();
    } else if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      error = fileError(errno);
    } else {
      temporary_.clear();
    }
  }
  discard();
  return error;
}

FileError PendingFile::copyToTarget() {
  const int in = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fileError(errno);
  // Opened without waiting: a pipe that nobody reads is refused instead of blocking for good.
  const int out = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return fileError(error);
  }
  ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) & ~O_NONBLOCK);
  FileError error = FileError::None;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = fileError(errno);
      break;
    }
    ssize_t written = 0;
    while (written < n && error == FileError::None) {
      const ssize_t m = ::write(out, buffer + written, static_cast<std::size_t>(n - written));
      if (m < 0 && errno != EINTR) error = fileError(errno);
      if (m > 0) written += m;
    }
    if (error != FileError::None) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == FileError::None) error = fileError(errno);
  return error;
}

void PendingFile::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  target_.clear();
}

}  // namespace pomeki::files
