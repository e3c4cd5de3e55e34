// The demo's history of registered purchases: every document number used
// once, the counters in step with the files, the suppliers' months equal to
// their documents, the movements those of the documents' item lines.
#include "install/demo_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "common/dates.h"
#include "common/file_names.h"
#include "common/records/document_tax_record.h"
#include "common/records/stock_movement.h"
#include "install/company_files.h"
#include "install/demo_company.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

// The installation is made once for the whole suite and shared by the tests, so a test here must
// only read it. Each test opens its own CompanyFiles over the same directory.
class DemoHistoryTest : public ::testing::Test {
 protected:
  // The date has to be set before the demo is installed. The months and the last day expected in
  // the tests below all hang on 10 February 2025.
  static void SetUpTestSuite() {
    inst_ = new testkit::TempInstallation;
    settings_.Set("COMPRAS_FECHA", "250210");
    InstallDemoCompany(inst_->dir(), "1234", settings_);
  }
  static void TearDownTestSuite() { delete inst_; }

  // Reads the movement file from end to end. Record numbers start at 1, so movement m ends up at
  // index m - 1 of the result.
  std::vector<StockMovement> Movements(CompanyFiles& company) {
    RecordFile kardex(company.files().Resolve(DataFileName(company.data_file_names()[0]).KardexFileName()),
                      sizeof(StockMovement));
    std::vector<StockMovement> out;
    for (std::uint64_t m = 1; m <= kardex.RecordCount(); ++m) out.push_back(kardex.Get<StockMovement>(m));
    return out;
  }

  static testkit::TempInstallation* inst_;
  static Settings settings_;
};

testkit::TempInstallation* DemoHistoryTest::inst_ = nullptr;
Settings DemoHistoryTest::settings_;

TEST_F(DemoHistoryTest, DocumentsOfTheMonthsBeforeThePeriodAndOfItsFirstTwoWeeks) {
  CompanyFiles company(inst_->dir(), settings_);
  const int last = company.LastDocumentNumber();
  ASSERT_GT(last, 100);
  // Day 00 sorts before every real day of September 2024, so the first document passes the order
  // check without a special case.
  std::string previous_date = "240900";
  std::map<std::string, int> months;
  for (int n = 1; n <= last; ++n) {
    const PurchaseDocument d = company.Document(n);
    ASSERT_TRUE(d.IsRegistered()) << n;
    ASSERT_TRUE(d.IsPurchase()) << n;
    const std::string date = d.invoice_date.str();
    // Registered in order of date (across the turn of the year).
    EXPECT_GE(WidenYear(date.substr(0, 2)) + date.substr(2), WidenYear(previous_date.substr(0, 2)) + previous_date.substr(2)) << n;
    previous_date = date;
    ++months[date.substr(0, 4)];
    EXPECT_GT(d.Subtotal(), 0) << n;
  }
  // The slot after the last number must still be free, otherwise the counter would lag behind the
  // documents written.
  EXPECT_EQ(company.Document(last + 1).status.get(), kFreeSlotMark);
  // Five months before February 2025, and February up to the 14th.
  std::set<std::string> got;
  for (const auto& [month, count] : months) got.insert(month);
  // For period "2502", MonthOfHistory counts 125 * 12 + 1 - 5 = 1496 for index 0, which is 124
  // years and 8 months and gives "2409".
  EXPECT_EQ(got, (std::set<std::string>{"2409", "2410", "2411", "2412", "2501", "2502"}));
  EXPECT_LE(previous_date, "250214");
}

TEST_F(DemoHistoryTest, SupplierMonthsAreTheSumsOfTheirDocuments) {
  CompanyFiles company(inst_->dir(), settings_);
  // Keyed by supplier and calendar month without the year, as the supplier record keeps twelve
  // months. The history spans six months, so no calendar month occurs in two years.
  std::map<std::pair<int, int>, double> sums;
  std::map<int, std::string> last_dates;
  for (int n = 1; n <= company.LastDocumentNumber(); ++n) {
    const PurchaseDocument d = company.Document(n);
    const std::string date = d.invoice_date.str();
    sums[{d.supplier_number.get(), std::stoi(date.substr(2, 2))}] += d.Subtotal();
    // A supplier not met before gets an empty text here, which sorts before any date, so its first
    // date is taken.
    if (date > last_dates[d.supplier_number.get()]) last_dates[d.supplier_number.get()] = date;
  }
  for (int s = 1; s <= 30; ++s) {
    const SupplierRecord supplier = company.Supplier(s);
    // The lookup makes a sum of 0 for a month without purchases, so empty months are checked as
    // well. The parentheses keep the comma in the braces from splitting the macro's argument, and
    // the tolerance is half a cent.
    for (int m = 1; m <= 12; ++m) EXPECT_NEAR(supplier.Month(m).get(), (sums[{s, m}]), 0.005) << s << " " << m;
    if (!last_dates[s].empty()) {
      // Compared as text: "25..." comes after "24...".
      EXPECT_EQ(supplier.last_purchase_date.str(), last_dates[s]) << s;
    }
  }
}

// Walks documents and lines in registering order, with m as the index of the next movement
// expected. Lines without an item, such as freight, leave no movement and are skipped.
TEST_F(DemoHistoryTest, OneMovementPerItemLineNumberedByTheCounter) {
  CompanyFiles company(inst_->dir(), settings_);
  const std::vector<StockMovement> movements = Movements(company);
  EXPECT_EQ(company.Company().LastMovementNumber(), movements.size());
  std::size_t m = 0;
  for (int n = 1; n <= company.LastDocumentNumber(); ++n) {
    const PurchaseDocument d = company.Document(n);
    for (int i = 1; i <= kDocumentLineCount; ++i) {
      if (!d.LineHasItem(i)) continue;
      // Stops the test before the index below could run past the end when movements are missing.
      ASSERT_LT(m, movements.size());
      const StockMovement& mv = movements[m++];
      EXPECT_EQ(mv.document_number.get(), n);
      EXPECT_EQ(mv.item_code.str(), d.line_codes[static_cast<std::size_t>(i - 1)].str());
      EXPECT_EQ(mv.quantity.get(), d.line_quantities[static_cast<std::size_t>(i - 1)].get());
      EXPECT_EQ(mv.date.str(), d.invoice_date.str());
      EXPECT_EQ(mv.warehouse.ch(), d.receiving_warehouse.ch());
    }
  }
  // Catches movements left over that belong to no item line.
  EXPECT_EQ(m, movements.size());
}

// Later documents overwrite earlier ones in the map, and a later line overwrites an earlier one of
// the same document with the same item. What remains is the purchase registered last.
TEST_F(DemoHistoryTest, ItemsCarryTheirLastPurchase) {
  CompanyFiles company(inst_->dir(), settings_);
  std::map<std::string, std::pair<std::string, double>> last;  // code: date, cost
  for (int n = 1; n <= company.LastDocumentNumber(); ++n) {
    const PurchaseDocument d = company.Document(n);
    for (int i = 1; i <= kDocumentLineCount; ++i) {
      if (d.LineHasItem(i)) {
        last[d.line_codes[static_cast<std::size_t>(i - 1)].str()] = {
            d.invoice_date.str(), d.line_unit_costs[static_cast<std::size_t>(i - 1)].get()};
      }
    }
  }
  // Without enough different items, the loop below would pass having checked little or nothing.
  ASSERT_GT(last.size(), 20u);
  for (const auto& [code, purchase] : last) {
    EXPECT_EQ(company.Item(code).last_purchase_date.str(), purchase.first) << code;
    EXPECT_EQ(company.Item(code).purchase_price.get(), purchase.second) << code;
    EXPECT_EQ(company.Accumulators(code).last_unit_cost.get(), purchase.second) << code;
  }
}

TEST_F(DemoHistoryTest, SuiteFlagsLoweredAfterRegistering) {
  const std::string flags = inst_->ReadFile("DIRAVE.RUV");
  // Flags are numbered from 1 and the text from 0, so flag 97 is at index 96.
  for (int flag : {97, 100, 101}) EXPECT_EQ(flags[static_cast<std::size_t>(flag - 1)], '0');
}

}  // namespace
}  // namespace compras
