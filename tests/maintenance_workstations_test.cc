// The maintenance programs on several workstations at once, each a process
// of its own on one installation: captures registering purchases while the
// file enlargement, the working period, the exchange rate and the supplier
// counters change the company record (every movement number taken once,
// every counter exact, every setting as last typed), and the
// recalculation of purchases per supplier while two workstations post
// (once all have ended, every supplier's months are the plain sum of its
// documents).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "capture/dispatcher.h"
#include "common/file_names.h"
#include "common/records/stock_movement.h"
#include "maintenance/period_and_rate.h"
#include "maintenance/purchase_recalculation.h"
#include "maintenance/supplier_counters.h"
#include "maintenance/supplier_file_enlargement.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::PurchaseKeys;
using capture_test::ScriptLine;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr int kCaptures = 2;
constexpr int kPurchasesEach = 30;

class MaintenanceWorkstationsTest : public ::testing::Test {
 protected:
  MaintenanceWorkstationsTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {
    for (const char* name : {"FERRETERA DEL BAJIO", "PINTURAS DEL NORTE", "ELECTRICA CENTRAL"}) {
      company_.AddSupplier(name);
    }
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
    company_.PutItem({.code = "2010002", .name = "PINTURA BLANCA", .purchase_unit = "LT", .price = 85});
  }
  static InstallOptions Options() {
    InstallOptions o = testkit::SmallCompanyOptions();
    o.document_capacity = 250;
    return o;
  }

  // Capture w's purchases: each of one to three lines, from one of the
  // three suppliers; then Esc at the warehouse.
  static std::string CaptureScript(int w) {
    static const std::vector<ScriptLine> kLines = {
        {"1010002", "10", "2.5"}, {"1010003", "4", "1.25"}, {"2010002", "2", "85"}};
    std::string keys;
    for (int p = 0; p < kPurchasesEach; ++p) {
      std::vector<ScriptLine> lines;
      for (int i = 0; i <= (w + p) % 3; ++i) lines.push_back(kLines[static_cast<std::size_t>((w + p + i) % 3)]);
      keys += PurchaseKeys(100 * w + p, 1 + (w + p) % 3, lines);
    }
    return keys + "\x1b";
  }

  std::unique_ptr<WorkstationProcess> Process(std::string_view path, const std::string& keys) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", "240315");
    return std::make_unique<WorkstationProcess>(inst_.dir(), std::string(path), testkit::KeysOf(keys), settings);
  }

  // Documents 1 to the counter, each once; movements 1 to the company's
  // counter, one for each item line of the documents.
  void ExpectEveryNumberOnce(int documents) {
    ASSERT_EQ(company_.LastDocumentNumber(), documents);
    std::multiset<std::pair<int, std::string>> lines;
    std::set<std::string> invoices;
    for (int n = 1; n <= documents; ++n) {
      const PurchaseDocument d = company_.Document(n);
      ASSERT_TRUE(d.IsRegistered()) << n;
      EXPECT_TRUE(invoices.insert(d.invoice_number.str()).second) << n;
      for (int i = 1; i <= kDocumentLineCount; ++i) {
        if (d.LineHasItem(i)) lines.insert({n, d.line_codes[static_cast<std::size_t>(i - 1)].str()});
      }
    }
    const std::string kardex_name = DataFileName(company_.data_file_names()[0]).KardexFileName();
    RecordFile kardex(company_.files().Resolve(kardex_name), sizeof(StockMovement));
    EXPECT_EQ(company_.Company().LastMovementNumber(), lines.size());
    EXPECT_EQ(kardex.RecordCount(), lines.size());
    std::multiset<std::pair<int, std::string>> moved;
    for (std::uint64_t m = 1; m <= kardex.RecordCount(); ++m) {
      const StockMovement mv = kardex.Get<StockMovement>(m);
      moved.insert({mv.document_number.get(), mv.item_code.str()});
    }
    EXPECT_EQ(moved, lines);
  }

  // Each supplier's March: the sum of its documents.
  void ExpectSupplierMonthsAreTheSums() {
    std::map<int, double> sums;
    for (int n = 1; n <= company_.LastDocumentNumber(); ++n) {
      const PurchaseDocument d = company_.Document(n);
      sums[d.supplier_number.get()] += d.Subtotal();
    }
    for (int s = 1; s <= 3; ++s) {
      EXPECT_NEAR(company_.Supplier(s).Month(3).get(), sums[s], 0.001) << "supplier " << s;
      for (int m = 1; m <= 12; ++m) {
        if (m != 3) {
          EXPECT_EQ(company_.Supplier(s).Month(m).get(), 0) << "supplier " << s << " month " << m;
        }
      }
    }
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(MaintenanceWorkstationsTest, CapturesPostWhileTheCompanyRecordIsMaintained) {
  std::vector<std::unique_ptr<WorkstationProcess>> processes;
  for (int w = 0; w < kCaptures; ++w) processes.push_back(Process(kCaptureDispatcherPath, CaptureScript(w)));
  std::string periods, rates, sizes;
  // The period stays the month of the purchases typed (the capture refuses
  // dates outside it), each entry still a write of the record.
  for (int i = 0; i < 20; ++i) {
    periods += "2403";
    rates += std::to_string(17 + i) + ".5\r";
  }
  for (int capacity = 25; capacity <= 60; capacity += 5) sizes += std::to_string(capacity) + "\r1\r";
  processes.push_back(Process(kWorkingPeriodPath, periods + "\x1b"));
  processes.push_back(Process(kExchangeRatePath, rates + "\x1b"));
  processes.push_back(Process(kSupplierFileEnlargementPath, sizes + "\x1b"));
  for (int i = 0; i < 10; ++i) processes.push_back(Process(kSupplierCountersPath, "1234\r" + std::to_string(3 + i) + "\r\r"));
  for (auto& p : processes) p->Start();
  for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);

  ExpectEveryNumberOnce(kCaptures * kPurchasesEach);
  ExpectSupplierMonthsAreTheSums();
  const CompanyRecord c = company_.Company();
  EXPECT_EQ(c.working_period.str(), "2403");
  EXPECT_EQ(c.exchange_rate.get(), 36.5);
  EXPECT_EQ(c.supplier_capacity.get(), 60);
  EXPECT_GE(c.suppliers_in_use.get(), 3);
  EXPECT_LE(c.suppliers_in_use.get(), 12);
}

TEST_F(MaintenanceWorkstationsTest, ARecalculationWhileTwoWorkstationsPostLeavesThePlainSums) {
  // The months start wrong, so a recalculation that had not run would show.
  for (int s = 1; s <= 3; ++s) company_.UpdateSupplier(s, [](SupplierRecord& r) { r.Month(3).set(1e6); });
  std::vector<std::unique_ptr<WorkstationProcess>> captures;
  for (int w = 0; w < kCaptures; ++w) captures.push_back(Process(kCaptureDispatcherPath, CaptureScript(w)));
  for (auto& p : captures) p->Start();
  // The recalculation starts once the postings are under way.
  for (int i = 0; i < 4000 && company_.LastDocumentNumber() < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  auto recalculation = Process(kPurchaseRecalculationPath, "240101" "241231");
  recalculation->Start();
  EXPECT_EQ(recalculation->Wait(), 0);
  for (auto& p : captures) EXPECT_EQ(p->Wait(), 0);

  ExpectEveryNumberOnce(kCaptures * kPurchasesEach);
  ExpectSupplierMonthsAreTheSums();
}

}  // namespace
}  // namespace compras
