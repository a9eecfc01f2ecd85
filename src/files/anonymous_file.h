#pragma once

#include <string>

#include "files/descriptor.h"
#include "files/file_error.h"

namespace pomeki::files {

// The folder for temporary files: TMPDIR, else /tmp.
std::string temporaryFolder();

// Opens `file` on a new empty file in `folder` that has no name, for reading and writing,
// closed on exec. It is gone with its last descriptor, so even a process killed outright
// leaves nothing behind; it can be handed on by descriptor (or as /proc/self/fd/N). Where the
// file system has no nameless files (O_TMPFILE), a file with a random name is made and removed
// at once.
FileError openAnonymousFile(const std::string& folder, Descriptor& file);

}  // namespace pomeki::files
