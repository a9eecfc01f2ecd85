#include "files/anonymous_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/leftovers.h"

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
  // Named as the writer names its temporary files, so that one left by a killed process is
  // known for what it is.
  std::string name;
  for (int tries = 0; tries < 100 && file.get() < 0; ++tries) {
    name = folder + "/" + temporaryNameFor("pomeki");
    file.reset(::open(name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0600));
    if (file.get() < 0 && errno != EEXIST) return fileError(errno);
  }
  if (file.get() < 0) return FileError::Other;
  if (::unlink(name.c_str()) != 0) {
    const int error = errno;
    file.reset();
    return fileError(error);
  }
  return FileError::None;
}

}  // namespace pomeki::files
