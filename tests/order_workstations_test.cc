// Several workstations numbering purchase orders from the one folio at once:
// four processes on one installation, each drawing numbers (some orders
// given up at their number, the others printed with the number drawn).
// Afterwards no number was given twice and the folio holds the highest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "common/records/fields.h"
#include "common/records/supplier_record.h"
#include "documents/records/order_folio.h"
#include "platform/files.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr int kWorkstations = 4;
constexpr int kRoundsEach = 40;

// One round: an order given up at its number (Esc: the number stays drawn),
// then an order of one line printed with the drawn number, no reprint.
std::string RoundKeys() {
  return std::string("\r\x1b") + "\r\r240315" + "1\r\r" + "\r\r\r" + "\r" + "10100021\r2.5\r" + "\r\r" + "IN";
}

class OrderWorkstationsTest : public ::testing::Test {
 protected:
  OrderWorkstationsTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplier("FERRETERA DEL BAJIO");
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
  }

  std::filesystem::path PrinterOf(int w) const { return inst_.dir() / ("IMPRESORA" + std::to_string(w)); }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(OrderWorkstationsTest, NoNumberIsGivenTwiceAndTheFolioEndsAtTheHighest) {
  std::string script;
  for (int r = 0; r < kRoundsEach; ++r) script += RoundKeys();
  script += "\x1b";
  std::vector<std::unique_ptr<WorkstationProcess>> processes;
  for (int w = 0; w < kWorkstations; ++w) {
    std::filesystem::create_directory(PrinterOf(w));
    Settings settings;
    settings.Set("COMPRAS_IMPRESORA", PrinterOf(w).string());
    processes.push_back(std::make_unique<WorkstationProcess>(inst_.dir(), "\\ZORCOM2\\ORDCOM",
                                                             testkit::KeysOf(script), settings));
  }
  for (auto& p : processes) p->Start();
  for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);

  constexpr int kDrawn = kWorkstations * kRoundsEach * 2;
  RecordFile folio(inst_.dir() / "FOLPED.ALM", sizeof(OrderFolio));
  EXPECT_EQ(folio.Get<OrderFolio>(kOrderFolioRecord).last_number.get(), kDrawn);

  std::set<int> printed;
  int jobs = 0;
  for (int w = 0; w < kWorkstations; ++w) {
    for (const auto& entry : std::filesystem::directory_iterator(PrinterOf(w))) {
      if (entry.path().extension() != ".PRN") continue;
      ++jobs;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::vector<std::string> lines = PrintedLines(job);
      ASSERT_EQ(lines.size(), 66u) << entry.path();
      const int number = std::stoi(lines[8].substr(lines[8].size() - 6));
      EXPECT_TRUE(printed.insert(number).second) << "order " << number << " printed twice";
      EXPECT_GE(number, 1);
      EXPECT_LE(number, kDrawn);
    }
  }
  EXPECT_EQ(jobs, kWorkstations * kRoundsEach);
}

// Two workstations: while one registers purchases of supplier 1 in the
// capture, the other renames supplier 1 at the order's supplier prompt
// again and again. Every purchase stays in the supplier's month and its last
// date stays, whatever the order of the writes.
TEST_F(OrderWorkstationsTest, ARenameWhileACapturePostsKeepsTheSuppliersMonthAndDate) {
  constexpr int kPurchases = 30;
  std::string capture;
  for (int p = 0; p < kPurchases; ++p) {
    capture += "\r" + std::to_string(100 + p) + "\r240315" + "1\r\r\r\r" + "10100021\r2.5\r" + "\r\r\rR";
  }
  capture += "\x1b";
  std::string order = "\r\r240315";
  for (int r = 0; r < 60; ++r) order += "1\rNOMBRE NUEVO " + std::to_string(r) + "\r\x1b";
  order += "\x1b\x1b\x1b\x1b";

  WorkstationProcess posting(inst_.dir(), "\\ZORCOM2\\K00COM", testkit::KeysOf(capture));
  WorkstationProcess renaming(inst_.dir(), "\\ZORCOM2\\ORDCOM", testkit::KeysOf(order));
  posting.Start();
  renaming.Start();
  EXPECT_EQ(posting.Wait(), 0);
  EXPECT_EQ(renaming.Wait(), 0);

  EXPECT_EQ(company_.LastDocumentNumber(), kPurchases);
  const SupplierRecord supplier = company_.Supplier(1);
  EXPECT_NEAR(supplier.Month(3).get(), kPurchases * 2.5, 0.001);
  EXPECT_EQ(supplier.last_purchase_date.str(), "240315");
  EXPECT_EQ(supplier.name.str(), "NOMBRE NUEVO 59               ");
}

// Two workstations adding suppliers 2 to 12 at the same moment: each number
// is created once, by one of them (the other is told "Ya existe...", or finds
// it in use and renames it), and the count goes up by one for each.
TEST_F(OrderWorkstationsTest, TwoOrdersAddingAtOneFreeNumberAddItOnce) {
  auto script = [](char who) {
    std::string keys = "\r\r240315";
    for (int n = 2; n <= 12; ++n) keys += std::to_string(n) + "\rALTA " + who + std::to_string(n) + "\r\x1b";
    return keys + "\x1b\x1b\x1b\x1b";
  };
  WorkstationProcess a(inst_.dir(), "\\ZORCOM2\\ORDCOM", testkit::KeysOf(script('A')));
  WorkstationProcess b(inst_.dir(), "\\ZORCOM2\\ORDCOM", testkit::KeysOf(script('B')));
  a.Start();
  b.Start();
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  for (int n = 2; n <= 12; ++n) {
    const SupplierRecord s = company_.Supplier(n);
    EXPECT_TRUE(s.InUse()) << n;
    const std::string name = s.name.str();
    EXPECT_TRUE(name.starts_with("ALTA A" + std::to_string(n)) || name.starts_with("ALTA B" + std::to_string(n)))
        << n << ": " << name;
  }
  EXPECT_FALSE(company_.Supplier(13).InUse());
  EXPECT_EQ(company_.Company().suppliers_in_use.get(), 12);
}

}  // namespace
}  // namespace compras
