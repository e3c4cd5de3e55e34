// The payables transfer among several workstations and across runs that
// stop: two transfers at once, a transfer while documents are registered
// and changed, a process killed before its publish, right after it and
// halfway through its marks, and a disk that fills while the file is
// written. Whatever happens, no transfer file is ever seen in part, and
// after the next run every invoice of the range is in exactly one file and
// marked once.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "capture/dispatcher.h"
#include "common/file_names.h"
#include "common/records/payables_transfer_record.h"
#include "maintenance/payables_transfer.h"
#include "platform/program.h"
#include "suite/register.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"
#include "testkit/transfer_test_support.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::WorkstationProcess;
using namespace transfer_test;

class TransferWorkstationsTest : public ::testing::Test {
 protected:
  // A normal run of APTCOM over every record, "SI", "NO", "1", a key for
  // a refusal or a message.
  HeadlessSession& RunAptcom() { return RunAptcom(t_); }
  HeadlessSession& RunAptcom(TransferCompany& t) {
    session_ = std::make_unique<HeadlessSession>(t.inst, TodaySettings());
    session_->Type(RunKeys("", "SI", "NO", "1\r"));
    EXPECT_TRUE(session_->Start(kAptcomPath));
    EXPECT_FALSE(session_->script_ended());
    return *session_;
  }
  TransferCompany t_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(TransferWorkstationsTest, TwoTransfersAtOnceMakeOneFile) {
  std::multiset<std::string> expected = FixtureInvoices();
  for (int i = 0; i < 150; ++i) {
    const std::string invoice = std::to_string(2000 + i);
    t_.Add({.invoice_number = invoice, .date = "240301", .supplier = 7, .class_amounts = Classes({{1, 1}})});
    expected.insert(invoice);
  }
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<WorkstationProcess>> stations;
    for (int w = 0; w < 2; ++w) {
      stations.push_back(std::make_unique<WorkstationProcess>(
          t_.inst.dir(), std::string(kAptcomPath), testkit::KeysOf(RunKeys("", "SI", "NO", "1\r")),
          TodaySettings()));
    }
    for (auto& s : stations) s->Start();
    for (auto& s : stations) EXPECT_EQ(s->Wait(), 0);
    const std::vector<std::string> invoices = Invoices(t_.TransferBytes());
    EXPECT_EQ(std::multiset<std::string>(invoices.begin(), invoices.end()), expected) << "round " << round;
    for (int n = 1; n <= t_.company.LastDocumentNumber(); ++n) {
      const PurchaseDocument d = t_.company.Document(n);
      if (d.IsRegistered() && d.IsPurchase() && d.invoice_date.str() >= "240101" && d.invoice_date.str() <= "240320") {
        EXPECT_EQ(t_.Marks(n)[0], '1') << "document " << n;
      }
    }
    EXPECT_EQ(t_.TransferFilesLeft().size(), 1u);
    // The payables system takes the file; the marks are undone for the next round.
    fs::remove(t_.TransferPath());
    for (int n = 1; n <= t_.company.LastDocumentNumber(); ++n) {
      if (n != 2) t_.company.UpdateDocument(n, [](PurchaseDocument& d) { d.transfer_mark.set(' '); });
    }
  }
}

// A transfer while another workstation registers purchases through the
// capture and a third changes the classes of documents being sent: the new
// purchases, the changed amounts and the marks all stay, and each document
// is in the file once or not at all.
TEST(TransferBesidePostingTest, NothingIsLostOnEitherSide) {
  testkit::TempInstallation inst;
  InstallOptions options = testkit::SmallCompanyOptions();
  options.document_capacity = 200;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), options, TodaySettings());
  for (const char* name : {"FERRETERA DEL BAJIO", "PINTURAS DEL NORTE", "ELECTRICA CENTRAL"}) company.AddSupplier(name);
  company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
  company.PutItem({.code = "1020005", .name = "CLAVO", .price = 4});
  constexpr int kBefore = 100;
  for (int i = 0; i < kBefore; ++i) {
    company.AddDocument({.invoice_number = "  " + std::to_string(3000 + i), .date = "240301", .supplier = 1,
                         .class_amounts = Classes({{1, 1}})});
  }
  constexpr int kPosted = 30;
  constexpr int kChanges = 40;
  std::string purchases;
  for (int p = 0; p < kPosted; ++p) {
    purchases += capture_test::PurchaseKeys(500 + p, 1 + p % 3, {{"1010002", "10", "2.5"}, {"1020005", "3", "4.10"}});
  }
  WorkstationProcess capture(inst.dir(), std::string(kCaptureDispatcherPath), testkit::KeysOf(purchases + "\x1b"),
                             TodaySettings());
  WorkstationProcess transfer(inst.dir(), std::string(kAptcomPath), testkit::KeysOf(RunKeys("", "SI", "NO", "1\r")),
                              TodaySettings());
  capture.Start();
  transfer.Start();
  const pid_t changer = ::fork();
  if (changer == 0) {
    CompanyFiles files(inst.dir(), TodaySettings());
    for (int k = 1; k <= kChanges; ++k) {
      for (int n = 1; n <= kBefore; n += 7) files.UpdateDocument(n, [k](PurchaseDocument& d) { d.class_amounts[4].set(k); });
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(changer, &status, 0);
  EXPECT_EQ(capture.Wait(), 0);
  EXPECT_EQ(transfer.Wait(), 0);

  ASSERT_EQ(company.LastDocumentNumber(), kBefore + kPosted) << "every purchase registered";
  const DataFileName names(company.data_file_names()[0]);
  std::ifstream in(company.files().Resolve(names.PayablesTransferFileName()), std::ios::binary);
  const std::vector<std::string> invoices = Invoices(std::string(std::istreambuf_iterator<char>(in), {}));
  const std::multiset<std::string> in_file(invoices.begin(), invoices.end());
  for (int n = 1; n <= kBefore + kPosted; ++n) {
    const PurchaseDocument d = company.Document(n);
    std::string invoice = d.invoice_number.str();
    invoice.erase(0, invoice.find_first_not_of(' '));
    if (n <= kBefore) {
      EXPECT_EQ(in_file.count(invoice), 1u) << "document " << n;
      if ((n - 1) % 7 == 0) {
        EXPECT_EQ(d.class_amounts[4].get(), kChanges) << "document " << n;
      }
    } else {
      EXPECT_EQ(invoice, std::to_string(500 + n - kBefore - 1)) << "document " << n;
      EXPECT_LE(in_file.count(invoice), 1u) << "document " << n;
      EXPECT_TRUE(d.LineHasItem(1) && d.LineHasItem(2)) << "document " << n;
    }
    EXPECT_EQ(d.transfer_mark.ch(), in_file.count(invoice) == 1 ? '1' : ' ') << "document " << n;
  }
}

// A registry with the painters of the suite and APTCOM with a watcher,
// setting its marks one document at a time.
std::unique_ptr<ProgramRegistry> WatchedRegistry(TransferWatcher watcher) {
  auto registry = std::make_unique<ProgramRegistry>();
  RegisterSuitePrograms(*registry);
  registry->Register(kAptcomPath, [watcher](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<PayablesTransferProgram>(ws, kAptcomBuild, watcher, 1);
  });
  return registry;
}

TEST_F(TransferWorkstationsTest, AKilledRunIsFinishedByTheNext) {
  struct Case {
    const char* name;
    TransferStage stage;
    std::size_t marked;
    bool published;
    // The payables system takes the file before the next run.
    bool taken_before_next_run = false;
  };
  const Case cases[] = {
      {"before the publish", TransferStage::kBeforePublish, 0, false},
      {"the moment the file has its name", TransferStage::kNamed, 0, true},
      {"the moment the file has its name, taken before the next run", TransferStage::kNamed, 0, true, true},
      {"right after it", TransferStage::kPublished, 0, true},
      {"right after it, taken before the next run", TransferStage::kPublished, 0, true, true},
      {"halfway through the marks", TransferStage::kMarked, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransferCompany t;
    auto registry = WatchedRegistry([c](TransferStage stage, std::size_t marked) {
      if (stage == c.stage && marked == c.marked) ::kill(::getpid(), SIGKILL);
    });
    WorkstationProcess killed(t.inst.dir(), std::string(kAptcomPath), testkit::KeysOf(RunKeys("", "SI", "NO", "1\r")),
                              TodaySettings(), registry.get());
    killed.Start();
    EXPECT_EQ(killed.Wait(), 128 + SIGKILL);
    EXPECT_EQ(fs::exists(t.TransferPath()), c.published);
    if (c.published) {
      const std::vector<std::string> invoices = Invoices(t.TransferBytes());
      EXPECT_EQ(std::multiset<std::string>(invoices.begin(), invoices.end()), FixtureInvoices());
    }
    EXPECT_EQ(t.Marks(1), c.marked >= 1 ? "1  " : "   ");
    EXPECT_EQ(t.Marks(12), "   ");

    // The next run: refused while the file is there, it sets the marks
    // left first; once the payables system took the file, nothing more is
    // sent. Taken before that run, the file sent still marks its documents.
    std::multiset<std::string> sent;
    if (c.taken_before_next_run) {
      for (const std::string& i : Invoices(t.TransferBytes())) sent.insert(i);
      fs::remove(t.TransferPath());
      RunAptcom(t);
      for (int n : kFixtureSent) EXPECT_EQ(t.Marks(n), "1  ") << "document " << n;
      EXPECT_FALSE(fs::exists(t.TransferPath())) << "nothing sent twice";
      ExpectAllSentOnceAndMarked(t, sent);
      EXPECT_EQ(t.TransferFilesLeft().size(), 0u) << "no temporary or marks left";
      continue;
    }
    RunAptcom(t);
    if (c.published) {
      for (int n : kFixtureSent) EXPECT_EQ(t.Marks(n), "1  ") << "document " << n;
      for (const std::string& i : Invoices(t.TransferBytes())) sent.insert(i);
      fs::remove(t.TransferPath());
      RunAptcom(t);
      EXPECT_FALSE(fs::exists(t.TransferPath())) << "no second file";
    }
    ExpectAllSentOnceAndMarked(t, sent);
    EXPECT_EQ(t.TransferFilesLeft().size(), c.published ? 0u : 1u) << "no temporary or marks left";
  }
}

TEST_F(TransferWorkstationsTest, AFullDiskLeavesNoFileAndNoMark) {
  auto registry = WatchedRegistry([](TransferStage stage, std::size_t) {
    if (stage != TransferStage::kWriting) return;
    // From here on no file of this workstation may grow past 256 bytes:
    // the transfer file's 768 cannot be written.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited;
    ::getrlimit(RLIMIT_FSIZE, &limited);
    limited.rlim_cur = 256;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  });
  WorkstationProcess full(t_.inst.dir(), std::string(kAptcomPath), testkit::KeysOf(RunKeys("", "SI", "NO", "1\r")),
                          TodaySettings(), registry.get());
  full.Start();
  EXPECT_EQ(full.Wait(), 0);
  EXPECT_TRUE(t_.TransferFilesLeft().empty());
  for (int n : kFixtureSent) EXPECT_EQ(t_.Marks(n), "   ") << "document " << n;

  RunAptcom();
  ExpectAllSentOnceAndMarked(t_, {});
}

}  // namespace
}  // namespace compras
