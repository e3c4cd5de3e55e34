/*
 * Exercises ExclusiveFile on real files in a scratch directory, checking both what the calls
 * return and which names are left in the directory. Inner blocks end the writer's life before the
 * final check, so the destructor's cleanup is tested too. Two tests touch the process itself: one
 * forks a child that exits without cleanup, the other lowers the file size limit and must put it
 * back.
 */
#include "platform/exclusive_file.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWhole;
using testing_support::ScratchDir;
using testing_support::WriteWhole;

// Eight bytes is the record length these tests give ExclusiveFile, so each record reads back as a
// run of eight equal letters.
std::vector<std::uint8_t> Record(char c) { return std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(c)); }

// Sorted because directory_iterator promises no order. Names that begin with a dot are listed too,
// so a leftover temporary would show.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ExclusiveFile, AppearsWholeUnderItsNameOnlyWhenPublished) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  {
    ExclusiveFile file(final_path, 8, 22);
    EXPECT_EQ(file.temporary_path().parent_path(), dir.dir()) << "beside its final name";
    EXPECT_EQ(file.temporary_path().filename().string(), ".TRFABC.PED." + file.suffix());
    // Written out of order on purpose: record 2 takes bytes 8 to 15 and record 1 bytes 0 to 7, so
    // the file must still read a's before b's.
    file.records().Write(2, Record('b'));
    file.records().Write(1, Record('a'));
    EXPECT_FALSE(fs::exists(final_path)) << "nothing under the name while it is written";
    EXPECT_EQ(ExclusiveFile::Temporaries(final_path), std::vector<fs::path>{file.temporary_path()});
    EXPECT_TRUE(file.Publish());
    EXPECT_TRUE(file.published());
    EXPECT_EQ(ReadWhole(final_path), "aaaaaaaabbbbbbbb");
    EXPECT_FALSE(fs::exists(file.temporary_path()));
  }
  EXPECT_EQ(Names(dir.dir()), std::vector<std::string>{"TRFABC.PED"}) << "kept after the writer ends";
}

TEST(ExclusiveFile, NeverReplacesAFileOfItsName) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  WriteWhole(final_path, "the earlier file");
  {
    ExclusiveFile file(final_path, 8, 22);
    file.records().Write(1, Record('x'));
    // A taken name is an ordinary answer, false, and not a SystemError.
    EXPECT_FALSE(file.Publish());
    EXPECT_FALSE(file.published());
    EXPECT_EQ(ReadWhole(final_path), "the earlier file");
    EXPECT_TRUE(fs::exists(file.temporary_path())) << "kept for the caller until it is dropped";
  }
  // The end of the block ran the destructor, which removed the refused temporary and left the
  // earlier file.
  EXPECT_EQ(Names(dir.dir()), std::vector<std::string>{"TRFABC.PED"});
}

// Covers both ways of giving up: the destructor alone, and Discard followed by the destructor,
// whose second unlink finds nothing and is ignored.
TEST(ExclusiveFile, AFileNotPublishedLeavesNothing) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  {
    ExclusiveFile file(final_path, 8, 22);
    file.records().Write(1, Record('x'));
  }
  {
    ExclusiveFile file(final_path, 8, 22);
    file.Discard();
    EXPECT_FALSE(fs::exists(file.temporary_path()));
  }
  EXPECT_TRUE(Names(dir.dir()).empty());
}

// Two writers at once have temporaries of their own; the first to publish
// gets the name, the second is refused.
TEST(ExclusiveFile, TwoWritersOneName) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  ExclusiveFile first(final_path, 8, 22);
  ExclusiveFile second(final_path, 8, 22);
  EXPECT_NE(first.temporary_path(), second.temporary_path());
  first.records().Write(1, Record('1'));
  second.records().Write(1, Record('2'));
  // The writer created last publishes first: the name goes by the order of publishing, not of
  // creation.
  EXPECT_TRUE(second.Publish());
  EXPECT_FALSE(first.Publish());
  EXPECT_EQ(ReadWhole(final_path), "22222222");
}

// A writer killed before it publishes leaves its temporary, which is found
// by the final name (whatever its case) and by no other.
TEST(ExclusiveFile, AKilledWriterLeavesATemporaryThatIsFound) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child leaves through _exit, which runs no destructors and flushes no stdio buffers. The
    // temporary therefore stays, and the record found in it later had already been handed to the
    // system by Write.
    auto* file = new ExclusiveFile(final_path, 8, 22);  // never destroyed
    file->records().Write(1, Record('x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Two near misses for the search, which wants 18 characters: this name has 19, and the next has
  // the right prefix but only 15.
  WriteWhole(dir / ".TRFABC.PEDX.abcdef", "another name's");
  WriteWhole(dir / ".TRFABC.PED.abc", "not a temporary");
  const std::vector<fs::path> left = ExclusiveFile::Temporaries(dir / "trfabc.ped");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(ReadWhole(left[0]), "xxxxxxxx");
  EXPECT_FALSE(fs::exists(final_path));
  // 12 is the length of ".TRFABC.PED.", so what remains is the suffix, from which TemporaryPath
  // must rebuild the same path.
  const std::string suffix = left[0].filename().string().substr(12);
  EXPECT_EQ(ExclusiveFile::TemporaryPath(final_path, suffix), left[0]);
}

TEST(ExclusiveFile, SameFileTellsALinkedTemporary) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  // Both files hold the same text, so only their identity can tell them apart. The name ending in
  // cccccc is never created and stands for a missing temporary.
  WriteWhole(dir / ".TRFABC.PED.aaaaaa", "x");
  WriteWhole(dir / ".TRFABC.PED.bbbbbb", "x");
  ASSERT_EQ(::link((dir / ".TRFABC.PED.aaaaaa").c_str(), final_path.c_str()), 0);
  EXPECT_TRUE(ExclusiveFile::SameFile(dir / ".TRFABC.PED.aaaaaa", final_path));
  EXPECT_FALSE(ExclusiveFile::SameFile(dir / ".TRFABC.PED.bbbbbb", final_path));
  EXPECT_FALSE(ExclusiveFile::SameFile(dir / ".TRFABC.PED.cccccc", final_path));
}

// A disk that takes no more: the write fails with the disk's error and the
// file never appears.
TEST(ExclusiveFile, AFullDiskNeverPublishesAPart) {
  ScratchDir dir;
  const fs::path final_path = dir / "TRFABC.PED";
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
  // error that can be caught.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  int error = 0;
  {
    ExclusiveFile file(final_path, 8, 22);
    struct rlimit limited = saved;
    // Room for two records of 8 bytes: the third would begin at byte 16 and is refused. Only the
    // soft limit is lowered, so the process may raise it again.
    limited.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    try {
      for (std::uint64_t n = 1; n <= 4; ++n) file.records().Write(n, Record('x'));
    } catch (const SystemError& e) {
      error = e.number();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
  }
  std::signal(SIGXFSZ, old_handler);
  // Still 0 if no write failed, which would mean that the limit was never met.
  EXPECT_NE(error, 0);
  EXPECT_TRUE(Names(dir.dir()).empty());
}

}  // namespace
}  // namespace compras
