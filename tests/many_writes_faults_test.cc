// The programs that write many records, with faults at the file seam in the
// middle of their writes: the supplier file enlargement (GRWCOM), the
// recalculation of purchases per supplier (RCLCOM) and the payables
// transfer (APTCOM, APTCOM2). A full disk from the n-th write on, for
// several n, and a read error end on the data-error line with every record
// file whole; a record held by another workstation shows "pd..." and the run
// goes on. A rerun completes: the enlargement and the recalculation end with
// the bytes of a run that met no fault, and the transfer file is whole or
// absent, never a part, with every invoice sent once in the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "install/company_files.h"
#include "maintenance/purchase_recalculation.h"
#include "maintenance/supplier_file_enlargement.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "testkit/fault_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"
#include "testkit/transfer_test_support.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using namespace fault_test;
using testkit::TempInstallation;

// Records held by another workstation for longer than a file waits by
// itself: the lock notice shows at least this many times.
constexpr std::uint64_t kHeldAnswers = 30;
constexpr int kLockNotices = 3;

// The company a program runs on, made once and copied for each run.
struct ProgramCase {
  const char* label;
  std::string_view path;
  const char* keys;  // a whole run, to the program's end
  const fs::path& (*company)();
};

// The small company of the tests: a supplier capacity of 20, supplier 1 in
// use; the enlargement takes it to 60.
const fs::path& SmallCompany() {
  static const TempInstallation inst;  // removed with the test process
  static const bool made = [] {
    testkit::TestCompany company =
        testkit::MakeEmptyCompany(inst.dir(), testkit::SmallCompanyOptions(), FaultSettings());
    company.AddSupplierAt(1, "ACEROS DEL NORTE");
    return true;
  }();
  (void)made;
  return inst.dir();
}

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.label; }

std::vector<ProgramCase> Programs() {
  return {
      {"GRWCOM", kSupplierFileEnlargementPath, "60\r1\r\x1b", SmallCompany},
      // Over the demo's whole history: every supplier slot zeroed, then
      // each document added to its supplier's month.
      {"RCLCOM", kPurchaseRecalculationPath, "230101241231", DemoWithHistory},
  };
}

std::string PartRecords(const fs::path& dir) {
  const CompanyFiles company(dir, FaultSettings());
  return testkit::FilesWithPartRecords(company);
}

class RewritingFaultsTest : public ::testing::TestWithParam<ProgramCase> {
 protected:
  // A run without faults on a copy of the company: the data files it ends
  // with, and the writes and reads it made on them.
  struct Clean {
    std::map<std::string, std::string> files;
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
    std::uint64_t bytes = 0;
  };
  Clean CleanRun() {
    TempInstallation inst;
    CopyInstallation(GetParam().company(), inst.dir());
    FaultyFileCalls counter;
    counter.OnlyFilesContaining("/F/");
    const FaultRun run = Run(inst, counter);
    EXPECT_TRUE(run.ended) << run.row23;
    EXPECT_EQ(run.row23.find("Error"), std::string::npos) << run.row23;
    return {DataFiles(inst.dir()), counter.writes(), counter.reads(), counter.bytes_written()};
  }
  FaultRun Run(const TempInstallation& inst, FileCalls& calls) {
    return RunWithFileCalls(inst.dir(), GetParam().path, GetParam().keys, calls);
  }
  // A run with the fault that `fault` sets ends on the data-error line of
  // `error` with whole records, and a rerun that meets none ends as the
  // clean run did.
  void ExpectTheDataErrorAndARerunAsClean(const Clean& clean, int error,
                                          const std::function<void(FaultyFileCalls&)>& fault) {
    TempInstallation inst;
    CopyInstallation(GetParam().company(), inst.dir());
    FaultyFileCalls faulty;
    faulty.OnlyFilesContaining("/F/");
    fault(faulty);
    const FaultRun failed = Run(inst, faulty);
    EXPECT_GE(faulty.failures(), 1u);
    EXPECT_EQ(failed.row23.rfind(DataErrorOf(error), 0), 0u) << failed.row23;
    EXPECT_EQ(PartRecords(inst.dir()), "");
    FileCalls real;
    const FaultRun rerun = Run(inst, real);
    EXPECT_TRUE(rerun.ended) << rerun.row23;
    EXPECT_TRUE(DataFiles(inst.dir()) == clean.files) << "the rerun ended with other bytes";
  }
};

TEST_P(RewritingFaultsTest, AFullDiskAtAnyOfItsWritesEndsOnTheDataErrorAndARerunEndsAsACleanRun) {
  const Clean clean = CleanRun();
  ASSERT_GE(clean.writes, 1u);
  RecordProperty("writes", static_cast<int>(clean.writes));
  std::set<std::uint64_t> fault_points = {1, 2, clean.writes / 3, 2 * clean.writes / 3, clean.writes};
  std::erase_if(fault_points, [&](std::uint64_t n) { return n < 1 || n > clean.writes; });
  for (std::uint64_t n : fault_points) {
    SCOPED_TRACE("the disk fills at write " + std::to_string(n) + " of " + std::to_string(clean.writes));
    ExpectTheDataErrorAndARerunAsClean(clean, kErrDiskFull, [n](FaultyFileCalls& f) { f.FailWritesFrom(n); });
  }
}

// The disk fills in the middle of a write: what fitted stays, the rest of
// the records are as they were, and a rerun ends as a clean run.
TEST_P(RewritingFaultsTest, ADiskThatFillsInTheMiddleOfAWriteEndsOnTheDataErrorAndARerunEndsAsACleanRun) {
  const Clean clean = CleanRun();
  for (std::uint64_t room : std::set<std::uint64_t>{1, clean.bytes / 2, clean.bytes - 1}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " of " + std::to_string(clean.bytes) + " bytes");
    ExpectTheDataErrorAndARerunAsClean(clean, kErrDiskFull, [room](FaultyFileCalls& f) { f.FillDiskAfter(room); });
  }
}

TEST_P(RewritingFaultsTest, AReadErrorEndsOnTheDataErrorAndARerunEndsAsACleanRun) {
  const Clean clean = CleanRun();
  for (std::uint64_t n : std::set<std::uint64_t>{clean.reads / 2, clean.reads}) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(clean.reads) + " fails");
    ExpectTheDataErrorAndARerunAsClean(clean, kErrDeviceIo, [n](FaultyFileCalls& f) { f.FailReadAt(n); });
  }
}

TEST_P(RewritingFaultsTest, ARecordHeldByAnotherWorkstationShowsTheLockNoticeAndTheRunEndsAsACleanRun) {
  const Clean clean = CleanRun();
  TempInstallation inst;
  CopyInstallation(GetParam().company(), inst.dir());
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("/F/");
  faulty.HoldLocksFor(kHeldAnswers);
  const FaultRun run = Run(inst, faulty);
  EXPECT_EQ(faulty.failures(), kHeldAnswers);
  EXPECT_GE(run.lock_notices, kLockNotices);
  EXPECT_TRUE(run.ended) << run.row23;
  EXPECT_TRUE(DataFiles(inst.dir()) == clean.files);
}

// The recalculation's index cannot be written (the workstation's disk is
// full): the program ends before it changes a supplier, and a rerun ends as
// a clean run.
TEST(RecalculationFaultsTest, AFullDiskUnderTheIndexLeavesEverySupplierAsItWas) {
  TempInstallation clean_inst;
  CopyInstallation(DemoWithHistory(), clean_inst.dir());
  FileCalls real;
  RunWithFileCalls(clean_inst.dir(), kPurchaseRecalculationPath, "230101241231", real);

  TempInstallation inst;
  CopyInstallation(DemoWithHistory(), inst.dir());
  const auto before = DataFiles(inst.dir());
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("ESTACION");
  faulty.FailWritesFrom(1);
  const FaultRun failed = RunWithFileCalls(inst.dir(), kPurchaseRecalculationPath, "230101241231", faulty, nullptr, "\r");
  EXPECT_GE(faulty.failures(), 1u);
  EXPECT_TRUE(failed.ended) << failed.row23;
  EXPECT_TRUE(DataFiles(inst.dir()) == before) << "a supplier changed";
  RunWithFileCalls(inst.dir(), kPurchaseRecalculationPath, "230101241231", real);
  EXPECT_TRUE(DataFiles(inst.dir()) == DataFiles(clean_inst.dir()));
}

std::string ProgramName(const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(ManyWrites, RewritingFaultsTest, ::testing::ValuesIn(Programs()), ProgramName);

// --- The payables transfer ---------------------------------------------------------

using namespace transfer_test;

// A run of either build over every record: "SI", "NO", "1", and a key for a
// refusal or a message.
FaultRun RunTransfer(TransferCompany& t, std::string_view path, FileCalls& calls) {
  return RunWithFileCalls(t.inst.dir(), path, RunKeys("", "SI", "NO", "1\r"), calls, nullptr, "", TodaySettings());
}

// What a run that met a fault left: whole records, and a transfer file that
// is whole (every invoice of the run, or none) or absent.
void ExpectWholeOrAbsent(TransferCompany& t, const std::multiset<std::string>& invoices) {
  EXPECT_EQ(testkit::FilesWithPartRecords(t.company), "");
  if (!fs::exists(t.TransferPath())) return;
  const std::vector<std::string> in_file = Invoices(t.TransferBytes());
  EXPECT_EQ(std::multiset<std::string>(in_file.begin(), in_file.end()), invoices) << "a part of a transfer";
}

// The next runs of APTCOM: refused while a file is there (the marks left
// are set first); once the payables system took the file, one more run
// sends nothing new. In the end every invoice is sent once and marked.
void ExpectTheNextRunsSendEachInvoiceOnce(TransferCompany& t) {
  FileCalls real;
  RunTransfer(t, kAptcomPath, real);
  std::multiset<std::string> sent;
  if (fs::exists(t.TransferPath())) {
    for (const std::string& i : Invoices(t.TransferBytes())) sent.insert(i);
    fs::remove(t.TransferPath());
    RunTransfer(t, kAptcomPath, real);
  }
  ExpectAllSentOnceAndMarked(t, sent);
}

// A run of `path` with the fault that `fault` sets on the data files: it
// ends on the data-error line of `error`.
void ExpectTheDataError(TransferCompany& t, std::string_view path, int error,
                        const std::function<void(FaultyFileCalls&)>& fault) {
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("/F/");
  fault(faulty);
  const FaultRun failed = RunTransfer(t, path, faulty);
  EXPECT_GE(faulty.failures(), 1u);
  EXPECT_EQ(failed.row23.rfind(DataErrorOf(error), 0), 0u) << failed.row23;
}

struct TransferClean {
  std::string file;
  std::uint64_t writes = 0;
  std::uint64_t reads = 0;
};
TransferClean CleanTransfer(std::string_view path) {
  TransferCompany t;
  FaultyFileCalls counter;
  counter.OnlyFilesContaining("/F/");
  const FaultRun run = RunTransfer(t, path, counter);
  EXPECT_TRUE(run.ended) << run.row23;
  return {t.TransferBytes(), counter.writes(), counter.reads()};
}

TEST(TransferFaultsTest, AFullDiskAtAnyWriteLeavesTheFileWholeOrAbsentAndTheNextRunsSendEachInvoiceOnce) {
  const TransferClean clean = CleanTransfer(kAptcomPath);
  ASSERT_GE(clean.writes, 4u);
  RecordProperty("writes", static_cast<int>(clean.writes));
  for (std::uint64_t n = 1; n <= clean.writes; ++n) {
    SCOPED_TRACE("the disk fills at write " + std::to_string(n) + " of " + std::to_string(clean.writes));
    TransferCompany t;
    ExpectTheDataError(t, kAptcomPath, kErrDiskFull, [n](FaultyFileCalls& f) { f.FailWritesFrom(n); });
    ExpectWholeOrAbsent(t, FixtureInvoices());
    ExpectTheNextRunsSendEachInvoiceOnce(t);
  }
}

TEST(TransferFaultsTest, TheSecondBuildOnAFullDiskLeavesTheFileWholeOrAbsentAndARerunWritesItWhole) {
  const TransferClean clean = CleanTransfer(kAptcom2Path);
  const std::vector<std::string> invoices = Invoices(clean.file);
  ASSERT_GE(clean.writes, 4u);
  for (std::uint64_t n = 1; n <= clean.writes; ++n) {
    SCOPED_TRACE("the disk fills at write " + std::to_string(n) + " of " + std::to_string(clean.writes));
    TransferCompany t;
    ExpectTheDataError(t, kAptcom2Path, kErrDiskFull, [n](FaultyFileCalls& f) { f.FailWritesFrom(n); });
    ExpectWholeOrAbsent(t, std::multiset<std::string>(invoices.begin(), invoices.end()));
    // The payables system takes what was published; the build runs again.
    fs::remove(t.TransferPath());
    FileCalls real;
    RunTransfer(t, kAptcom2Path, real);
    EXPECT_EQ(t.TransferBytes(), clean.file);
  }
}

TEST(TransferFaultsTest, AReadErrorEndsOnTheDataErrorAndTheNextRunsSendEachInvoiceOnce) {
  const TransferClean clean = CleanTransfer(kAptcomPath);
  for (std::uint64_t n : std::set<std::uint64_t>{clean.reads / 2, clean.reads}) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(clean.reads) + " fails");
    TransferCompany t;
    ExpectTheDataError(t, kAptcomPath, kErrDeviceIo, [n](FaultyFileCalls& f) { f.FailReadAt(n); });
    ExpectWholeOrAbsent(t, FixtureInvoices());
    ExpectTheNextRunsSendEachInvoiceOnce(t);
  }
}

TEST(TransferFaultsTest, ARecordHeldByAnotherWorkstationShowsTheLockNoticeAndTheTransferCompletes) {
  const TransferClean clean = CleanTransfer(kAptcomPath);
  TransferCompany t;
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("/F/");
  faulty.HoldLocksFor(kHeldAnswers);
  const FaultRun run = RunTransfer(t, kAptcomPath, faulty);
  EXPECT_EQ(faulty.failures(), kHeldAnswers);
  EXPECT_GE(run.lock_notices, kLockNotices);
  EXPECT_EQ(t.TransferBytes(), clean.file);
  ExpectAllSentOnceAndMarked(t, {});
}

}  // namespace
}  // namespace compras
