#include "files/saved_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "address/book_file.h"
#include "test_files.h"

using namespace pomeki::files;
using pomeki::fixtures::listing;
using pomeki::fixtures::readBytes;
using pomeki::fixtures::TemporaryFolder;
using pomeki::fixtures::writeBytes;

namespace {

TEST(SaveWithBackup, ThePreviousVersionBecomesTheBackupAndCanBeRestored) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");

  ASSERT_TRUE(saveWithBackup(path, "first", nullptr).ok());
  EXPECT_EQ(listing(folder.file("")), "book.csv\n") << "a new file has no previous version";
  ASSERT_TRUE(saveWithBackup(path, "second", nullptr).ok());
  ASSERT_TRUE(saveWithBackup(path, "third", nullptr).ok());
  EXPECT_EQ(readBytes(path), "third");
  EXPECT_EQ(readBytes(backupPath(path)), "second") << "one generation";

  ASSERT_TRUE(restoreBackup(path, nullptr).ok());
  EXPECT_EQ(readBytes(path), "second");
  EXPECT_EQ(readBytes(backupPath(path)), "third") << "a restore can itself be undone";
  EXPECT_EQ(listing(folder.file("")), "book.csv\nbook.csv.bak\n");
}

TEST(SaveWithBackup, AFileChangedSinceItWasOpenedIsLeftForTheCallerToAsk) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  const SaveOutcome first = saveWithBackup(path, "mine", nullptr);
  ASSERT_TRUE(first.ok());
  writeBytes(path, "someone else's, longer");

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

TEST(SaveWithBackup, ARestoreWithoutBackupSaysSo) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "only");
  EXPECT_EQ(restoreBackup(path, nullptr).error, FileError::NotFound);
  EXPECT_EQ(readBytes(path), "only");
}

// A save made to fail: in a folder that cannot be written to, or on a full disk.
struct FailedSave {
  std::string name;
};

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
    if (!lock.locked()) GTEST_SKIP() << lock.reason;
    outcome = saveWithBackup(path, std::string(1000, 'x'), nullptr);
  } else {
    // A file size limit makes the write fail part-way, as a full disk would.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    outcome = saveWithBackup(path, std::string(1000, 'x'), nullptr);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }

  EXPECT_NE(outcome.error, FileError::None);
  EXPECT_EQ(readBytes(path), "current");
  EXPECT_EQ(readBytes(backupPath(path)), "older");
  EXPECT_EQ(listing(folder.file("")), "book.csv\nbook.csv.bak\n") << "nothing left behind";
}

INSTANTIATE_TEST_SUITE_P(, SaveWithBackupFailure,
                         testing::Values(FailedSave{"ReadOnlyFolder"}, FailedSave{"FullDisk"}),
                         [](const testing::TestParamInfo<FailedSave>& info) {
                           return info.param.name;
                         });

TEST(SaveBook, ASavedBookReadsBackWithItsStampForTheNextSave) {
  TemporaryFolder folder;
  const std::string path = folder.file("book.csv");
  writeBytes(path, "\xEF\xBB\xBF番号,姓\r\n1,山田\r\n");
  pomeki::address::BookRead read = pomeki::address::readBookFile(path);
  ASSERT_TRUE(read.ok());
  read.book.entries[0][pomeki::address::Field::Family] = "山本";

  ASSERT_TRUE(pomeki::address::saveBook(path, read.book, &read.stamp).ok());

  EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF番号,姓\r\n1,山本\r\n");
  EXPECT_EQ(readBytes(backupPath(path)), "\xEF\xBB\xBF番号,姓\r\n1,山田\r\n");
  EXPECT_TRUE(pomeki::address::saveBook(path, read.book, &read.stamp).changedOnDisk)
      << "the stamp of the read is stale after the save";
}

}  // namespace
