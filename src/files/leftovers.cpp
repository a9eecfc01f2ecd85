/*
 * Names the hidden temporary files this program writes beside a target and later clears away the
 * ones whose writer has gone. temporaryNameFor puts the process id and 64 random bits into the
 * name. makerOf reads the id back, and it accepts only names that match that pattern exactly.
 * removeLeftoversIn lists a folder and unlinks a match only when it is this user's regular file
 * and its maker no longer runs; the other two functions open the folders for it.
 */
#include "files/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>

#include "files/file_paths.h"

namespace pomeki::files {

namespace {

constexpr std::string_view kMark = ".pomeki-";
constexpr std::string_view kEnding = ".tmp";
constexpr std::size_t kRandomDigits = 16;

// The id of the process that made a temporary file named by temporaryNameFor, or 0 for any
// other name.
pid_t makerOf(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kEnding)) return 0;
  name.remove_suffix(kEnding.size());
  // rfind, since NAME may itself contain the mark. For ".a.pomeki-42-0123456789abcdef.tmp" the
  // mark is at 2, rest is "42-0123456789abcdef", dash is at 2, the tail has 16 digits, and the id
  // is 42.
  const std::size_t mark = name.rfind(kMark);
  // Zero means there is no target name before the mark.
  if (mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = name.substr(mark + kMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || rest.size() - dash - 1 != kRandomDigits) return 0;
  for (const char c : rest.substr(dash + 1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  }
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc{} || end != rest.data() + dash || pid <= 0) return 0;
  return pid;
}

}  // namespace

std::string temporaryNameFor(std::string_view name) {
  std::uint64_t bits = 0;
  // Without enough random bytes at once, the clock mixed with a counter that moves on every call
  // still keeps names in one process apart.
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    static std::atomic<std::uint64_t> counter{0};
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           counter.fetch_add(0x9e3779b97f4a7c15);
  }
  // The mark, a long id, the dash, 16 digits and the ending fit well within 64 bytes.
  char tail[64];
  std::snprintf(tail, sizeof tail, "%s%ld-%016llx%s", kMark.data(), static_cast<long>(::getpid()),
                static_cast<unsigned long long>(bits), kEnding.data());
  // Cut so that the name stays within the 255 bytes a file name may have.
  return "." + std::string(name.substr(0, 200)) + tail;
}

void removeLeftovers(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  removeLeftoversIn(fd);
  ::close(fd);
}

void removeLeftoversBeside(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (file.empty()) continue;
    const std::string followed = followLinks(file);
    const std::string path = followed.empty() ? file : followed;
    const std::size_t slash = path.find_last_of('/');
    // Keeps "/x" as "/" rather than an empty folder name.
    removeLeftovers(slash == std::string::npos ? "."
                                               : path.substr(0, std::max<std::size_t>(slash, 1)));
  }
}

void removeLeftoversIn(int folder) {
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return;
  }
  const uid_t self = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    const pid_t maker = makerOf(entry->d_name);
    // This process's own files may still be in use.
    if (maker == 0 || maker == ::getpid()) continue;
    struct stat info {};
    if (::fstatat(listed, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != self) continue;
    // EPERM means the process runs, as another user: only a process that is gone left it.
    if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(listed, entry->d_name, 0);
  }
  ::closedir(entries);
}

}  // namespace pomeki::files
