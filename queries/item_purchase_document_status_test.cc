// The purchases-by-item query lists a movement only when its document is
// registered (status code 0): documents freed, deleted or withdrawn by other
// systems are left out of the detail and the summary.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/records/fields.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "queries/item_purchase_query.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// The constructor posts five purchases of one item that differ in status, invoice number and
// quantity, so whatever a query row shows tells which documents it took. Each test then calls Run
// once and reads the rows left on the screen.
class QueryDocumentStatusTest : public ::testing::Test {
 protected:
  QueryDocumentStatusTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.SetWarehouseName(1, "ALMACEN CENTRAL");
    const int supplier = company_.AddSupplier("FERRETERA DEL BAJIO SA DE CV");
    company_.PutItem({.code = "1010002", .name = "TORNILLO HEXAGONAL", .purchase_unit = "PZA", .price = 1});
    for (std::uint8_t status : {0, 1, 2, 0x80, 255}) {
      // The quantity encodes the status: 0 gives 1, 1 gives 2, 2 gives 3, 0x80 gives 129 and 255
      // gives 256. A sum of 1.00 can therefore only come from status 0.
      const double quantity = 1.0 + status;
      const int document = company_.AddDocument({.invoice_number = "S" + std::to_string(status),
                                                 .date = "240305",
                                                 .supplier = supplier,
                                                 .lines = {{"1010002", quantity, 10}},
                                                 .status = status});
      // The movement is given no status, only the number AddDocument returned, so the document has
      // to be added first.
      company_.AddMovement(
          {.code = "1010002", .date = "240305", .document = document, .quantity = quantity, .unit_cost = 10});
    }
  }

  // Warehouse 1, all items, March 2024, all selections, purchases, then
  // `detail` ("" for the detail list).
  void Run(const std::string& detail) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", "240315");
    session_ = std::make_unique<HeadlessSession>(inst_, settings);
    // The keys are queued before Start, which plays them against the program's prompts in this
    // order.
    session_->Press(kEnter).Press(kEnter).Press(kEnter).Type("240301").Type("240331").Press(kEnter).Press(kEnter);
    if (detail.empty()) {
      session_->Press(kEnter);
    } else {
      session_->Type(detail);
    }
    ASSERT_TRUE(session_->Start(kItemPurchaseQueryPath));
  }

  // Members are built in this order: company_ needs the directory of inst_, and session_,
  // destroyed first, runs on both.
  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(QueryDocumentStatusTest, DetailListsOnlyTheRegisteredDocumentsLine) {
  Run("");
  EXPECT_EQ(session_->Row(7),
            " 1010002│240305│    S0│C│1│   1│FERRETERA DEL BA│    1.00│    10.00│      10.00 ");
  // A second listed document would fill this row.
  EXPECT_EQ(session_->Row(8), std::string(80, ' '));
}

TEST_F(QueryDocumentStatusTest, SummaryCountsOnlyTheRegisteredDocument) {
  Run("NO");
  // All five movements share one item, so a wrongly taken document would change the sums here
  // instead of adding a row: with status 1 included, the quantity would be 1 + 2 = 3.00.
  EXPECT_EQ(session_->Row(7),
            " 1010002│TORNILLO HEXAGONAL   │PZA │    0.00│     1.00│    1.00│      10.00│  1 ");
  EXPECT_EQ(session_->Row(8), std::string(80, ' '));
}

}  // namespace
}  // namespace compras
