// The correction beside other workstations, each a process of its own on one
// installation: two corrections cancelling the same documents at once take
// each back once; a correction cancelling while a capture posts to the same
// supplier and item leaves both; corrections saved while another workstation
// marks the same documents transferred keep the marks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "capture/dispatcher.h"
#include "common/file_set.h"
#include "common/locked_update.h"
#include "common/records/item_accumulators.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "common/start_up.h"
#include "documents/correction_program.h"
#include "programs/all_programs.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::PurchaseKeys;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

// Earlier purchases of March: what the stock entries of warehouse 1 and the
// supplier's month held before the documents of the tests.
constexpr double kEarlierEntries = 7;
constexpr double kEarlierMonth = 3;

class CorrectionWorkstationsTest : public ::testing::Test {
 protected:
  CorrectionWorkstationsTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplier("FERRETERA DEL BAJIO");
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(1, 3).set(kEarlierEntries); });
    company_.UpdateSupplier(1, [](SupplierRecord& s) { s.Month(3).set(kEarlierMonth); });
  }

  // `count` registered purchases of 2 TORNILLO at 5 from supplier 1 in
  // warehouse 1, dated March 15, as their registration left the files.
  void PutPostedDocuments(int count) {
    for (int n = 1; n <= count; ++n) {
      company_.AddDocument({.invoice_number = std::to_string(n),
                            .date = "240315",
                            .supplier = 1,
                            .lines = {{"1010002", 2, 5}},
                            .warehouse = '1'});
    }
    company_.UpdateAccumulators("1010002",
                                [&](ItemAccumulators& a) { a.Entries(1, 3).set(kEarlierEntries + 2 * count); });
    company_.UpdateSupplier(1, [&](SupplierRecord& s) { s.Month(3).set(kEarlierMonth + 10 * count); });
  }

  double Entries() { return company_.Accumulators("1010002").Entries(1, 3).get(); }
  double Month() { return company_.Supplier(1).Month(3).get(); }

  static void RunTogether(std::vector<std::unique_ptr<WorkstationProcess>>& processes) {
    for (auto& p : processes) p->Start();
    for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(CorrectionWorkstationsTest, TwoCorrectionsCancellingOneDocumentAtOnceTakeItBackOnce) {
  constexpr int kDocuments = 20;
  PutPostedDocuments(kDocuments);
  for (int n = 1; n <= kDocuments; ++n) {
    // Both workstations cancel document n at the same moment; the one that
    // comes second finds it gone ("No existe...", at the selection or at
    // the cancellation) and its script ends there.
    const std::string keys = std::to_string(n) + "\r1\x1b";
    std::vector<std::unique_ptr<WorkstationProcess>> both;
    for (int w = 0; w < 2; ++w) {
      both.push_back(std::make_unique<WorkstationProcess>(inst_.dir(), std::string(kCorrectionProgramPath),
                                                          testkit::KeysOf(keys)));
    }
    RunTogether(both);
    ASSERT_TRUE(company_.Document(n).IsFreeSlot()) << n;
  }
  EXPECT_EQ(Entries(), kEarlierEntries);
  EXPECT_EQ(Month(), kEarlierMonth);
}

TEST_F(CorrectionWorkstationsTest, ACancellationWhileACapturePostsToTheSameSupplierAndItemLeavesBoth) {
  constexpr int kCancelled = 10;
  constexpr int kPosted = 10;
  PutPostedDocuments(kCancelled);
  std::string cancelling;
  for (int n = 1; n <= kCancelled; ++n) cancelling += std::to_string(n) + "\r1";
  std::string posting;
  for (int p = 0; p < kPosted; ++p) posting += PurchaseKeys(500 + p, 1, {{"1010002", "3", "4"}});
  std::vector<std::unique_ptr<WorkstationProcess>> processes;
  processes.push_back(std::make_unique<WorkstationProcess>(inst_.dir(), std::string(kCorrectionProgramPath),
                                                           testkit::KeysOf(cancelling + "\x1b")));
  processes.push_back(std::make_unique<WorkstationProcess>(inst_.dir(), std::string(kCaptureDispatcherPath),
                                                           testkit::KeysOf(posting + "\x1b")));
  RunTogether(processes);

  for (int n = 1; n <= kCancelled; ++n) EXPECT_TRUE(company_.Document(n).IsFreeSlot()) << n;
  EXPECT_EQ(company_.LastDocumentNumber(), kCancelled + kPosted);
  for (int n = kCancelled + 1; n <= kCancelled + kPosted; ++n) EXPECT_TRUE(company_.Document(n).IsRegistered()) << n;
  EXPECT_EQ(Entries(), kEarlierEntries + 3 * kPosted);
  EXPECT_EQ(Month(), kEarlierMonth + 12 * kPosted);
}

// Stands for the payables transfer of another workstation: marks documents
// 1 to 20 transferred, each under its record's lock, again and again until
// the file "ALTO" appears in the installation.
class TransferMarker : public SystemProgram {
 public:
  explicit TransferMarker(Workstation& ws) : SystemProgram(ws) {}
  void Run() override {
    StartUp(*this, StartUpOptions::SystemFilesOnly());
    RecordFile& documents = channels()[kPurchaseDocumentFileChannel];
    while (!ws().files().Exists("ALTO")) {
      for (std::uint64_t n = 1; n <= 20; ++n) {
        UpdateRecord<PurchaseDocument>(documents, n,
                                       [](PurchaseDocument& d) { d.transfer_mark.set(kTransferredMark); });
      }
    }
    channels().CloseAll();
  }
};

TEST_F(CorrectionWorkstationsTest, SavesWhileAnotherWorkstationMarksTheDocumentsTransferredKeepTheMarks) {
  constexpr int kDocuments = 20;
  PutPostedDocuments(kDocuments);
  ProgramRegistry registry = AllPrograms();
  registry.Register("\\PRUEBA\\MARCA", FactoryOf<TransferMarker>());
  // Each document's invoice changed to "X" and its number; supplier, name
  // and rate kept (the company has no amount class in use); saved.
  std::string saving;
  for (int n = 1; n <= kDocuments; ++n) saving += std::to_string(n) + "\r\rX" + std::to_string(n) + "\r\r\r\r1";
  WorkstationProcess marker(inst_.dir(), "\\PRUEBA\\MARCA", {}, {}, &registry);
  WorkstationProcess correction(inst_.dir(), std::string(kCorrectionProgramPath), testkit::KeysOf(saving + "\x1b"));
  marker.Start();
  correction.Start();
  EXPECT_EQ(correction.Wait(), 0);
  inst_.WriteFile("ALTO", "");
  EXPECT_EQ(marker.Wait(), 0);

  for (int n = 1; n <= kDocuments; ++n) {
    const PurchaseDocument d = company_.Document(n);
    EXPECT_TRUE(d.IsTransferred()) << n;
    const std::string typed = "X" + std::to_string(n);
    EXPECT_EQ(d.invoice_number.str(), std::string(6 - typed.size(), ' ') + typed) << n;
  }
}

}  // namespace
}  // namespace compras
