/*
 * Exercises the flag routines against real files in a scratch directory and compares the whole
 * file afterwards, so a change to a neighbouring character shows up as well. Most tests share a
 * fixture holding one session: a workstation, a program on it and a handler that retries lock
 * errors. Two tests deal with contention: one holds the record lock through a second file object,
 * the other forks two processes that toggle separate flags in the same record.
 */
#include "common/flags.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/records/flags.h"
#include "platform/errors.h"
#include "platform/headless_console.h"
#include "platform/program.h"
#include "platform/scratch_dir_for_tests.h"
#include "platform/workstation.h"

namespace compras {
namespace {

using testing_support::ReadWhole;
using testing_support::Rendezvous;
using testing_support::ScratchDir;
using testing_support::WriteWhole;

// Gives the flag routines a Program to work on; the tests call those routines directly, so Run has
// nothing to do.
class BareProgram : public Program {
 public:
  using Program::Program;
  void Run() override {}
};

// What the central error handler does with a record locked elsewhere: wait
// and try again.
class RetryLocks : public FailureHandler {
 public:
  bool Retry(const SystemError& error) override {
    // Only lock errors are retried, so a refused flag number still reaches the test as an
    // exception.
    if (!error.IsLock()) return false;
    ++retries;
    ::usleep(100);
    return true;
  }
  int retries = 0;
};

// A workstation on the scratch installation and a program running on it.
struct Session {
  // Members are built in the order they are declared: ws takes the registry and program takes ws,
  // so that order must stay. The handler is registered in the body, once it exists.
  explicit Session(const std::filesystem::path& dir)
      : ws(dir, Settings{}, std::make_unique<HeadlessConsole>(), registry), program(ws) {
    program.set_failure_handler(&handler);
  }
  ProgramRegistry registry;
  Workstation ws;
  BareProgram program;
  RetryLocks handler;
};

class FlagsTest : public ::testing::Test {
 protected:
  std::filesystem::path FlagFile() const { return dir_ / "DIRAVE.RUV"; }
  std::string Flags() const { return ReadWhole(FlagFile()); }

  // Declared before session_, which is built on its path and must be destroyed first.
  ScratchDir dir_;
  Session session_{dir_.dir()};
  Program& program_ = session_.program;
};

TEST_F(FlagsTest, ClearFlagAndCloseChangesOnlyItsCharacter) {
  // Both ends of the record and the three purchase flags, each tried on a freshly filled file.
  for (int n : {1, 97, 100, 101, 104}) {
    WriteWhole(FlagFile(), std::string(104, '1'));
    ClearFlagAndClose(program_, n);
    std::string expected(104, '1');
    expected[n - 1] = '0';
    EXPECT_EQ(Flags(), expected) << n;
    EXPECT_FALSE(program_.channels().IsOpen(kSystemFlagsChannel));
  }
}

TEST_F(FlagsTest, ClearAndSetLeaveTheFileOpenUntilClosed) {
  WriteWhole(FlagFile(), std::string(104, '0'));
  SetFlag(program_, 100);
  EXPECT_TRUE(program_.channels().IsOpen(kSystemFlagsChannel));
  // The channel is already open here, so this call and the next work on the file the first one
  // opened.
  SetFlag(program_, 3);
  ClearFlag(program_, 100);
  EXPECT_EQ(ReadFlag(program_, 3), 1);
  EXPECT_EQ(ReadFlag(program_, 100), 0);
  CloseFlagFile(program_);
  EXPECT_FALSE(program_.channels().IsOpen(kSystemFlagsChannel));
  std::string expected(104, '0');
  // Flag 3 is byte 2; flag 100 was raised and lowered again, so it ends as it began.
  expected[2] = '1';
  EXPECT_EQ(Flags(), expected);
}

TEST_F(FlagsTest, ReadFlagGivesTheNumericValueOfTheCharacter) {
  std::string flags(104, '0');
  flags[99] = '1';
  // Byte 10 is flag 11: a space is no digit and must read as 0.
  flags[10] = ' ';
  WriteWhole(FlagFile(), flags);
  EXPECT_EQ(ReadFlag(program_, 100), 1);
  EXPECT_EQ(ReadFlag(program_, 99), 0);
  EXPECT_EQ(ReadFlag(program_, 11), 0);
  CloseFlagFile(program_);
}

TEST_F(FlagsTest, NeverWrittenFileReadsDownAndKeepsItsOtherBytes) {
  EXPECT_EQ(ReadFlag(program_, 97), 0);
  CloseFlagFile(program_);
  ClearFlagAndClose(program_, 97);
  // No file was written beforehand, so the bytes around flag 97 must come out as NUL, not as the
  // character '0'.
  std::string expected(104, '\0');
  expected[96] = '0';
  EXPECT_EQ(Flags(), expected);
}

TEST_F(FlagsTest, FlagNumberOutsideTheRecordChangesNothing) {
  WriteWhole(FlagFile(), std::string(104, '1'));
  // The nearest numbers below and above the range 1 to 104, and a negative one.
  for (int n : {0, -1, 105}) {
    try {
      ClearFlagAndClose(program_, n);
      // Reached only when the call did not throw.
      ADD_FAILURE() << n;
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrIllegalFunctionCall) << n;
    }
    EXPECT_THROW(ReadFlag(program_, n), SystemError) << n;
  }
  EXPECT_EQ(Flags(), std::string(104, '1'));
}

TEST_F(FlagsTest, PurchasesChangedFlagsAreLoweredTogether) {
  WriteWhole(FlagFile(), std::string(104, '1'));
  ClearPurchasesChangedFlags(program_);
  std::string expected(104, '1');
  expected[96] = expected[99] = expected[100] = '0';
  EXPECT_EQ(Flags(), expected);
  EXPECT_FALSE(program_.channels().IsOpen(kSystemFlagsChannel));
}

TEST_F(FlagsTest, FlagChangeWaitsForTheRecordLockAndRereadsTheRecord) {
  WriteWhole(FlagFile(), std::string(104, '1'));
  // Another workstation holds the record while it changes flag 5.
  RecordFile other(FlagFile(), 104);
  // Locked through a separate file object, so the program's own attempt meets a lock error and
  // goes to the handler below.
  other.Lock(1);
  class ReleaseOnRetry : public FailureHandler {
   public:
    explicit ReleaseOnRetry(RecordFile& other) : other_(other) {}
    bool Retry(const SystemError& error) override {
      // Gives way once only: a second lock error is refused, so the test fails instead of looping.
      if (!error.IsLock() || released_) return false;
      std::string flags(104, '1');
      flags[4] = '0';
      // Flag 5 is lowered after the program's first attempt has failed and before the lock is
      // released. A copy of the record read earlier would put '1' back in byte 4.
      other_.Write(1, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(flags.data()), 104));
      other_.Unlock(1);
      released_ = true;
      return true;
    }

   private:
    RecordFile& other_;
    bool released_ = false;
  } handler(other);
  program_.set_failure_handler(&handler);

  ClearFlagAndClose(program_, 100);
  std::string expected(104, '1');
  expected[4] = '0';
  // Both changes must survive: byte 4 from the other holder and byte 99 from this program.
  expected[99] = '0';
  EXPECT_EQ(Flags(), expected);
}

TEST_F(FlagsTest, SystemStateFlagLivesInTheWorkstationDirectory) {
  const std::filesystem::path state = session_.ws.files().workstation() / "SISTEMA.PRU";
  // Before the first write the result is the number 0, not the character '0'.
  EXPECT_EQ(ReadSystemFlag(program_), 0);
  MarkSystemLeft(program_);
  EXPECT_EQ(ReadWhole(state), "1");
  EXPECT_EQ(ReadSystemFlag(program_), '1');
  MarkSystemInside(program_);
  EXPECT_EQ(ReadWhole(state), "0");
  EXPECT_EQ(ReadSystemFlag(program_), '0');
  EXPECT_FALSE(program_.channels().IsOpen(kSystemStateChannel));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SISTEMA.PRU"));
}

// Two workstations, each lowering and raising flags of its own, over and
// over at the same time. After every change each one reads the record back:
// its own flags must hold what it last wrote, whatever the other wrote.
int ToggleOwnFlags(const std::filesystem::path& dir, int first, int last, int rounds, Rendezvous& start) {
  Session session(dir);
  Program& program = session.program;
  // One slot more than there are flags, so that flag numbers index it directly; slot 0 stays
  // unused.
  std::array<char, 105> mine{};
  for (int n = first; n <= last; ++n) mine[n] = '1';
  // Exit code 2 means the start signal failed, which keeps it apart from 1, a lost flag.
  if (!start.Wait()) return 2;
  int lost = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int n = first; n <= last; ++n) {
      if (mine[n] == '1') {
        ClearFlagAndClose(program, n);
        mine[n] = '0';
      } else {
        SetFlag(program, n);
        CloseFlagFile(program);
        mine[n] = '1';
      }
      // Rechecks the whole range after each change, since a stale record written by the other
      // process could undo any flag in it.
      for (int k = first; k <= last; ++k) lost += ReadFlag(program, k) != mine[k] - '0';
      CloseFlagFile(program);
    }
  }
  return lost == 0 ? 0 : 1;
}

TEST(FlagsConcurrencyTest, TwoWorkstationsChangingDifferentFlagsLoseNeither) {
  ScratchDir dir;
  WriteWhole(dir / "DIRAVE.RUV", std::string(104, '1'));
  constexpr int kRounds = 9;  // odd: every flag ends lowered
  Rendezvous a, b;
  // Flags 1 to 52 and 53 to 104 lie in the same record, so each change also writes back the other
  // process's bytes.
  a.Fork([&](Rendezvous& r) { return ToggleOwnFlags(dir.dir(), 1, 52, kRounds, r); });
  b.Fork([&](Rendezvous& r) { return ToggleOwnFlags(dir.dir(), 53, 104, kRounds, r); });
  // Both processes are forked before either is signalled, so that their rounds can overlap.
  a.Signal();
  b.Signal();
  EXPECT_EQ(a.Join(), 0);
  EXPECT_EQ(b.Join(), 0);
  EXPECT_EQ(ReadWhole(dir / "DIRAVE.RUV"), std::string(104, '0'));
}

}  // namespace
}  // namespace compras
