/*
 * Resolves paths and compares files, so that an output can be checked against the inputs and a
 * destination checked before anything is written. resolvedPath falls back to the folder's real
 * path plus the name when the file does not exist yet. sameFile compares device and inode when
 * both files exist, and resolved paths when neither does. checkWritableFile follows links with
 * followLinks, then checks the target's kind and whether its folder can be written to.
 */
#include "files/file_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace pomeki::files {

namespace {

std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) == nullptr) return {};
  return buffer;
}

}  // namespace

std::string resolvedPath(const std::string& path) {
  if (path.empty()) return {};
  std::string real = realPath(path);
  if (!real.empty()) return real;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name of "." or "..", or a path ending in a slash, cannot be joined to its folder, so it
  // gives empty.
  if (name.empty() || name == "." || name == "..") return {};
  real = realPath(folder);
  if (real.empty()) return {};
  // Avoids a double slash in the root folder: "/" and "a" give "/a".
  return real == "/" ? "/" + name : real + "/" + name;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat infoA {};
  struct stat infoB {};
  const bool hasA = !a.empty() && ::stat(a.c_str(), &infoA) == 0;
  const bool hasB = !b.empty() && ::stat(b.c_str(), &infoB) == 0;
  if (hasA && hasB) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  // When exactly one of the two exists, an existing file and an absent one cannot be the same.
  if (hasA || hasB) return false;
  const std::string resolvedA = resolvedPath(a);
  // When neither exists, two empty resolutions do not count as equal.
  return !resolvedA.empty() && resolvedA == resolvedPath(b);
}

bool isOneOf(const std::string& output, const std::vector<std::string>& inputs) {
  return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& input) {
    return !input.empty() && sameFile(output, input);
  });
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
    // A relative link target is taken from the link's own folder.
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
    // An absent target may be created; any other stat failure is reported.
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
  // A folder path that names something other than a folder counts as a missing folder.
  if (!S_ISDIR(folderInfo.st_mode)) return FileError::NotFound;
  // Creating a file needs both write and search permission on its folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fileError(errno);
  return FileError::None;
}

}  // namespace pomeki::files
