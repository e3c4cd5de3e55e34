// The locked read-change-write: the change always lands on the record as it
// is in the file, the lock is held meanwhile and released on every path, and
// two workstations changing the same record at once lose nothing.
#include "common/locked_update.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/company_record.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

using testing_support::ScratchDir;

constexpr std::uint64_t kCompany = 1;

// A workstation that waits for a record locked elsewhere (as the central
// error handler does after showing "pd...").
class WaitForLock : public FailureHandler {
 public:
  bool Retry(const SystemError& error) override {
    if (!error.IsLock()) return false;
    ++retries;
    ::usleep(50);
    return true;
  }
  int retries = 0;
};

class LockedUpdateTest : public ::testing::Test {
 protected:
  std::filesystem::path Path() const { return scratch_.dir() / "EMPRESA.ALM"; }
  RecordFile Open() { return RecordFile(Path(), sizeof(CompanyRecord), 4); }

  ScratchDir scratch_;
};

TEST_F(LockedUpdateTest, ChangeLandsOnTheRecordAsItIsNow) {
  RecordFile mine = Open();
  RecordFile other = Open();
  CompanyRecord stale = mine.Get<CompanyRecord>(kCompany);  // read before the other's change
  UpdateRecord<CompanyRecord>(other, kCompany, [](CompanyRecord& r) { r.suppliers_in_use.set(7); });
  CompanyRecord written = UpdateRecord<CompanyRecord>(
      mine, kCompany, [](CompanyRecord& r) { r.last_movement_number.set(r.LastMovementNumber() + 1); });
  EXPECT_EQ(stale.suppliers_in_use.get(), 0);
  EXPECT_EQ(written.suppliers_in_use.get(), 7);  // the other's change survives
  EXPECT_EQ(written.LastMovementNumber(), 1u);
  CompanyRecord stored = other.Get<CompanyRecord>(kCompany);
  EXPECT_EQ(stored.suppliers_in_use.get(), 7);
  EXPECT_EQ(stored.LastMovementNumber(), 1u);
}

TEST_F(LockedUpdateTest, RecordIsLockedWhileTheChangeRuns) {
  RecordFile mine = Open();
  RecordFile other = Open();  // no failure handler: a lock conflict throws at once
  bool checked = false;
  UpdateRecord<CompanyRecord>(mine, kCompany, [&](CompanyRecord&) {
    try {
      other.Lock(kCompany);
      ADD_FAILURE() << "the record was not locked";
    } catch (const SystemError& e) {
      EXPECT_TRUE(e.IsLock());
      checked = true;
    }
    EXPECT_THROW(other.Get<CompanyRecord>(kCompany), SystemError);
  });
  EXPECT_TRUE(checked);
  other.Lock(kCompany);  // released afterwards
  other.Unlock(kCompany);
}

TEST_F(LockedUpdateTest, LockIsReleasedWhenTheChangeThrows) {
  RecordFile mine = Open();
  RecordFile other = Open();
  UpdateRecord<CompanyRecord>(mine, kCompany, [](CompanyRecord& r) { r.suppliers_in_use.set(3); });
  EXPECT_THROW(UpdateRecord<CompanyRecord>(mine, kCompany,
                                           [](CompanyRecord& r) {
                                             r.suppliers_in_use.set(99);
                                             throw std::runtime_error("change failed");
                                           }),
               std::runtime_error);
  other.Lock(kCompany);  // throws SystemError 70 if the lock had stayed
  other.Unlock(kCompany);
  EXPECT_EQ(other.Get<CompanyRecord>(kCompany).suppliers_in_use.get(), 3);  // nothing half-written
}

TEST_F(LockedUpdateTest, ChangeAnsweringFalseWritesNothing) {
  RecordFile mine = Open();
  ASSERT_EQ(mine.RecordCount(), 0u);
  CompanyRecord read = UpdateRecord<CompanyRecord>(mine, 3, [](CompanyRecord& r) {
    r.suppliers_in_use.set(5);
    return false;
  });
  EXPECT_EQ(read.suppliers_in_use.get(), 5);
  EXPECT_EQ(mine.RecordCount(), 0u);  // the file was not even extended
  UpdateRecord<CompanyRecord>(mine, 3, [](CompanyRecord& r) {
    r.suppliers_in_use.set(5);
    return true;
  });
  EXPECT_EQ(mine.Get<CompanyRecord>(3).suppliers_in_use.get(), 5);
}

TEST_F(LockedUpdateTest, WaitsThroughTheFailureHandlerForALockHeldElsewhere) {
  RecordFile holder = Open();
  holder.Lock(kCompany);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The other workstation releases the record a moment later.
    ::usleep(20000);
    holder.Unlock(kCompany);
    ::_exit(0);
  }
  RecordFile mine = Open();
  WaitForLock handler;
  mine.set_failure_handler(&handler);
  UpdateRecord<CompanyRecord>(mine, kCompany, [](CompanyRecord& r) { r.suppliers_in_use.set(1); });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_GT(handler.retries, 0);
  EXPECT_EQ(mine.Get<CompanyRecord>(kCompany).suppliers_in_use.get(), 1);
}

// Two workstations (two processes, each with its own open file) change two
// different fields of the same company record at the same time, many times
// each: neither loses a single change.
TEST_F(LockedUpdateTest, TwoWorkstationsChangingOneRecordLoseNothing) {
  constexpr int kIterations = 2000;
  {
    RecordFile setup = Open();
    CompanyRecord r{};
    r.company_name.Set("EMPRESA DE PRUEBA");
    setup.Put(kCompany, r);
  }
  auto run = [&](bool movement_counter) -> pid_t {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    int code = 0;
    try {
      RecordFile file = Open();  // opened after the fork: a workstation's own open file
      WaitForLock handler;
      file.set_failure_handler(&handler);
      for (int i = 0; i < kIterations; ++i) {
        UpdateRecord<CompanyRecord>(file, kCompany, [&](CompanyRecord& r) {
          if (movement_counter) {
            r.last_movement_number.set(static_cast<double>(r.LastMovementNumber() + 1));
          } else {
            r.suppliers_in_use.set(r.suppliers_in_use.get() + 1);
          }
        });
      }
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  };
  pid_t first = run(true);
  pid_t second = run(false);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  for (pid_t pid : {first, second}) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  CompanyRecord r = Open().Get<CompanyRecord>(kCompany);
  EXPECT_EQ(r.LastMovementNumber(), static_cast<std::uint64_t>(kIterations));
  EXPECT_EQ(r.suppliers_in_use.get(), kIterations);
  EXPECT_EQ(r.company_name.Trimmed(), "EMPRESA DE PRUEBA");
}

// A block: every record of it locked while the changes run, each change on
// the record as it is now, the records no change touched written as read.
TEST_F(LockedUpdateTest, ABlockIsChangedUnderOneLock) {
  RecordFile mine = Open();
  RecordFile other = Open();
  for (std::uint64_t n = 1; n <= 6; ++n) {
    CompanyRecord r{};
    r.suppliers_in_use.set(static_cast<int>(n));
    other.Put(n, r);
  }
  std::vector<std::uint64_t> seen;
  UpdateRecords<CompanyRecord>(mine, 2, 4, [&](std::uint64_t n, CompanyRecord& r) {
    seen.push_back(n);
    for (std::uint64_t inside : {2u, 5u}) {
      EXPECT_THROW(other.Get<CompanyRecord>(inside), SystemError) << inside;
      EXPECT_THROW(other.Lock(inside), SystemError) << inside;
    }
    EXPECT_NO_THROW(other.Get<CompanyRecord>(1));
    EXPECT_NO_THROW(other.Get<CompanyRecord>(6));
    if (n % 2 == 1) return false;
    r.suppliers_in_use.set(r.suppliers_in_use.get() * 10);
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::uint64_t>{2, 3, 4, 5}));
  const int expected[] = {1, 20, 3, 40, 5, 6};
  for (std::uint64_t n = 1; n <= 6; ++n) {
    EXPECT_EQ(other.Get<CompanyRecord>(n).suppliers_in_use.get(), expected[n - 1]) << n;
  }
  EXPECT_NO_THROW(other.Lock(3)) << "released";
  other.Unlock(3);

  // Released also when a change throws; nothing written then.
  EXPECT_THROW(UpdateRecords<CompanyRecord>(mine, 1, 6,
                                            [](std::uint64_t, CompanyRecord& r) -> bool {
                                              r.suppliers_in_use.set(99);
                                              throw std::runtime_error("change failed");
                                            }),
               std::runtime_error);
  EXPECT_NO_THROW(other.Lock(1));
  EXPECT_EQ(other.Get<CompanyRecord>(1).suppliers_in_use.get(), 1);
}

}  // namespace
}  // namespace compras
