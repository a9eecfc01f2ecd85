/*
 * Tests for sameFile and PendingFile. A PendingFile is opened on a target, written through its
 * descriptor, then committed, discarded or destroyed. The tests check that the target keeps its
 * old bytes until commit and afterwards holds the new bytes with its old permissions. They also
 * check that a linked target has the file behind the link replaced while the link stays, and that
 * no temporary file is left after a discard, a destruction or a failing commit.
 */
#include "files/pending_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "files/file_paths.h"
#include "test_files.h"

using namespace pomeki::files;
using pomeki::fixtures::readBytes;
using pomeki::fixtures::TemporaryFolder;
using pomeki::fixtures::writeBytes;

namespace {

// Counts the entries directly inside the folder, so a leftover temporary file beside the target
// shows up as one entry too many.
std::size_t filesIn(const TemporaryFolder& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder.file("")), {}));
}

bool writeAll(int fd, const std::string& bytes) {
  // A short write counts as a failure, so a test asserting on this knows that every byte reached
  // the descriptor.
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

TEST(SameFile, LinksAndOtherSpellingsOfOnePath) {
  TemporaryFolder folder;
  writeBytes(folder.file("book.csv"), "x");
  writeBytes(folder.file("other.csv"), "x");
  std::filesystem::create_symlink(folder.file("book.csv"), folder.file("link.pdf"));
  std::filesystem::create_directory(folder.file("sub"));

  EXPECT_TRUE(sameFile(folder.file("link.pdf"), folder.file("book.csv")));
  EXPECT_TRUE(sameFile(folder.file("sub/../book.csv"), folder.file("book.csv")));
  EXPECT_FALSE(sameFile(folder.file("other.csv"), folder.file("book.csv")));
  // Not written yet: the paths are compared once resolved.
  EXPECT_TRUE(sameFile(folder.file("sub/../new.pdf"), folder.file("new.pdf")));
  EXPECT_FALSE(sameFile(folder.file("new.pdf"), folder.file("book.csv")));
  // When the parent folder does not exist, even two identical spellings are not reported as the
  // same file.
  EXPECT_FALSE(sameFile(folder.file("missing/new.pdf"), folder.file("missing/new.pdf")));
}

TEST(PendingFile, NothingAtTheTargetUntilCommitThenTheNewContentWithTheOldPermissions) {
  TemporaryFolder folder;
  const std::string target = folder.file("cards.pdf");
  writeBytes(target, "old");
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  PendingFile file;

  ASSERT_EQ(file.open(target), FileError::None);
  ASSERT_TRUE(writeAll(file.descriptor(), "new"));
  EXPECT_EQ(readBytes(target), "old");
  EXPECT_EQ(std::filesystem::path(file.temporaryPath()).parent_path(),
            std::filesystem::path(target).parent_path());

  EXPECT_EQ(file.commit(), FileError::None);
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
  // Only the target remains, so no temporary file was left behind after commit.
  EXPECT_EQ(filesIn(folder), 1U);
}

TEST(PendingFile, ALinkedTargetReplacesTheFileTheLinkLeadsTo) {
  TemporaryFolder folder;
  writeBytes(folder.file("real.pdf"), "old");
  std::filesystem::create_symlink(folder.file("real.pdf"), folder.file("link.pdf"));
  PendingFile file;

  ASSERT_EQ(file.open(folder.file("link.pdf")), FileError::None);
  ASSERT_TRUE(writeAll(file.descriptor(), "new"));
  ASSERT_EQ(file.commit(), FileError::None);

  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("link.pdf")));
  EXPECT_EQ(readBytes(folder.file("real.pdf")), "new");
}

TEST(PendingFile, ADiscardedOrDestroyedFileLeavesTheOlderOneAndNoTemporaryFile) {
  TemporaryFolder folder;
  const std::string target = folder.file("cards.pdf");
  writeBytes(target, "old");
  {
    PendingFile file;
    ASSERT_EQ(file.open(target), FileError::None);
    // The scope ends without commit or discard, so destruction alone must drop the half-written
    // file.
    ASSERT_TRUE(writeAll(file.descriptor(), "half"));
  }
  PendingFile file;
  ASSERT_EQ(file.open(target), FileError::None);
  file.discard();

  EXPECT_EQ(readBytes(target), "old");
  EXPECT_EQ(filesIn(folder), 1U);
}

TEST(PendingFile, AFullDeviceAsTargetIsReportedAndNothingIsLeftInTheTemporaryFolder) {
  TemporaryFolder folder;
  ::setenv("TMPDIR", folder.file("").c_str(), 1);
  PendingFile file;
  const FileError opened = file.open("/dev/full");
  ::unsetenv("TMPDIR");
  // TMPDIR is already unset, so an early return from this assert cannot leave it set for later
  // tests.
  ASSERT_EQ(opened, FileError::None);
  ASSERT_TRUE(writeAll(file.descriptor(), std::string(1000, 'x')));

  // Writes to /dev/full fail for lack of space; the failure surfaces at commit as NoSpace.
  EXPECT_EQ(file.commit(), FileError::NoSpace);
  EXPECT_EQ(filesIn(folder), 0U);
}

TEST(PendingFile, FoldersAndMissingFoldersAreRefusedAtOpen) {
  TemporaryFolder folder;
  PendingFile file;
  EXPECT_EQ(file.open(folder.file("")), FileError::IsFolder);
  EXPECT_EQ(file.open(folder.file("missing/cards.pdf")), FileError::NotFound);
  // After both refused opens, no temporary path is held.
  EXPECT_EQ(file.temporaryPath(), "");
}

}  // namespace
