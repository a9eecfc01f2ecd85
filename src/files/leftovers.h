#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pomeki::files {

// The name of a temporary file this process makes beside a file named `name`:
// ".NAME.pomeki-PID-RANDOM.tmp", hidden, with 64 random bits so that no other writer picks it,
// and with the process's id so that a copy left by a process that was killed can be told from
// one still being written.
std::string temporaryNameFor(std::string_view name);

// Removes from `folder` the temporary files of this program that a killed process left behind:
// those named by temporaryNameFor, regular files of this user, whose process no longer runs.
// Anything else, and a folder that cannot be read, is left as it is.
void removeLeftovers(const std::string& folder);

// The same for a folder held open (an O_PATH descriptor will do).
void removeLeftoversIn(int folder);

// The same in the folder of each of `files` (the folder its links lead to), for a program
// about to write them; empty paths are passed over.
void removeLeftoversBeside(const std::vector<std::string>& files);

}  // namespace pomeki::files
