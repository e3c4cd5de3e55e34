// The correction's two writes against what other workstations do between
// the selection and the write: a transfer mark set meanwhile, a document
// cancelled meanwhile, a purchase posted meanwhile to the same stock entries
// and supplier month.
#include "documents/purchase_correction.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_set.h"
#include "common/records/item_accumulators.h"
#include "common/records/supplier_record.h"
#include "testkit/posting_test_support.h"

namespace compras {
namespace {

using posting_test::BytesOf;
using posting_test::HeadlessSession;
using posting_test::TempInstallation;
using posting_test::TestCompany;

class PurchaseCorrectionTest : public ::testing::Test {
 protected:
  PurchaseCorrectionTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), posting_test::PostingOptions())) {
    posting_test::FillPostingCompany(company_);
    company_.AddDocument({.invoice_number = "123",
                          .date = "240315",
                          .supplier = 1,
                          .lines = {{"1010002", 10, 2.5}, {"1010003", 4, 1.25}},
                          .warehouse = '2'});
    company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(2, 3).set(10); });
    company_.UpdateAccumulators("1010003", [](ItemAccumulators& a) { a.Entries(2, 3).set(4); });
    company_.UpdateSupplier(1, [](SupplierRecord& s) { s.Month(3).set(30); });
  }

  // Runs `body` in a program with the correction's files open.
  void Run(std::function<void(SystemProgram&)> body) {
    body_ = std::move(body);
    registry_ = posting_test::RegistryWithProbe(&body_);
    HeadlessSession s(inst_, {}, &registry_);
    ASSERT_TRUE(s.Start(posting_test::kProbePath));
  }

  TempInstallation inst_;
  TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
};

TEST_F(PurchaseCorrectionTest, ASaveKeepsATransferMarkSetSinceTheSelection) {
  CorrectionWrite write{};
  bool changed = false;
  Run([&](SystemProgram& p) {
    PurchaseDocument working = p.channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(1);
    // The payables transfer marks the document meanwhile.
    company_.UpdateDocument(1, [](PurchaseDocument& d) { d.transfer_mark.set(kTransferredMark); });
    working.invoice_number.Set("   124");
    write = SaveCorrectedHeader(p, 1, working, changed);
  });
  EXPECT_EQ(write, CorrectionWrite::kWritten);
  EXPECT_TRUE(changed);
  const PurchaseDocument saved = company_.Document(1);
  EXPECT_EQ(saved.invoice_number.str(), "   124");
  EXPECT_TRUE(saved.IsTransferred());
}

TEST_F(PurchaseCorrectionTest, ADocumentCancelledSinceTheSelectionIsNeitherSavedNorTakenBackAgain) {
  const ItemAccumulators before = company_.Accumulators("1010002");
  std::vector<CorrectionWrite> writes;
  bool changed = false;
  Run([&](SystemProgram& p) {
    const PurchaseDocument working = p.channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(1);
    company_.UpdateDocument(1, [](PurchaseDocument& d) { d.status.set(kFreeSlotMark); });
    writes.push_back(SaveCorrectedHeader(p, 1, working, changed));
    writes.push_back(CancelPurchase(p, 1, 20, changed));
  });
  EXPECT_EQ(writes, (std::vector{CorrectionWrite::kGone, CorrectionWrite::kGone}));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(company_.Document(1).IsFreeSlot());  // never back to status 0
  EXPECT_EQ(BytesOf(company_.Accumulators("1010002")), BytesOf(before));
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 30);
}

TEST_F(PurchaseCorrectionTest, ACancellationTakesItsOwnAmountsOffWhatOthersPostedMeanwhile) {
  bool changed = false;
  CorrectionWrite write{};
  Run([&](SystemProgram& p) {
    // Another purchase posted to the same entries and month since the
    // correction showed the document.
    company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(2, 3).set(17); });
    company_.UpdateSupplier(1, [](SupplierRecord& s) { s.Month(3).set(42.25); });
    write = CancelPurchase(p, 1, 20, changed);
  });
  EXPECT_EQ(write, CorrectionWrite::kWritten);
  EXPECT_TRUE(changed);
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 7);
  EXPECT_EQ(company_.Accumulators("1010003").Entries(2, 3).get(), 0);
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 12.25);
}

TEST_F(PurchaseCorrectionTest, ABlankDateIsTakenBackFromTheWorkingMonth) {
  // The correction shows a blank date as the working date (and a save
  // writes that back): its cancellation takes the purchase off that month.
  company_.UpdateDocument(1, [](PurchaseDocument& d) { d.invoice_date.Set("      "); });
  bool changed = false;
  CorrectionWrite write{};
  int month = 0;
  Run([&](SystemProgram& p) {
    p.sign_on.work_date = "240515";  // a month of its own, not the fixture's March
    month = 5;
    company_.UpdateAccumulators("1010002", [&](ItemAccumulators& a) { a.Entries(2, month).set(25); });
    company_.UpdateSupplier(1, [&](SupplierRecord& s) { s.Month(month).set(80); });
    write = CancelPurchase(p, 1, 20, changed);
  });
  EXPECT_EQ(write, CorrectionWrite::kWritten);
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, month).get(), 15);
  EXPECT_EQ(company_.Supplier(1).Month(month).get(), 50);
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 10);  // the document's old month untouched
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 30);
}

TEST_F(PurchaseCorrectionTest, OnlyARegisteredPurchaseIsCorrectable) {
  struct Case {
    std::uint8_t status;
    char type;
    bool correctable;
  };
  const std::vector<Case> cases = {{kInUseMark, kPurchaseDocument, true},   {kInUseMark, kCancelledDocument, false},
                                   {kInUseMark, kEntriesDocument, false},   {kInUseMark, kReturnsDocument, false},
                                   {1, kPurchaseDocument, false},           {kFreeSlotMark, kPurchaseDocument, false}};
  for (const Case& c : cases) {
    PurchaseDocument d{};
    d.status.set(c.status);
    d.document_type.set(static_cast<std::uint8_t>(c.type));
    EXPECT_EQ(IsCorrectable(d), c.correctable) << int{c.status} << " " << c.type;
  }
}

}  // namespace
}  // namespace compras
