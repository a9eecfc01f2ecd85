#include "files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/descriptor.h"

namespace pomeki::files {

namespace {

// Opens a regular file for reading, without waiting: anything else is refused.
FileError openRegular(const std::string& path, Descriptor& fd, struct stat& info) {
  // O_NONBLOCK: opening a named pipe with no writer must not wait for one.
  fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return fileError(errno);
  if (::fstat(fd.get(), &info) != 0) return fileError(errno);
  if (S_ISDIR(info.st_mode)) return FileError::IsFolder;
  if (!S_ISREG(info.st_mode)) return FileError::NotRegular;
  if (info.st_size < 0) return FileError::Other;
  return FileError::None;
}

// Reads a regular file whole, or only its start when `start` is set.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, bool start,
                         const std::atomic<bool>* cancel) {
  FileRead result;
  Descriptor fd;
  struct stat info {};
  result.error = openRegular(path, fd, info);
  if (result.error != FileError::None) return result;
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
  // Read in parts small enough that a cancel is noticed at once, even from a slow disk.
  constexpr std::size_t kPart = std::size_t{4} << 20;
  for (;;) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      result.error = FileError::Cancelled;
      bytes.clear();
      return result;
    }
    const bool inRoom = filled < bytes.size();
    char* into = inRoom ? bytes.data() + filled : step;
    const std::size_t room =
        std::min(kPart, inRoom ? bytes.size() - filled : std::min(sizeof step, readUpTo - filled));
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

FileError PieceReader::open(const std::string& path, std::size_t maxBytes) {
  struct stat info {};
  const FileError error = openRegular(path, fd_, info);
  if (error != FileError::None) return error;
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) return FileError::TooLarge;
  maxBytes_ = maxBytes;
  read_ = 0;
  modified_ = info.st_mtime;
  return FileError::None;
}

FileError PieceReader::next(std::string& piece, std::size_t count) {
  piece.resize(count);
  for (;;) {
    const ssize_t n = ::read(fd_.get(), piece.data(), count);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      piece.clear();
      return fileError(errno);
    }
    piece.resize(static_cast<std::size_t>(n));
    read_ += static_cast<std::size_t>(n);
    // A file that grew past the limit while it was read.
    return read_ > maxBytes_ ? FileError::TooLarge : FileError::None;
  }
}

FileRead readWholeFile(const std::string& path, std::size_t maxBytes,
                       const std::atomic<bool>* cancel) {
  return readRegularFile(path, maxBytes, false, cancel);
}

FileRead readFileStart(const std::string& path, std::size_t count) {
  return readRegularFile(path, count, true, nullptr);
}

}  // namespace pomeki::files
