#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/pending_file.h"
#include "text/cp932.h"

namespace pomeki::fixtures {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pomeki-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps a folder from being written to while it lives: by its permissions, or for root, whom
// permissions do not stop, by the file system's immutable flag. `reason` says why neither
// worked, for a test to skip with.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : folder_(folder) {
    if (::geteuid() != 0) {
      locked_ = ::chmod(folder.c_str(), 0555) == 0;
      if (!locked_) reason = "chmod failed";
      return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = locked_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    if (!locked_) {
      reason =
          "running as root, and this file system has no immutable flag (root ignores "
          "permissions)";
    }
  }
  ~FolderLock() {
    if (!locked_) return;
    if (!immutable_) {
      ::chmod(folder_.c_str(), 0755);
      return;
    }
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool locked() const { return locked_; }
  std::string reason;

 private:
  std::string folder_;
  bool locked_ = false;
  bool immutable_ = false;
};

// The names of a folder's entries, sorted: to see that nothing was added or left behind.
inline std::string listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& name : names) out += name + "\n";
  return out;
}

// The text in CP932; the text must be representable.
inline std::string cp932(std::u32string_view text) { return text::encodeCp932(text).value(); }

// Leaves the copy that a writer of `path` had named and not yet put in place, as a process
// killed at that moment leaves it: a child process writes, stops itself there and is killed.
// The killed process's id, or 0 when it did not stop there.
inline pid_t leaveKilledCopy(const std::string& path) {
  const pid_t writer = ::fork();
  if (writer == 0) {
    files::test_hooks::afterNamingTemporary = [] { ::raise(SIGSTOP); };
    files::replaceFile(path, "half of it");
    ::_exit(0);
  }
  int status = 0;
  if (writer < 0 || ::waitpid(writer, &status, WUNTRACED) != writer || !WIFSTOPPED(status)) {
    return 0;
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, &status, 0);
  return writer;
}

}  // namespace pomeki::fixtures
