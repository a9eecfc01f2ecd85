#include "files/saved_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_paths.h"
#include "files/file_reading.h"
#include "files/pending_file.h"

namespace pomeki::files {

namespace {

// The largest previous version copied into the backup; larger than any file this program saves.
constexpr std::size_t kLargestPrevious = std::size_t{1} << 30;

// Reads the file, or nothing when there is none.
FileError readIfThere(const std::string& path, std::string& bytes, bool& exists) {
  FileRead read = readWholeFile(path, kLargestPrevious);
  exists = read.error != FileError::NotFound;
  if (read.error != FileError::None && exists) return read.error;
  bytes = std::move(read.bytes);
  return FileError::None;
}

// Writes `bytes` to a pending file for `path`; the error when that fails.
FileError prepare(PendingFile& file, const std::string& path, std::string_view bytes) {
  FileError error = file.open(path, Streams::Refuse);
  if (error == FileError::None) error = file.write(bytes);
  return error;
}

}  // namespace

FileStamp stampOf(const std::string& path) {
  struct stat info {};
  FileStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified =
      static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  return stamp;
}

std::string backupPath(const std::string& path) {
  const std::string followed = followLinks(path);
  return (followed.empty() ? path : followed) + ".bak";
}

SaveOutcome saveWithBackup(const std::string& path, std::string_view bytes,
                           const FileStamp* opened) {
  SaveOutcome outcome;
  if (opened != nullptr && stampOf(path) != *opened) {
    outcome.changedOnDisk = true;
    return outcome;
  }
  std::string previous;
  bool existed = false;
  if ((outcome.error = readIfThere(path, previous, existed)) != FileError::None) return outcome;
  const std::string backup = backupPath(path);
  std::string olderBackup;
  bool hadBackup = false;
  if ((outcome.error = readIfThere(backup, olderBackup, hadBackup)) != FileError::None) {
    return outcome;
  }

  PendingFile newBackup;
  PendingFile newFile;
  if (existed && (outcome.error = prepare(newBackup, backup, previous)) != FileError::None) {
    return outcome;
  }
  if ((outcome.error = prepare(newFile, path, bytes)) != FileError::None) return outcome;
  if (existed && (outcome.error = newBackup.commit()) != FileError::None) return outcome;
  if ((outcome.error = newFile.commit()) != FileError::None) {
    // The backup is put back as it was: the file is, as its commit failed.
    if (existed && hadBackup) replaceFile(backup, olderBackup);
    if (existed && !hadBackup) ::unlink(backup.c_str());
    return outcome;
  }
  outcome.stamp = stampOf(path);
  return outcome;
}

SaveOutcome restoreBackup(const std::string& path, const FileStamp* opened) {
  SaveOutcome outcome;
  FileRead backup = readWholeFile(backupPath(path), kLargestPrevious);
  if (backup.error != FileError::None) {
    outcome.error = backup.error;
    return outcome;
  }
  return saveWithBackup(path, backup.bytes, opened);
}

}  // namespace pomeki::files
