/*
 * Tests the file layer: path comparison with sameFile, staged writes with PendingFile, whole-file
 * replacement with replaceFile, bounded reads with readWholeFile, and the check-only
 * checkWritableFile. A PendingFile is opened on a target, written through its descriptor or
 * write(), then either committed or discarded; destroying it without a commit leaves the target as
 * it was. The tests check each outcome as a FileError value, check file contents and permissions,
 * and list the folder so that a stray temporary file shows up. Some tests change process-wide
 * state (TMPDIR, the file size limit, the SIGXFSZ handler, the umask) and restore it before
 * asserting.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "files/file_paths.h"
#include "files/file_reading.h"
#include "files/pending_file.h"
#include "test_files.h"

using namespace pomeki::files;
using pomeki::fixtures::readBytes;
using pomeki::fixtures::TemporaryFolder;
using pomeki::fixtures::writeBytes;

namespace {

// Counts every entry in the folder, temporaries and subfolders included, so one leftover temporary
// beside a target makes the count 2 instead of 1.
std::size_t filesIn(const TemporaryFolder& folder) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(folder.file("")), {}));
}

// The result of stat is not checked: for a path that cannot be stat'ed, the zeroed struct gives a
// device of 0.
dev_t deviceOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_dev;
}

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits; for example, a regular file's st_mode of 0100640 gives 0640.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Makes a single write call. A short write, or -1 on error, differs from the size, so both count
// as failure with no retry.
bool writeAll(int fd, const std::string& bytes) {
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
  // A path in a folder that does not exist cannot be resolved, so even two identical spellings of
  // it are not reported as one file.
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
  // The target still holds the old bytes after the write, so writes go somewhere other than the
  // target until commit.
  EXPECT_EQ(readBytes(target), "old");
  // Beside the target (one file system, for the rename); where it has no name yet, nothing
  // new is in the folder.
  struct stat temporary {};
  ASSERT_EQ(::fstat(file.descriptor(), &temporary), 0);
  EXPECT_EQ(temporary.st_dev, deviceOf(target));
  // A link count of 0 means the open file has no directory entry; only in that case must the
  // folder hold nothing but the target.
  if (temporary.st_nlink == 0) {
    EXPECT_EQ(filesIn(folder), 1U);
  }

  EXPECT_EQ(file.commit(), FileError::None);
  EXPECT_EQ(readBytes(target), "new");
  // The replaced file's 0640 is carried over to the new content, rather than whatever mode a fresh
  // file would get.
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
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

  // The link itself survives as a link, and the file it leads to gets the new bytes, so the target
  // path is followed before replacing.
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
  ASSERT_EQ(opened, FileError::None);
  // These 1000 bytes are accepted because they are staged; the full device only refuses them at
  // commit, which reports NoSpace.
  ASSERT_TRUE(writeAll(file.descriptor(), std::string(1000, 'x')));

  EXPECT_EQ(file.commit(), FileError::NoSpace);
  EXPECT_EQ(filesIn(folder), 0U);
}

TEST(PendingFile, FoldersAndMissingFoldersAreRefusedAtOpen) {
  TemporaryFolder folder;
  PendingFile file;
  EXPECT_EQ(file.open(folder.file("")), FileError::IsFolder);
  EXPECT_EQ(file.open(folder.file("missing/cards.pdf")), FileError::NotFound);
  // After the failed opens no descriptor is held, and descriptor() gives -1.
  EXPECT_EQ(file.descriptor(), -1);
}

TEST(ReplaceFile, WritesANewFileOrReplacesTheOldOne) {
  TemporaryFolder folder;
  const std::string path = folder.file("a.txt");

  EXPECT_EQ(replaceFile(path, "one"), FileError::None);
  EXPECT_EQ(replaceFile(path, "two"), FileError::None);

  EXPECT_EQ(pomeki::fixtures::readBytes(path), "two");
  // Exactly one entry means the second replacement left no temporary file beside a.txt.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), 1);
}

TEST(ReplaceFile, AFailedWriteLeavesThePreviousFileWhole) {
  TemporaryFolder folder;
  const std::string path = folder.file("a.txt");
  pomeki::fixtures::writeBytes(path, "previous");
  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, exceeding the size limit makes write fail with an error instead of
  // killing the test process.
  auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  // A 4-byte soft limit lets the 1000-byte write start but not finish, so replaceFile sees a
  // failure part-way.
  limit.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &limit);

  const FileError error = replaceFile(path, std::string(1000, 'x'));

  // The limit and handler are restored before any check, so that readBytes and gtest's own output
  // run without the 4-byte limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(error, FileError::None);
  EXPECT_EQ(pomeki::fixtures::readBytes(path), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("")), {}), 1)
      << "no temporary file is left behind";
}

TEST(ReplaceFile, AFolderInTheWayOrAMissingFolderIsReported) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("dir"));

  EXPECT_EQ(replaceFile(folder.file("dir"), "x"), FileError::IsFolder);
  EXPECT_EQ(replaceFile(folder.file("missing/a.txt"), "x"), FileError::NotFound);
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("dir")));
}

TEST(ReadWholeFile, ReportsMissingFilesAndFolders) {
  TemporaryFolder folder;
  // The three bytes include a NUL, so the read must return the full length rather than stop at the
  // first zero byte.
  pomeki::fixtures::writeBytes(folder.file("a"), std::string("x\0y", 3));

  EXPECT_EQ(readWholeFile(folder.file("a"), 100).bytes, std::string("x\0y", 3));
  EXPECT_EQ(readWholeFile(folder.file("none"), 100).error, FileError::NotFound);
  EXPECT_EQ(readWholeFile(folder.file(""), 100).error, FileError::IsFolder);
}

// Paths that are not regular files: a read must refuse them before it blocks or fills memory.
struct OddFile {
  const char* name;
  std::function<std::string(const TemporaryFolder&)> make;  // gives the path to read
  // The error readWholeFile must return; the test also requires no bytes at all with it.
  FileError expected;
};

class ReadWholeFileKinds : public ::testing::TestWithParam<OddFile> {};

TEST_P(ReadWholeFileKinds, AreRefusedAtOnce) {
  TemporaryFolder folder;
  const std::string path = GetParam().make(folder);

  const FileRead read = readWholeFile(path, 1000);

  EXPECT_EQ(read.error, GetParam().expected);
  EXPECT_TRUE(read.bytes.empty());
}

// The read limit is 1000 in these cases. A named pipe, a character device and a link to one are
// NotRegular; sizes above the limit are TooLarge.
const OddFile kOddFiles[] = {
    {"NamedPipe",
     [](const TemporaryFolder& f) {
       ::mkfifo(f.file("pipe").c_str(), 0600);
       return f.file("pipe");
     },
     FileError::NotRegular},
    {"DevZero", [](const TemporaryFolder&) { return std::string("/dev/zero"); },
     FileError::NotRegular},
    {"DevUrandom", [](const TemporaryFolder&) { return std::string("/dev/urandom"); },
     FileError::NotRegular},
    {"LinkToDevZero",
     [](const TemporaryFolder& f) {
       std::filesystem::create_symlink("/dev/zero", f.file("link"));
       return f.file("link");
     },
     FileError::NotRegular},
    {"OneByteOverTheLimit",
     [](const TemporaryFolder& f) {
       pomeki::fixtures::writeBytes(f.file("big"), std::string(1001, 'x'));
       return f.file("big");
     },
     FileError::TooLarge},
    {"SparseGigabyte",
     [](const TemporaryFolder& f) {
       pomeki::fixtures::writeBytes(f.file("sparse"), "");
       // The sparse file reports 1 << 30 = 1073741824 bytes while taking little disk, which is far
       // over the 1000-byte limit.
       std::filesystem::resize_file(f.file("sparse"), std::uintmax_t{1} << 30);
       return f.file("sparse");
     },
     FileError::TooLarge},
};

// Each case's name field becomes the test name suffix, so the names must be unique and valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(Refused, ReadWholeFileKinds, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadWholeFile, AFileOfExactlyTheLimitIsReadWhole) {
  TemporaryFolder folder;
  pomeki::fixtures::writeBytes(folder.file("a"), std::string(1000, 'x'));

  // 1000 bytes against a limit of 1000 is accepted, so the limit is inclusive; 1001 is the first
  // refused size.
  const FileRead read = readWholeFile(folder.file("a"), 1000);

  EXPECT_EQ(read.error, FileError::None);
  EXPECT_EQ(read.bytes, std::string(1000, 'x'));
}

// The settings file kept elsewhere and linked into the working folder.
class ReplaceThroughLink : public ::testing::Test {
 protected:
  TemporaryFolder here;
  TemporaryFolder there;
  // Members initialise in declaration order, so here and there exist before link and target take
  // their paths.
  std::string link = here.file("settings.txt");
  std::string target = there.file("real.txt");

  void SetUp() override {
    pomeki::fixtures::writeBytes(target, "old");
    std::filesystem::create_symlink(target, link);
  }
};

TEST_F(ReplaceThroughLink, UpdatesTheFileItPointsToAndKeepsTheLink) {
  EXPECT_EQ(replaceFile(link, "new"), FileError::None);

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), target);
  EXPECT_EQ(pomeki::fixtures::readBytes(target), "new");
  // Each folder still lists only its own single entry, so no temporary was left beside the link or
  // beside the real file.
  EXPECT_EQ(pomeki::fixtures::listing(here.file("")), "settings.txt\n");
  EXPECT_EQ(pomeki::fixtures::listing(there.file("")), "real.txt\n");
}

TEST_F(ReplaceThroughLink, ARelativeOrDanglingLinkCreatesItsTarget) {
  std::filesystem::remove(target);
  std::filesystem::remove(link);
  std::filesystem::create_directory(here.file("sub"));
  // The relative link text is resolved against the link's folder, here, which is why the new file
  // appears in here/sub.
  std::filesystem::create_symlink("sub/made.txt", link);

  EXPECT_EQ(replaceFile(link, "made"), FileError::None);

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(pomeki::fixtures::readBytes(here.file("sub/made.txt")), "made");
}

TEST_F(ReplaceThroughLink, ALockedTargetFolderChangesNothing) {
  pomeki::fixtures::FolderLock lock(there.file(""));
  // When the folder lock cannot be taken, the test is skipped with the lock's reason instead of
  // failing.
  if (!lock.locked()) GTEST_SKIP() << lock.reason;

  EXPECT_EQ(replaceFile(link, "new"), FileError::NoPermission);

  EXPECT_EQ(pomeki::fixtures::readBytes(target), "old");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(pomeki::fixtures::listing(there.file("")), "real.txt\n");
}

TEST_F(ReplaceThroughLink, ANamedPipeOrDeviceIsNotReplaced) {
  ::mkfifo(there.file("pipe").c_str(), 0600);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(there.file("pipe"), link);

  EXPECT_EQ(replaceFile(link, "x"), FileError::NotRegular);
  // A device given directly is refused as well. The checks below confirm that the pipe and
  // /dev/null keep their kind instead of being replaced by regular files.
  EXPECT_EQ(replaceFile("/dev/null", "x"), FileError::NotRegular);

  EXPECT_TRUE(std::filesystem::is_fifo(there.file("pipe")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(CheckWritableFile, AcceptsARegularOrAbsentFileInAWritableFolderOnly) {
  TemporaryFolder folder;
  pomeki::fixtures::writeBytes(folder.file("a.pdf"), "x");
  ::mkfifo(folder.file("pipe").c_str(), 0600);
  std::filesystem::create_directory(folder.file("dir"));
  std::filesystem::create_symlink(folder.file("pipe"), folder.file("link"));

  EXPECT_EQ(checkWritableFile(folder.file("a.pdf")), FileError::None);
  EXPECT_EQ(checkWritableFile(folder.file("new.pdf")), FileError::None);
  EXPECT_EQ(checkWritableFile(folder.file("pipe")), FileError::NotRegular);
  EXPECT_EQ(checkWritableFile(folder.file("link")), FileError::NotRegular);
  EXPECT_EQ(checkWritableFile("/dev/null"), FileError::NotRegular);
  EXPECT_EQ(checkWritableFile(folder.file("dir")), FileError::IsFolder);
  EXPECT_EQ(checkWritableFile(folder.file("missing/a.pdf")), FileError::NotFound);
  // The check only inspects: the existing file keeps its byte, and no file is created for the
  // absent name.
  EXPECT_EQ(pomeki::fixtures::readBytes(folder.file("a.pdf")), "x");
  EXPECT_FALSE(std::filesystem::exists(folder.file("new.pdf")));

  pomeki::fixtures::FolderLock lock(folder.file("dir"));
  // The lock comes last because a skip here ends the test, and all earlier checks have already
  // run.
  if (!lock.locked()) GTEST_SKIP() << lock.reason;
  EXPECT_EQ(checkWritableFile(folder.file("dir/new.pdf")), FileError::NoPermission);
}

TEST_F(ReplaceThroughLink, ADanglingLinkIntoAMissingFolderIsNotFoundAndCreatesNothing) {
  std::filesystem::remove(link);
  std::filesystem::create_symlink(there.file("missing/real.txt"), link);

  // The link's target folder is missing, so nothing can be staged there; the link stays and
  // neither folder gains an entry.
  EXPECT_EQ(replaceFile(link, "x"), FileError::NotFound);

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(pomeki::fixtures::listing(here.file("")), "settings.txt\n");
  EXPECT_EQ(pomeki::fixtures::listing(there.file("")), "real.txt\n");
}

// Someone else changes the target between open and commit: the write is refused and leaves
// what they made as they made it, with no temporary file beside it.
struct Swap {
  const char* name;
  // When false, no file exists at open, which is what the CreatedMeanwhile case needs.
  bool targetExists;
  std::function<void(const TemporaryFolder&, const std::string& target)> change;
  // The expected folder listing after the refused commit, one name per line; any staged temporary
  // would appear here.
  const char* listingAfter;
};

class SwappedTarget : public ::testing::TestWithParam<Swap> {};

TEST_P(SwappedTarget, IsRefusedAndLeftAsItIs) {
  TemporaryFolder folder;
  const std::string target = folder.file("cards.pdf");
  if (GetParam().targetExists) writeBytes(target, "old");
  PendingFile file;
  ASSERT_EQ(file.open(target), FileError::None);
  ASSERT_EQ(file.write("new"), FileError::None);

  GetParam().change(folder, target);
  // The content is read after the change, so the check compares against what the other party left,
  // not the original "old".
  const std::string content = std::filesystem::is_regular_file(target) ? readBytes(target) : "";

  EXPECT_EQ(file.commit(), FileError::Changed);
  EXPECT_EQ(pomeki::fixtures::listing(folder.file("")), GetParam().listingAfter);
  if (std::filesystem::is_regular_file(target)) {
    EXPECT_EQ(readBytes(target), content);
  }
}

// Every case makes commit report Changed: another file renamed over the target, the target
// removed, a folder in its place, a link in its place, or a file created where none existed at
// open.
const Swap kSwaps[] = {
    {"ReplacedByAnotherFile", true,
     [](const TemporaryFolder& f, const std::string& target) {
       writeBytes(f.file("other.pdf"), "theirs");
       std::filesystem::rename(f.file("other.pdf"), target);
     },
     "cards.pdf\n"},
    {"Removed", true,
     [](const TemporaryFolder&, const std::string& t) { std::filesystem::remove(t); }, ""},
    {"TurnedIntoAFolder", true,
     [](const TemporaryFolder&, const std::string& target) {
       std::filesystem::remove(target);
       std::filesystem::create_directory(target);
     },
     "cards.pdf\n"},
    {"TurnedIntoALinkToItself", true,
     [](const TemporaryFolder& f, const std::string& target) {
       // The original moves away and a link to it takes its name, so the same file stays reachable
       // through the target path, yet the commit is still refused.
       std::filesystem::rename(target, f.file("moved.pdf"));
       std::filesystem::create_symlink(f.file("moved.pdf"), target);
     },
     "cards.pdf\nmoved.pdf\n"},
    {"CreatedMeanwhile", false,
     [](const TemporaryFolder&, const std::string& target) { writeBytes(target, "theirs"); },
     "cards.pdf\n"},
};

INSTANTIATE_TEST_SUITE_P(Refused, SwappedTarget, ::testing::ValuesIn(kSwaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PendingFile, ANewFileGetsWhatTheUmaskAllowsAReplacedOneKeepsItsPermissions) {
  TemporaryFolder folder;
  writeBytes(folder.file("old.txt"), "old");
  ::chmod(folder.file("old.txt").c_str(), 0604);
  // The tests run on one thread, so the process's umask may be set here.
  const mode_t saved = ::umask(027);

  // With umask 027, the expected 0640 for a new file is 0666 with the group-write and all other
  // bits cleared.
  const FileError made = replaceFile(folder.file("new.txt"), "new");
  const FileError replaced = replaceFile(folder.file("old.txt"), "new");
  // umask returns the previous mask, so during shows whether the writer left 027 in place; the
  // call also restores the saved mask.
  const mode_t during = ::umask(saved);

  EXPECT_EQ(made, FileError::None);
  EXPECT_EQ(replaced, FileError::None);
  EXPECT_EQ(modeOf(folder.file("new.txt")), 0640U);
  // The replaced file keeps 0604 even though the umask 027 would clear its other-read bit.
  EXPECT_EQ(modeOf(folder.file("old.txt")), 0604U);
  EXPECT_EQ(during, 027U) << "the writer leaves the umask alone";
}

TEST(PendingFile, TheDescriptorIsClosedOnExecForFilesAndStreams) {
  TemporaryFolder folder;
  for (const std::string& target : {folder.file("cards.pdf"), std::string("/dev/full")}) {
    PendingFile file;
    ASSERT_EQ(file.open(target), FileError::None) << target;
    // FD_CLOEXEC stops the descriptor from being inherited by programs the process execs. It is
    // checked for both a regular file and a device target.
    const int flags = ::fcntl(file.descriptor(), F_GETFD);
    EXPECT_NE(flags & FD_CLOEXEC, 0) << target;
  }
}

}  // namespace
