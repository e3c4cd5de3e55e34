// Whole report programs on a copy of the demo company with faults at the
// file seam in the middle of their output: the disk fills while the
// spreadsheet file (channel 26) is written, a data file cannot be read, a
// record is held by another workstation, the disk fills under the print job.
// The system's message shows (the data-error line, "pd...", "Verifique el
// impresor..."), the program ends or retries as the error handler says, no
// data file changes, and a rerun (or the retry) writes the same spreadsheet
// files and the same print job as a run without faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_calls.h"
#include "platform/printer.h"
#include "testkit/fault_test_support.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using namespace fault_test;
using testkit::TempInstallation;

// One report program with its keys; the report ends back at its first
// prompt, where the script ends.
struct ReportCase {
  const char* label;
  const char* path;
  const char* keys;
  std::vector<std::string> spreadsheets;  // host names in the installation
};

void PrintTo(const ReportCase& report, std::ostream* out) { *out << report.label; }

std::vector<ReportCase> Reports() {
  return {
      // Purchases by item in summary: every answer as offered, totals of
      // selections 1 to 3, printed as well.
      {"L23COM", "\\ZORCOM2\\L23COM", "\r\r\r\r\r\r3\r\r1", {"CIRDEM.CSV"}},
      // Purchases by item in detail over the whole history, the largest
      // spreadsheet file.
      {"L22COM", "\\ZORCOM2\\L22COM", "\r\r\r230101241231\r\r\r\r\r1", {"CIDDEM.CSV"}},
      // Purchases by category over the year: two spreadsheet files.
      {"LCTCOM", "\\ZORCOM2\\LCTCOM", "\r240101241231\r\r\r\r1", {"CXCDEM.CSV", "CANDEM.CSV"}},
      // Purchases by supplier and item in summary over the whole history,
      // printed as well: the rows written beside the printing.
      {"L27COM", "\\ZORCOM2\\L27COM", "\r\r230101241231\r\r\r1", {"CRPDEM.CSV"}},
  };
}

class ReportRunner {
 public:
  explicit ReportRunner(const ReportCase& report) : report_(report) {
    CopyInstallation(DemoWithHistory(), inst_.dir());
  }

  // Runs the report with `calls` in front of every file of the process.
  FaultRun Run(FileCalls& calls, FaultyFileCalls* mend_at_printer_message = nullptr, std::string_view answers = "") {
    return RunWithFileCalls(inst_.dir(), report_.path, report_.keys, calls, mend_at_printer_message, answers);
  }

  // The data files and the files of the installation that the report must
  // leave alone: all but the spreadsheet files, the print jobs and the
  // workstation's own directory (its work files).
  std::map<std::string, std::string> StoredFiles() const {
    std::map<std::string, std::string> tree = testkit::TreeOf(inst_.dir());
    std::erase_if(tree, [&](const auto& entry) {
      const std::string& name = entry.first;
      if (name.rfind("IMPRESOR", 0) == 0 || name.rfind("ESTACION", 0) == 0) return true;
      for (const std::string& csv : report_.spreadsheets)
        if (name == csv) return true;
      return false;
    });
    return tree;
  }

  // Spreadsheet files of an earlier run in place, each longer than the
  // file the report writes (`sizes`) and of bytes no report writes.
  void PlaceEarlierSpreadsheets(const std::vector<std::string>& sizes) {
    for (std::size_t i = 0; i < report_.spreadsheets.size(); ++i) {
      inst_.WriteFile(report_.spreadsheets[i], std::string(2 * sizes[i].size() + 100, '#'));
    }
  }

  std::vector<std::string> Spreadsheets() const {
    std::vector<std::string> files;
    for (const std::string& csv : report_.spreadsheets) files.push_back(inst_.ReadFile(csv));
    return files;
  }

  // The print jobs written since the last call, each job followed by its
  // readable form, in the order of their names.
  std::vector<std::string> NewPrintJobs() {
    std::vector<std::string> jobs;
    for (const auto& [name, bytes] : testkit::TreeOf(inst_.dir())) {
      if (name.rfind("IMPRESOR/", 0) != 0 || seen_.count(name) > 0) continue;
      seen_.insert(name);
      jobs.push_back(bytes);
    }
    return jobs;
  }

 private:
  const ReportCase& report_;
  TempInstallation inst_;
  std::set<std::string> seen_;
};

// Where two lists of files first differ ("" when they are the same), told
// shortly: the files are whole print jobs.
std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  if (got.size() != want.size())
    return std::to_string(got.size()) + " files where " + std::to_string(want.size()) + " were expected";
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    std::size_t at = 0;
    while (at < got[i].size() && at < want[i].size() && got[i][at] == want[i][at]) ++at;
    return "file " + std::to_string(i + 1) + ": " + std::to_string(got[i].size()) + " bytes where " +
           std::to_string(want[i].size()) + " were expected, the first difference at byte " + std::to_string(at);
  }
  return "";
}

class ReportFaultsTest : public ::testing::TestWithParam<ReportCase> {
 protected:
  // A run without faults: its spreadsheet files, its print job, and the
  // writes it made to the files whose path holds `part`.
  struct Clean {
    std::vector<std::string> spreadsheets;
    std::vector<std::string> jobs;
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
  };
  Clean CleanRun(const std::string& part) {
    ReportRunner runner(GetParam());
    FaultyFileCalls counter;
    counter.OnlyFilesContaining(part);
    const FaultRun run = runner.Run(counter);
    EXPECT_FALSE(run.ended);  // back at the first prompt
    EXPECT_EQ(run.row23.find("Error"), std::string::npos) << run.row23;
    return {runner.Spreadsheets(), runner.NewPrintJobs(), counter.writes(), counter.reads()};
  }

  // A run with the fault that `fault` sets ends on the data-error line of
  // `error` without touching a data file; a rerun without faults writes the
  // spreadsheet files and the print job of the clean run. With
  // `over_earlier_spreadsheets`, longer files of an earlier run are there
  // first: the failed run leaves each cut at what it wrote, none of the
  // earlier bytes after.
  void ExpectTheDataErrorAndACleanRerun(const Clean& clean, int error,
                                        const std::function<void(FaultyFileCalls&)>& fault,
                                        bool over_earlier_spreadsheets = false) {
    ReportRunner runner(GetParam());
    const auto stored = runner.StoredFiles();
    if (over_earlier_spreadsheets) runner.PlaceEarlierSpreadsheets(clean.spreadsheets);
    FaultyFileCalls faulty;
    fault(faulty);
    const FaultRun failed = runner.Run(faulty);
    EXPECT_GE(faulty.failures(), 1u);
    EXPECT_EQ(failed.row23.rfind(DataErrorOf(error), 0), 0u) << failed.row23;
    EXPECT_TRUE(runner.StoredFiles() == stored) << "a data file changed";
    if (over_earlier_spreadsheets) {
      const std::vector<std::string> cut = runner.Spreadsheets();
      for (std::size_t i = 0; i < cut.size(); ++i) {
        // A file the run did not reach before the fault is the earlier one.
        if (cut[i].size() > clean.spreadsheets[i].size()) {
          EXPECT_EQ(cut[i], std::string(cut[i].size(), '#'));
          continue;
        }
        EXPECT_TRUE(cut[i] == clean.spreadsheets[i].substr(0, cut[i].size())) << "file " << i + 1;
      }
    }
    runner.NewPrintJobs();  // what reached the printer before the fault

    FileCalls real;
    const FaultRun rerun = runner.Run(real);
    EXPECT_EQ(rerun.row23.find("Error"), std::string::npos) << rerun.row23;
    EXPECT_EQ(Difference(runner.Spreadsheets(), clean.spreadsheets), "");
    EXPECT_EQ(Difference(runner.NewPrintJobs(), clean.jobs), "");
    EXPECT_TRUE(runner.StoredFiles() == stored);
  }

  // A run with the fault that `fault` sets under the print job shows the
  // printer message once; the user makes room, presses a key, and the job,
  // the spreadsheet files and the data files end as in the clean run.
  void ExpectThePrinterMessageAndTheWholeJob(const Clean& clean, const std::function<void(FaultyFileCalls&)>& fault) {
    ReportRunner runner(GetParam());
    const auto stored = runner.StoredFiles();
    FaultyFileCalls faulty;
    faulty.OnlyFilesContaining("IMPRESOR");
    fault(faulty);
    const FaultRun run = runner.Run(faulty, &faulty, "\r");
    EXPECT_GE(faulty.failures(), 1u);
    EXPECT_EQ(run.printer_messages, 1);
    EXPECT_EQ(run.row23.find("Error"), std::string::npos) << run.row23;
    EXPECT_EQ(Difference(runner.NewPrintJobs(), clean.jobs), "");
    EXPECT_EQ(Difference(runner.Spreadsheets(), clean.spreadsheets), "");
    EXPECT_TRUE(runner.StoredFiles() == stored);
  }
};

// The disk fills at the n-th write of the spreadsheet files (the first, one
// in the middle, the last), or in the middle of a write (room for half of the
// first file).
TEST_P(ReportFaultsTest, AFullDiskUnderTheSpreadsheetFileEndsOnTheDataErrorAndARerunWritesItWhole) {
  const Clean clean = CleanRun(".CSV");
  ASSERT_GE(clean.writes, 1u);
  RecordProperty("spreadsheet_writes", static_cast<int>(clean.writes));
  struct Fault {
    std::uint64_t from_write = 0;
    std::uint64_t room = 0;
  };
  std::vector<Fault> faults;
  for (std::uint64_t n : std::set<std::uint64_t>{1, (clean.writes + 1) / 2, clean.writes}) faults.push_back({n, 0});
  faults.push_back({0, clean.spreadsheets[0].size() / 2});
  for (const Fault& fault : faults) {
    SCOPED_TRACE("the disk fills at spreadsheet write " + std::to_string(fault.from_write) + " of " +
                 std::to_string(clean.writes) + ", room " + std::to_string(fault.room));
    ExpectTheDataErrorAndACleanRerun(clean, kErrDiskFull, [&](FaultyFileCalls& faulty) {
      faulty.OnlyFilesContaining(".CSV");
      if (fault.from_write > 0) {
        faulty.FailWritesFrom(fault.from_write);
      } else {
        faulty.FillDiskAfter(fault.room);
      }
    }, /*over_earlier_spreadsheets=*/true);
  }
}

TEST_P(ReportFaultsTest, AFullDiskUnderThePrintJobAsksForThePrinterAndTheRetryPrintsItWhole) {
  const Clean clean = CleanRun("IMPRESOR");
  ASSERT_EQ(clean.jobs.size(), 2u) << "a job and its readable form";
  ASSERT_GE(clean.writes, 2u);
  // At least one delivery is made for each full block and one at the end,
  // each a write of the job; the readable form, written behind in blocks
  // as large as it finds waiting, takes at least one write.
  const std::uint64_t sure_writes = clean.jobs[0].size() / Printer::kDeliveryBlock + 2;
  RecordProperty("print_writes", static_cast<int>(clean.writes));
  for (std::uint64_t n : std::set<std::uint64_t>{1, 2, sure_writes / 2 + 1, sure_writes}) {
    SCOPED_TRACE("the disk fills at print write " + std::to_string(n));
    ExpectThePrinterMessageAndTheWholeJob(clean, [n](FaultyFileCalls& f) { f.FailWritesFrom(n); });
  }
}

// The disk fills in the middle of a write of the print job: the part that
// fitted stays, the printer message asks, and the retry goes on from the
// first byte that did not fit.
TEST_P(ReportFaultsTest, ADiskThatFillsInTheMiddleOfAPrintWriteGoesOnWhereItStopped) {
  const Clean clean = CleanRun("IMPRESOR");
  ASSERT_EQ(clean.jobs.size(), 2u);
  const std::uint64_t job = clean.jobs[0].size();
  for (std::uint64_t room : std::set<std::uint64_t>{1, job / 2, job - 1, job + clean.jobs[1].size() / 2}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes of a job of " + std::to_string(job));
    ExpectThePrinterMessageAndTheWholeJob(clean, [room](FaultyFileCalls& f) { f.FillDiskAfter(room); });
  }
}

TEST_P(ReportFaultsTest, AReadErrorEndsOnTheDataErrorAndARerunCompletes) {
  const Clean clean = CleanRun("/F/");
  ASSERT_GE(clean.reads, 4u);
  ExpectTheDataErrorAndACleanRerun(clean, kErrDeviceIo, [&](FaultyFileCalls& faulty) {
    faulty.OnlyFilesContaining("/F/");
    faulty.FailReadAt(clean.reads / 2);  // in the middle of the report's reads
  });
}

TEST_P(ReportFaultsTest, ARecordHeldByAnotherWorkstationShowsTheLockNoticeAndTheRunGoesOn) {
  const Clean clean = CleanRun("/F/");
  ReportRunner runner(GetParam());
  const auto stored = runner.StoredFiles();
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("/F/");
  // A file waits briefly by itself for a record held elsewhere; a record
  // held longer than that shows the notice, once for every retry.
  faulty.HoldLocksFor(30);
  const FaultRun run = runner.Run(faulty);
  EXPECT_EQ(faulty.failures(), 30u);
  EXPECT_GE(run.lock_notices, 3);
  EXPECT_EQ(run.row23.find("Error"), std::string::npos) << run.row23;
  EXPECT_EQ(Difference(runner.Spreadsheets(), clean.spreadsheets), "");
  EXPECT_EQ(Difference(runner.NewPrintJobs(), clean.jobs), "");
  EXPECT_TRUE(runner.StoredFiles() == stored);
}

std::string ReportName(const ::testing::TestParamInfo<ReportCase>& info) { return info.param.label; }

INSTANTIATE_TEST_SUITE_P(Reports, ReportFaultsTest, ::testing::ValuesIn(Reports()), ReportName);

}  // namespace
}  // namespace compras
