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

}  // namespace
}  // namespace compras
