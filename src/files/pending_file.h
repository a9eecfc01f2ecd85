#pragma once

#include <string>

#include "files/file_reading.h"

namespace pomeki::files {

// A file written under a temporary name and put in place of its target only when it is
// complete, so that a failed write leaves neither a partial file nor a damaged older one.
// The temporary file lies beside the target (links resolved). A target that is not a regular
// file (a pipe, a terminal, /dev/full) gets its temporary file in the temporary folder and is
// written in one go at commit.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile() { discard(); }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the empty temporary file for `target`, discarding an earlier one.
  FileError open(const std::string& target);
  // Where the content goes until commit; empty when nothing is open.
  const std::string& temporaryPath() const { return temporary_; }
  // An open descriptor of the temporary file, for writers that have no path of their own.
  int descriptor() const { return fd_; }
  // Flushes the content to disk, gives it the older file's permissions (or those the umask
  // allows) and puts it in place of the target. On failure the target is as it was.
  FileError commit();
  // Removes the temporary file; the target is as it was.
  void discard();

 private:
  FileError copyToTarget();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  bool regularTarget_ = true;
};

}  // namespace pomeki::files
