#include "files/file_paths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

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
  if (name.empty() || name == "." || name == "..") return {};
  real = realPath(folder);
  if (real.empty()) return {};
  return real == "/" ? "/" + name : real + "/" + name;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat infoA {};
  struct stat infoB {};
  const bool hasA = !a.empty() && ::stat(a.c_str(), &infoA) == 0;
  const bool hasB = !b.empty() && ::stat(b.c_str(), &infoB) == 0;
  if (hasA && hasB) return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  if (hasA || hasB) return false;
  const std::string resolvedA = resolvedPath(a);
  return !resolvedA.empty() && resolvedA == resolvedPath(b);
}

}  // namespace pomeki::files
