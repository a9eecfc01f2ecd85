#include "files/anonymous_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace pomeki::files {

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

FileError openAnonymousFile(const std::string& folder, Descriptor& file) {
  // 0600: nobody else needs it, and it never gets a name that others could open it by.
  file.reset(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file.get() >= 0) return FileError::None;
  // The file systems that have no anonymous files say so with one of these.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fileError(errno);
  std::string name = folder + "/.pomeki-XXXXXX";
  file.reset(::mkostemp(name.data(), O_CLOEXEC));
  if (file.get() < 0) return fileError(errno);
  if (::unlink(name.c_str()) != 0) {
    const int error = errno;
    file.reset();
    return fileError(error);
  }
  return FileError::None;
}

}  // namespace pomeki::files
