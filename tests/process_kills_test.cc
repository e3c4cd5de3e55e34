// Workstations switched off in the middle of their work: four processes
// register purchases on one installation and one of them is killed
// (SIGKILL) at a moment chosen by a seed, again and again. After each kill
// the installation opens, every record file of the company holds whole
// records, and no purchase is registered twice under two numbers nor two
// purchases under one. A report killed while it writes its spreadsheet file
// and its print job leaves every data file as it was, and the next run
// writes the file whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "capture/dispatcher.h"
#include "platform/file_calls.h"
#include "testkit/fault_test_support.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::PurchaseKeys;
using capture_test::ScriptLine;
using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr int kWorkstations = 4;
constexpr int kPurchasesEach = 12;
// The workstation to be killed has far more to do, so the kill finds it at
// work whatever the speed of the machine.
constexpr int kVictimPurchases = 400;
constexpr int kKills = 6;

class ProcessKillsTest : public ::testing::Test {
 protected:
  static InstallOptions Options() {
    InstallOptions o = testkit::SmallCompanyOptions();
    o.document_capacity = kKills * (kWorkstations * kPurchasesEach + kVictimPurchases) + 10;
    return o;
  }

  ProcessKillsTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {
    for (const char* name : {"FERRETERA DEL BAJIO", "PINTURAS DEL NORTE"}) company_.AddSupplier(name);
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
  }

  // Round r of workstation w: its purchases, each with an invoice number
  // of its own, then Esc at the warehouse prompt.
  std::vector<Key> Script(int round, int w, int purchases) const {
    std::string keys;
    for (int p = 0; p < purchases; ++p) {
      const std::vector<ScriptLine> lines = {{"1010002", "10", "2.5"}, {"1010003", "4", "1.25"}};
      // Invoice numbers of five digits at most: the script's keys follow
      // the capture's prompts only for those (with six, a slow build lost
      // every other purchase of its scripts and the count below failed).
      keys += PurchaseKeys(10000 * round + 1000 * w + p, 1 + p % 2, lines);
    }
    return testkit::KeysOf(keys + "\x1b");
  }

  // The invoice numbers of the registered documents; a repeated one is
  // reported.
  std::set<std::string> RegisteredInvoices() {
    std::set<std::string> invoices;
    const int last = company_.LastDocumentNumber();
    for (int n = 1; n <= last; ++n) {
      const PurchaseDocument d = company_.Document(n);
      if (!d.IsRegistered()) continue;
      EXPECT_TRUE(invoices.insert(d.invoice_number.str()).second) << "invoice twice: " << d.invoice_number.str();
    }
    return invoices;
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(ProcessKillsTest, AWorkstationKilledAtAnyMomentLeavesWholeRecordsAndUniqueDocuments) {
  std::mt19937 random(20240315);
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    const int victim = static_cast<int>(random() % kWorkstations);
    std::vector<std::unique_ptr<WorkstationProcess>> processes;
    for (int w = 0; w < kWorkstations; ++w) {
      processes.push_back(std::make_unique<WorkstationProcess>(
          inst_.dir(), std::string(kCaptureDispatcherPath),
          Script(round, w, w == victim ? kVictimPurchases : kPurchasesEach)));
    }
    for (auto& p : processes) p->Start();
    // The moment of the kill: somewhere in the victim's purchases.
    ::usleep(static_cast<useconds_t>(1000 + random() % 40000));
    processes[static_cast<std::size_t>(victim)]->Kill();
    EXPECT_EQ(processes[static_cast<std::size_t>(victim)]->Wait(), 128 + 9) << "the kill came after the work";
    for (int w = 0; w < kWorkstations; ++w) {
      if (w != victim) {
        EXPECT_EQ(processes[static_cast<std::size_t>(w)]->Wait(), 0) << "workstation " << w;
      }
    }
    EXPECT_EQ(testkit::FilesWithPartRecords(company_), "");
    const std::set<std::string> invoices = RegisteredInvoices();
    // The workstations that were not killed registered all their purchases.
    EXPECT_GE(invoices.size(), static_cast<std::size_t>((round + 1) * (kWorkstations - 1) * kPurchasesEach));
    // The installation opens: the sign-on shows its first screen.
    HeadlessSession s(inst_);
    s.Press(kEnter);
    ASSERT_TRUE(s.Start("ZORCOM"));
    EXPECT_TRUE(s.script_ended()) << s.Dump();
  }
}

TEST(ReportKillsTest, AReportKilledAtAnyMomentLeavesTheDataFilesAsTheyWereAndTheNextRunWritesItsFileWhole) {
  // Purchases by item in detail over the demo's whole history, printed too.
  constexpr std::string_view kL22 = "\\ZORCOM2\\L22COM";
  constexpr std::string_view kKeys = "\r\r\r230101241231\r\r\r\r\r1";
  FileCalls real;
  TempInstallation clean;
  fault_test::CopyInstallation(fault_test::DemoWithHistory(), clean.dir());
  fault_test::RunWithFileCalls(clean.dir(), kL22, kKeys, real);
  const std::string csv = clean.ReadFile("CIDDEM.CSV");

  std::mt19937 random(20240316);
  for (int kill = 0; kill < 4; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill + 1));
    TempInstallation inst;
    fault_test::CopyInstallation(fault_test::DemoWithHistory(), inst.dir());
    const auto data = fault_test::DataFiles(inst.dir());
    WorkstationProcess report(inst.dir(), std::string(kL22), testkit::KeysOf(kKeys), fault_test::FaultSettings());
    report.Start();
    ::usleep(static_cast<useconds_t>(1000 + random() % 60000));
    report.Kill();
    EXPECT_TRUE(fault_test::DataFiles(inst.dir()) == data) << "a data file changed";
    fault_test::RunWithFileCalls(inst.dir(), kL22, kKeys, real);
    EXPECT_EQ(inst.ReadFile("CIDDEM.CSV"), csv);
  }
}

}  // namespace
}  // namespace compras
