/*
 * Splits a path with std::filesystem::path, and gives "." as the folder when the path has no
 * parent part.
 */
#include "text/paths.h"

#include <filesystem>

namespace pomeki::text {

std::string fileName(std::string_view path) {
  return std::filesystem::path(path).filename().string();
}

std::string folderOf(std::string_view path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace pomeki::text
