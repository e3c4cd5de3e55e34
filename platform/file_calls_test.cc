/*
 * Drives record files, text files and the sort kit through a backend told to fail, then checks the
 * error number the caller gets and the bytes left behind. A ScopedFileCalls routes the calls to a
 * FaultyFileCalls for its lifetime. It is declared before the files opened under it, so they are
 * destroyed first and their closing calls still reach that backend. Mend(), or the end of the
 * scope, takes the failure away, and several tests then repeat the work to show that nothing left
 * over blocks it.
 */
#include "platform/file_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/scratch_dir_for_tests.h"
#include "platform/settings.h"
#include "platform/sort_kit.h"

namespace compras {
namespace {

using testing_support::ReadWhole;
using testing_support::ScratchDir;

constexpr std::size_t kLength = 10;

// The last two bytes are overwritten after the fill, so kLength must be at least 2. RecordOf('C')
// is eight 'C' bytes, then 1 and 0.
std::vector<std::uint8_t> RecordOf(char c) {
  std::vector<std::uint8_t> r(kLength, static_cast<std::uint8_t>(c));
  r[kLength - 2] = 1;  // the marker of a kept record
  r[kLength - 1] = 0;
  return r;
}

// Writes records 1 to `count` one at a time; the number of the error that
// stopped them, 0 when none did.
int WriteEach(RecordFile& file, int count) {
  try {
    // Record n is filled with the letter 'A' + n, so record 1 holds 'B' and record 2 holds 'C';
    // later checks rely on this.
    for (int n = 1; n <= count; ++n) file.Write(static_cast<std::uint64_t>(n), RecordOf(static_cast<char>('A' + n)));
  } catch (const SystemError& e) {
    return e.number();
  }
  return 0;
}

TEST(FaultyFileCallsTest, AFullDiskStopsTheWritesAtTheChosenOneAndLeavesWholeRecords) {
  struct Case {
    const char* label;
    std::uint64_t fail_from;
    int error;
    int expected_number;
    std::size_t records_left;
  };
  // Each record goes out in one write, so a failure from write n leaves n - 1 records: from the
  // third, 2 records or 20 bytes. A quota counts as a full disk, while EIO stays a device error.
  const Case cases[] = {
      {"the first write", 1, ENOSPC, kErrDiskFull, 0},
      {"the third write", 3, ENOSPC, kErrDiskFull, 2},
      {"a quota", 2, EDQUOT, kErrDiskFull, 1},
      {"a device error", 4, EIO, kErrDeviceIo, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    FaultyFileCalls faulty;
    faulty.FailWritesFrom(c.fail_from, c.error);
    {
      ScopedFileCalls scoped(faulty);
      RecordFile file(dir / "DATOS.ALM", kLength, 1);
      EXPECT_EQ(WriteEach(file, 5), c.expected_number);
    }
    EXPECT_EQ(ReadWhole(dir / "DATOS.ALM").size(), c.records_left * kLength);
    // With room again, the same writes complete.
    faulty.Mend();
    ScopedFileCalls scoped(faulty);
    RecordFile file(dir / "DATOS.ALM", kLength, 1);
    // Writing starts again at record 1 and overwrites by position, so the file ends at 50 bytes
    // whatever the failed run left.
    EXPECT_EQ(WriteEach(file, 5), 0);
    EXPECT_EQ(ReadWhole(dir / "DATOS.ALM").size(), 5 * kLength);
  }
}

TEST(FaultyFileCallsTest, AReadErrorIsADeviceErrorOnce) {
  ScratchDir dir;
  {
    RecordFile file(dir / "DATOS.ALM", kLength, 1);
    ASSERT_EQ(WriteEach(file, 3), 0);
  }
  FaultyFileCalls faulty;
  faulty.FailReadAt(2);
  ScopedFileCalls scoped(faulty);
  // Place 7 differs from the 1 used for writing, so the check below shows that the error carries
  // the place of the file that failed.
  RecordFile file(dir / "DATOS.ALM", kLength, 7);
  std::vector<std::uint8_t> record(kLength);
  file.Read(1, record);
  try {
    file.Read(2, record);
    ADD_FAILURE() << "the read did not fail";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrDeviceIo);
    EXPECT_EQ(e.place(), 7);
  }
  // The failure was for the second read alone; this third one succeeds on the same open file.
  file.Read(2, record);
  EXPECT_EQ(record, RecordOf('C'));
}

TEST(FaultyFileCallsTest, ARecordHeldByAnotherFileIsLockedUntilItIsLetGo) {
  ScratchDir dir;
  FaultyFileCalls faulty;
  ScopedFileCalls scoped(faulty);
  RecordFile file(dir / "DATOS.ALM", kLength, 1);
  ASSERT_EQ(WriteEach(file, 1), 0);
  // A refused call asks nine times, once at first and once after each of eight pauses, so 1000
  // answers outlast both attempts.
  faulty.HoldLocksFor(1000);
  std::vector<std::uint8_t> record(kLength);
  for (auto attempt : {"a read", "a lock"}) {
    SCOPED_TRACE(attempt);
    try {
      // Reading only tests for a lock and Lock requests one; both paths must end in the same
      // error.
      if (std::string(attempt) == "a read") {
        file.Read(1, record);
      } else {
        file.Lock(1);
      }
      ADD_FAILURE() << "the record was not locked";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrPermissionDenied);
    }
  }
  faulty.Mend();
  // The read that follows passes because a lock does not conflict with the open file that holds
  // it.
  file.Lock(1);
  file.Read(1, record);
  EXPECT_EQ(record, RecordOf('B'));
}

TEST(FaultyFileCallsTest, TheSortKitOnAFullDiskLeavesTheWorkFileAsItWas) {
  ScratchDir dir;
  // Resolve throws when the drive's directory does not exist, so this comes before any use of C:.
  std::filesystem::create_directories(dir / "ESTACION1");
  const FileSystem files(dir.dir(), dir / "ESTACION1", Settings());
  {
    RecordFile work(files.Resolve("C:102ABC.ALM"), kLength, 1);
    // 'E' - c puts 'D' in record 1 and 'A' in record 4, so the file starts in descending order and
    // a completed sort must change it.
    for (char c : std::string("DCBA")) work.Write(static_cast<std::uint64_t>('E' - c), RecordOf(c));
  }
  const std::string before = ReadWhole(files.Resolve("C:102ABC.ALM"));
  FaultyFileCalls faulty;
  faulty.FailWritesFrom(1);
  {
    ScopedFileCalls scoped(faulty);
    const SortResult result = RunSortKit(files, SortCommandString("C:102ABC.ALM", kLength, "01\\01\\A\\A"));
    EXPECT_EQ(result.error, kErrDiskFull);
  }
  EXPECT_EQ(faulty.failures(), 1u);
  EXPECT_EQ(ReadWhole(files.Resolve("C:102ABC.ALM")), before);
  // The work file should be the only entry in the workstation's directory.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "ESTACION1")) ++entries;
  EXPECT_EQ(entries, 1u) << "the sort's new file was left behind";
  // A rerun with room completes.
  const SortResult result = RunSortKit(files, SortCommandString("C:102ABC.ALM", kLength, "01\\01\\A\\A"));
  EXPECT_EQ(result.error, kSortOk);
  EXPECT_EQ(ReadWhole(files.Resolve("C:102ABC.ALM")).substr(0, 1), "A");
}

TEST(FaultyFileCallsTest, ATextFileOnAFullDiskFailsWhenItsBytesGoOut) {
  ScratchDir dir;
  FaultyFileCalls faulty;
  faulty.FailWritesFrom(1);
  // The filter lets OTRO.TXT be written by the same backend that fails CIRABC.CSV.
  faulty.OnlyFilesContaining("CIR");
  ScopedFileCalls scoped(faulty);
  TextFile other(dir / "OTRO.TXT", TextFile::Mode::kOutput, 2);
  other.Write("kept\r\n");
  other.Flush();
  TextFile text(dir / "CIRABC.CSV", TextFile::Mode::kOutput, 26);
  // So short a text only waits in the buffer, so the error appears at Flush.
  text.Write("\"A\",1\r\n");
  try {
    text.Flush();
    ADD_FAILURE() << "the flush did not fail";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrDiskFull);
    EXPECT_EQ(e.place(), 26);
  }
  EXPECT_EQ(ReadWhole(dir / "OTRO.TXT"), "kept\r\n");
}

// A disk that fills in the middle of a write of several records: the write
// is short, the part record it leaves at the end is dropped, and what came
// before stays whole.
TEST(FaultyFileCallsTest, ADiskThatFillsInTheMiddleOfAWriteLeavesWholeRecords) {
  for (std::uint64_t room : {0u, 5u, 10u, 25u, 39u}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    ScratchDir dir;
    FaultyFileCalls faulty;
    faulty.FillDiskAfter(room);
    std::vector<std::uint8_t> four;
    for (char c : std::string("WXYZ")) {
      const std::vector<std::uint8_t> r = RecordOf(c);
      four.insert(four.end(), r.begin(), r.end());
    }
    {
      ScopedFileCalls scoped(faulty);
      RecordFile file(dir / "DATOS.ALM", kLength, 3);
      try {
        file.WriteRecords(1, four);
        ADD_FAILURE() << "the write did not fail";
      } catch (const SystemError& e) {
        EXPECT_EQ(e.number(), kErrDiskFull);
      }
    }
    // The integer division rounds down to whole records: with room for 25 bytes, 25 are written,
    // the next write fails, and the file is cut back to 20.
    EXPECT_EQ(ReadWhole(dir / "DATOS.ALM"),
              std::string(reinterpret_cast<const char*>(four.data()), room / kLength * kLength));
    faulty.Mend();
    ScopedFileCalls scoped(faulty);
    RecordFile file(dir / "DATOS.ALM", kLength, 3);
    file.WriteRecords(1, four);
    EXPECT_EQ(ReadWhole(dir / "DATOS.ALM").size(), 4 * kLength);
  }
}

}  // namespace
}  // namespace compras
