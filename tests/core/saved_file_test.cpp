/*
 * Tests the saving layer on real files in a temporary folder. saveWithBackup moves the previous
 * content into a one-generation backup, refuses with changedOnDisk when a given stamp no longer
 * matches the file, and leaves book and backup as they were when it fails. updateWithBackup lets
 * concurrent writers apply their changes in turn, and restoreBackup swaps book and backup. Other
 * tests put links, folders, pipes or foreign files where the backup goes, check that modes and
 * owners carry over, kill a save between its renames through test_hooks, and check which leftover
 * temporaries removeLeftoversBeside deletes.
 */
#include "files/saved_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "book/book_file.h"
#include "files/leftovers.h"
#include "files/pending_file.h"
#include "test_files.h"

using namespace pomeki::files;
using pomeki::fixtures::listing;
using pomeki::fixtures::readBytes;
using pomeki::fixtures::TemporaryFolder;
using pomeki::fixtures::writeBytes;

namespace {

// A null stamp skips the check against the disk; each save after the first moves the old content
// into backupPath(path), so after first, second and third the backup holds second.
TEST(SaveWithBackup, ThePreviousVersionBecomesTheBackupAndCanBeRestored) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");

  ASSERT_TRUE(saveWithBackup(path, "first", nullptr).ok());
  EXPECT_EQ(listing(folder.file("")), "book.csv\n") << "a new file has no previous version";
  ASSERT_TRUE(saveWithBackup(path, "second", nullptr).ok());
  ASSERT_TRUE(saveWithBackup(path, "third", nullptr).ok());
  EXPECT_EQ(readBytes(path), "third");
  EXPECT_EQ(readBytes(backupPath(path)), "second") << "one generation";

  // A restore exchanges the book and the backup instead of only copying the backup back.
  ASSERT_TRUE(restoreBackup(path, nullptr).ok());
  EXPECT_EQ(readBytes(path), "second");
  EXPECT_EQ(readBytes(backupPath(path)), "third") << "a restore can itself be undone";
  EXPECT_EQ(listing(folder.file("")), "book.csv\nbook.csv.bak\n");
}

TEST(SaveWithBackup, AFileChangedSinceItWasOpenedIsLeftForTheCallerToAsk) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  // The stamp in a save's outcome describes the file as that save left it.
  const SaveOutcome first = saveWithBackup(path, "mine", nullptr);
  ASSERT_TRUE(first.ok());
  writeBytes(path, "someone else's, longer");

  // The file was rewritten after the stamp was taken, so this save writes nothing and makes no
  // backup.
  const SaveOutcome refused = saveWithBackup(path, "mine again", &first.stamp);

  EXPECT_TRUE(refused.changedOnDisk);
  EXPECT_EQ(readBytes(path), "someone else's, longer");
  EXPECT_EQ(listing(folder.file("")), "book.csv\n");
  // Once the user says so, the save goes ahead, and the other version is the backup.
  ASSERT_TRUE(saveWithBackup(path, "mine again", nullptr).ok());
  EXPECT_EQ(readBytes(backupPath(path)), "someone else's, longer");
  // The stamp a save gives lets the next save through.
  const SaveOutcome next = saveWithBackup(path, "v1", nullptr);
  EXPECT_TRUE(saveWithBackup(path, "v2", &next.stamp).ok());
}

// Changes that only add, made at once by two writers (threads here, processes in BatchPrintTest),
// both end up in the file: the second waits and is given what the first wrote. A save that
// checks the stamp sees the change made while it waited.
TEST(UpdateWithBackup, TwoWritersAtOnceKeepBothChanges) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  ASSERT_TRUE(saveWithBackup(path, "start", nullptr).ok());
  // Taken before both writers, so at the end it must no longer match the file.
  const FileStamp opened = stampOf(path);
  std::atomic<bool> firstHasRead{false};

  std::thread first([&] {
    // The change function receives the current content and returns the new one; this one signals,
    // then holds for 300 ms so the second writer arrives while it is still inside.
    const SaveOutcome saved = updateWithBackup(path, [&](std::string_view now) {
      firstHasRead = true;
      // The second writer comes now, while this one holds the file read.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      return std::string(now) + "+first";
    });
    EXPECT_TRUE(saved.ok());
  });
  while (!firstHasRead) std::this_thread::yield();
  const SaveOutcome second =
      updateWithBackup(path, [](std::string_view now) { return std::string(now) + "+second"; });
  first.join();

  ASSERT_TRUE(second.ok());
  EXPECT_EQ(readBytes(path), "start+first+second");
  // The backup holds the content before the last write, so the second writer did run after the
  // first.
  EXPECT_EQ(readBytes(backupPath(path)), "start+first");
  EXPECT_TRUE(saveWithBackup(path, "mine", &opened).changedOnDisk);
  // A change that declines writes nothing.
  EXPECT_EQ(updateWithBackup(path, [](std::string_view) { return std::nullopt; }).error,
            FileError::Cancelled);
  EXPECT_EQ(readBytes(path), "start+first+second");
}

TEST(SaveWithBackup, ARestoreWithoutBackupSaysSo) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "only");
  // No backup file exists, so the restore reports NotFound and leaves the book as it is.
  EXPECT_EQ(restoreBackup(path, nullptr).error, FileError::NotFound);
  EXPECT_EQ(readBytes(path), "only");
}

// A save made to fail: in a folder that cannot be written to, or on a full disk.
struct FailedSave {
  // Picks the failure branch in the test and becomes the test's name.
  std::string name;
};

// googletest uses this to print the parameter in failure messages.
void PrintTo(const FailedSave& c, std::ostream* out) { *out << c.name; }

class SaveWithBackupFailure : public testing::TestWithParam<FailedSave> {};

TEST_P(SaveWithBackupFailure, LeavesTheFileAndTheBackupAsTheyWere) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "current");
  writeBytes(backupPath(path), "older");
  SaveOutcome outcome;
  if (GetParam().name == "ReadOnlyFolder") {
    pomeki::fixtures::FolderLock lock(folder.file(""));
    // When the folder cannot be made unwritable, the case is skipped with the lock's reason.
    if (!lock.locked()) GTEST_SKIP() << lock.reason;
    outcome = saveWithBackup(path, std::string(1000, 'x'), nullptr);
  } else {
    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    // The old limit and signal handler are saved so they can be put back before any other test
    // runs.
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ would otherwise end the process when the limit is passed; ignored, the write fails
    // with an error instead.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // 100 bytes is below the 1000 bytes being saved, so the write stops part-way.
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    outcome = saveWithBackup(path, std::string(1000, 'x'), nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }

  EXPECT_NE(outcome.error, FileError::None);
  EXPECT_EQ(readBytes(path), "current");
  EXPECT_EQ(readBytes(backupPath(path)), "older");
  // No temporary file may remain, and the backup keeps its older content.
  EXPECT_EQ(listing(folder.file("")), "book.csv\nbook.csv.bak\n") << "nothing left behind";
}

// The empty first argument leaves the instantiation without a prefix; each case is named by its
// name field.
INSTANTIATE_TEST_SUITE_P(, SaveWithBackupFailure,
                         testing::Values(FailedSave{"ReadOnlyFolder"}, FailedSave{"FullDisk"}),
                         [](const testing::TestParamInfo<FailedSave>& info) {
                           return info.param.name;
                         });

TEST(SaveBook, ASavedBookReadsBackWithItsStampForTheNextSave) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  // A byte order mark and CRLF line ends, which the save must write back unchanged.
  writeBytes(path, "\xEF\xBB\xBF番号,姓\r\n1,山田\r\n");
  pomeki::address::BookRead read = pomeki::address::readBookFile(path);
  ASSERT_TRUE(read.ok());
  read.book.entries[0][pomeki::address::Field::Family] = "山本";

  // The stamp from the read lets this first save through.
  ASSERT_TRUE(pomeki::address::saveBook(path, read.book, &read.stamp).ok());

  EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF番号,姓\r\n1,山本\r\n");
  EXPECT_EQ(readBytes(backupPath(path)), "\xEF\xBB\xBF番号,姓\r\n1,山田\r\n");
  EXPECT_TRUE(pomeki::address::saveBook(path, read.book, &read.stamp).changedOnDisk)
      << "the stamp of the read is stale after the save";
}

// A file's mode and owner, to compare a backup with its book.
struct Owned {
  // Only the permission bits 07777 are kept, so file type bits do not take part in the comparison.
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  bool operator==(const Owned&) const = default;
};

void PrintTo(const Owned& o, std::ostream* out) {
  *out << std::oct << o.mode << std::dec << " " << o.uid << ":" << o.gid;
}

Owned ownedOf(const std::string& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return {info.st_mode & 07777, info.st_uid, info.st_gid};
}

// Runs `body` in a child process and waits for it to end; false when it did not exit with 0.
bool inChild(const std::function<void()>& body) {
  // fork returns 0 in the child, which runs body and leaves with _exit so the parent's test state
  // is not torn down twice; -1 means fork failed, which yields false.
  const pid_t child = ::fork();
  if (child == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The id of a process that ran and is gone.
pid_t goneProcess() {
  // The child exits at once and is reaped, so its id names no running process unless the system
  // reuses it.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// What stands in the backup's place: each is left as it is, the save reports it by the
// backup's name, and a save without backup goes ahead and still leaves it alone.
struct InTheWay {
  std::string name;
  // Builds the obstacle at the backup path.
  std::function<void(const TemporaryFolder&, const std::string& backup)> make;
  // The error expected in backupError, for both the save and the restore.
  FileError why;
  // Set where the obstacle needs chown, which needs root; such cases are skipped for other users.
  bool needsRoot = false;
};

void PrintTo(const InTheWay& c, std::ostream* out) { *out << c.name; }

class BackupInTheWay : public testing::TestWithParam<InTheWay> {};

TEST_P(BackupInTheWay, IsLeftAloneReportedByItsNameAndCanBeDoneWithout) {
  if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  const std::string backup = backupPath(path);
  writeBytes(path, "the book");
  writeBytes(folder.file("unrelated.txt"), "someone's notes");
  GetParam().make(folder, backup);
  const std::string before = listing(folder.file(""));
  // Taken before the save so the inode and the modification time can prove the obstacle was left
  // untouched.
  struct stat was {};
  ::lstat(backup.c_str(), &was);

  const SaveOutcome refused = saveWithBackup(path, "the new book", nullptr);

  EXPECT_FALSE(refused.ok());
  // The book itself had no error; the refusal is carried by backupError and backup alone.
  EXPECT_EQ(refused.error, FileError::None);
  EXPECT_EQ(refused.backupError, GetParam().why);
  EXPECT_EQ(refused.backup, backup);
  EXPECT_EQ(readBytes(path), "the book");
  EXPECT_EQ(readBytes(folder.file("unrelated.txt")), "someone's notes");
  EXPECT_EQ(listing(folder.file("")), before) << "nothing made, nothing left behind";

  // Backup::Skip writes the book without touching the backup path.
  const SaveOutcome without = saveWithBackup(path, "the new book", nullptr, Backup::Skip);

  EXPECT_TRUE(without.ok());
  EXPECT_EQ(readBytes(path), "the new book");
  EXPECT_EQ(readBytes(folder.file("unrelated.txt")), "someone's notes");
  EXPECT_EQ(listing(folder.file("")), before);
  struct stat is {};
  ::lstat(backup.c_str(), &is);
  EXPECT_EQ(is.st_ino, was.st_ino) << "the thing in the backup's place is the same";
  EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  // A restore does not read it either.
  EXPECT_EQ(restoreBackup(path, nullptr).backupError, GetParam().why);
  EXPECT_EQ(readBytes(path), "the new book");
}

// The three kinds of link all give IsLink, whatever they point at and even when they point at
// nothing.
const InTheWay kInTheWay[] = {
    {"LinkToAnUnrelatedFile",
     [](const TemporaryFolder& f, const std::string& b) {
       std::filesystem::create_symlink(f.file("unrelated.txt"), b);
     },
     FileError::IsLink},
    {"DanglingLink",
     [](const TemporaryFolder& f, const std::string& b) {
       std::filesystem::create_symlink(f.file("nowhere.txt"), b);
     },
     FileError::IsLink},
    {"LinkToAFolder",
     [](const TemporaryFolder& f, const std::string& b) {
       std::filesystem::create_directory(f.file("sub"));
       std::filesystem::create_symlink(f.file("sub"), b);
     },
     FileError::IsLink},
    {"Folder", [](const TemporaryFolder&, const std::string& b) { ::mkdir(b.c_str(), 0755); },
     FileError::IsFolder},
    {"NamedPipe", [](const TemporaryFolder&, const std::string& b) { ::mkfifo(b.c_str(), 0644); },
     FileError::NotRegular},
    {"MadeReadOnly",
     [](const TemporaryFolder&, const std::string& b) {
       writeBytes(b, "an older book");
       ::chmod(b.c_str(), 0444);
     },
     FileError::NoPermission},
    {"AnotherUsersFile",
     [](const TemporaryFolder&, const std::string& b) {
       writeBytes(b, "another user's file");
       ::chown(b.c_str(), 4242, 4242);
     },
     FileError::OtherOwner, true},
};

INSTANTIATE_TEST_SUITE_P(, BackupInTheWay, testing::ValuesIn(kInTheWay),
                         [](const testing::TestParamInfo<InTheWay>& info) {
                           return info.param.name;
                         });

// Each case records the book's mode and owner before the save and expects both the new backup and
// the rewritten book to carry them.
TEST(SaveWithBackup, TheBackupHasTheOwnerAndPermissionsOfTheBook) {
  struct Case {
    std::string what;
    mode_t mode;
    // Zero here means keep the current user.
    uid_t owner;  // 0: this user
    bool olderBackup;
  };
  const Case cases[] = {
      {"a private book", 0600, 0, false},
      {"a private book whose older backup was open to all", 0600, 0, true},
      {"a book shared with its group", 0640, 0, true},
      {"another user's book saved by root", 0600, 4242, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that give the book to another owner run only as root, since only root can chown.
    if (c.owner != 0 && ::geteuid() != 0) continue;  // only root gives a file away
    TemporaryFolder folder;
    const std::string path = folder.file("book.csv");
    writeBytes(path, "the book");
    if (c.olderBackup) {
      writeBytes(backupPath(path), "an older book");
      ::chmod(backupPath(path).c_str(), 0644);
    }
    ::chmod(path.c_str(), c.mode);
    if (c.owner != 0) {
      ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
    }
    const Owned book = ownedOf(path);

    ASSERT_TRUE(saveWithBackup(path, "the new book", nullptr).ok());

    EXPECT_EQ(ownedOf(backupPath(path)), book);
    EXPECT_EQ(ownedOf(path), book) << "the book keeps them too";
    EXPECT_EQ(readBytes(backupPath(path)), "the book");
  }
}

// Another program changes the book between the read and the save.
struct Rewrite {
  std::string name;
  // Runs through inChild, as another program would.
  std::function<void(const std::string& path)> write;  // run in a second process
  // The changedOnDisk value the save is expected to report.
  bool changed;
};

void PrintTo(const Rewrite& c, std::ostream* out) { *out << c.name; }

// Puts the modification time back to what it was before `write`.
void keepingModified(const std::string& path, const std::function<void()>& write) {
  struct stat before {};
  ::stat(path.c_str(), &before);
  write();
  // Access time first, then modification time, as utimensat takes them.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class BookChangedByAnotherProgram : public testing::TestWithParam<Rewrite> {};

// Changed content with its time put back must refuse the save, while a touch alone must not, so
// the stamp does not rest on the modification time alone.
TEST_P(BookChangedByAnotherProgram, IsToldFromABookOnlyTouched) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "\xEF\xBB\xBF番号,姓\r\n1,山田\r\n");
  pomeki::address::BookRead read = pomeki::address::readBookFile(path);
  ASSERT_TRUE(read.ok());
  read.book.entries[0][pomeki::address::Field::Family] = "山本";

  ASSERT_TRUE(inChild([&] { GetParam().write(path); }));
  const std::string theirs = readBytes(path);
  const SaveOutcome saved = pomeki::address::saveBook(path, read.book, &read.stamp);

  EXPECT_EQ(saved.changedOnDisk, GetParam().changed);
  if (GetParam().changed) {
    EXPECT_EQ(readBytes(path), theirs) << "their version is not written over";
    EXPECT_EQ(listing(folder.file("")), "book.csv\n");
  } else {
    EXPECT_TRUE(saved.ok());
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF番号,姓\r\n1,山本\r\n");
  }
}

const Rewrite kRewrites[] = {
    {"SameSizeInPlaceWithItsTimePutBack",
     [](const std::string& path) {
       // 山 and 川 have the same byte length, so size and time both match the stamp.
       keepingModified(path, [&] { writeBytes(path, "\xEF\xBB\xBF番号,姓\r\n1,川田\r\n"); });
     },
     true},
    {"SameSizeReplacedWithItsTimePutBack",
     [](const std::string& path) {
       keepingModified(path, [&] {
         writeBytes(path + ".new", "\xEF\xBB\xBF番号,姓\r\n1,川田\r\n");
         std::filesystem::rename(path + ".new", path);
       });
     },
     true},
    {"Touched", [](const std::string& path) { ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); },
     false},
    {"WrittenAgainWithTheSameBytes",
     [](const std::string& path) {
       const std::string bytes = readBytes(path);
       writeBytes(path, bytes);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(, BookChangedByAnotherProgram, testing::ValuesIn(kRewrites),
                         [](const testing::TestParamInfo<Rewrite>& info) {
                           return info.param.name;
                         });

// Which of a save's two renames a killed process was about to make.
int stopAtNaming = 0;

// The process stops itself once the stopAtNaming'th temporary file has its name.
void stopWhenNamed() {
  // The hook is set only in each forked child, so every child starts counting from 0.
  static int named = 0;
  // SIGSTOP freezes the child while its temporary file exists, for the parent to kill it there.
  if (++named == stopAtNaming) ::raise(SIGSTOP);
}

TEST(SaveWithBackup, ACopyLeftByAKilledSaveIsRemovedByTheNextOne) {
  for (int renames : {1, 2}) {
    SCOPED_TRACE(renames == 1 ? "killed before the backup's rename" : "before the book's");
    TemporaryFolder folder;
    const std::string path = folder.file("book.csv");
    writeBytes(path, "the book");
    // A first save, so the killed save has both a book and a backup to replace.
    ASSERT_TRUE(saveWithBackup(path, "the second book", nullptr).ok());

    stopAtNaming = renames;
    const pid_t child = ::fork();
    if (child == 0) {
      test_hooks::afterNamingTemporary = stopWhenNamed;
      saveWithBackup(path, "the third book", nullptr);
      ::_exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return when the child stops, not only when it exits.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    // The temporary is named dot, file name, .pomeki-, pid and a dash: for pid 1234 before the
    // first rename, .book.csv.bak.pomeki-1234-.
    const std::string left = (renames == 1 ? ".book.csv.bak.pomeki-" : ".book.csv.pomeki-") +
                             std::to_string(child) + "-";
    const std::string listed = listing(folder.file(""));
    ASSERT_NE(listed.find(left), std::string::npos) << listed;
    EXPECT_EQ(readBytes(path), "the second book") << "the killed save put nothing in place";

    // That pid is gone, so this save removes the temporary before its own work.
    ASSERT_TRUE(saveWithBackup(path, "the fourth book", nullptr).ok());

    EXPECT_EQ(listing(folder.file("")), "book.csv\nbook.csv.bak\n");
    EXPECT_EQ(readBytes(path), "the fourth book");
  }
}

// Only regular files of this user named dot, name, .pomeki-, the pid of a finished process and the
// 16-character random part with .tmp are removed; the process's own pid, pid 1, a shorter random
// part, a missing dot or .pomeki, a link and a folder are all kept.
TEST(RemoveLeftovers, TakesOnlyThisUsersCopiesOfProcessesThatAreGone) {
  TemporaryFolder folder;
  const std::string gone = std::to_string(goneProcess());
  const std::string random = "-0123456789abcdef.tmp";
  struct Entry {
    std::string name;
    bool removed;
    // By default each entry is a plain regular file.
    std::function<void(const std::string&)> make = [](const std::string& p) { writeBytes(p, "x"); };
  };
  const Entry entries[] = {
      {".book.csv.pomeki-" + gone + random, true},
      {".cards.pdf.pomeki-" + gone + random, true},
      {".book.csv.pomeki-" + std::to_string(::getpid()) + random, false},  // being written
      {".book.csv.pomeki-1" + random, false},                              // runs
      {".book.csv.pomeki-" + gone + "-0123.tmp", false},                   // not one of ours
      {"book.csv.pomeki-" + gone + random, false},
      {".book.csv." + gone + random, false},
      {".link.pomeki-" + gone + random, false,
       [](const std::string& p) { std::filesystem::create_symlink("/etc/hostname", p); }},
      {".folder.pomeki-" + gone + random, false,
       [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Entry& e : entries) e.make(folder.file(e.name));
  if (::geteuid() == 0) {
    // As root, a matching file given to another owner is added; it is not in entries, so the
    // expected listing keeps it.
    const std::string others = folder.file(".others.pomeki-" + gone + random);
    writeBytes(others, "x");
    ASSERT_EQ(::chown(others.c_str(), 4242, 4242), 0);
  }
  const std::string before = listing(folder.file(""));

  removeLeftoversBeside({folder.file("book.csv")});

  std::string expected = before;
  for (const Entry& e : entries) {
    // The expected listing is the one before, minus the line of each entry marked as removed.
    if (e.removed) expected.erase(expected.find(e.name + "\n"), e.name.size() + 1);
  }
  EXPECT_EQ(listing(folder.file("")), expected);
}

// Root can write past permission bits, yet both calls refuse a book its owner made read-only,
// leaving its content and making no backup or temporary.
TEST(ReplaceFile, AFileItsOwnerMadeReadOnlyIsKeptEvenForRoot) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "kept");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(replaceFile(path, "new"), FileError::NoPermission);
  EXPECT_EQ(saveWithBackup(path, "new", nullptr).error, FileError::NoPermission);
  EXPECT_EQ(readBytes(path), "kept");
  EXPECT_EQ(listing(folder.file("")), "book.csv\n");
}

}  // namespace
