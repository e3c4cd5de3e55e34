// The road of one purchase, in a real terminal: `compras` in a tmux pane
// signs on to the demo company, opens the capture from the menu, takes a
// purchase of two lines, registers and prints it, comes back to the menu and
// leaves; goes back in from the outside system (a quick re-entry) and leaves
// again. Then the files hold the new document and its movements, and the
// printer directory holds its job.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/records/stock_movement.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"
#include "tests/demo_capture_in_pane.h"
#include "tests/tmux_pane.h"

namespace compras {
namespace {

using namespace std::chrono_literals;
using tmux::Quote;

constexpr const char* kToday = "250315";

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RoadOfOnePurchaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    Settings settings;
    settings.Set("COMPRAS_FECHA", kToday);
    company_ = std::make_unique<testkit::TestCompany>(testkit::MakeDemoCompany(inst_.dir(), settings));
    // The session in the pane: `compras` with its default program (the
    // sign-on), then its exit status, then the pane stays for the test.
    scratch_.WriteFile("sesion.sh", Quote(testkit::ComprasBinary().string()) + " -C " +
                                        Quote(inst_.dir().string()) +
                                        "\n"
                                        "echo \"SALIDA $?\"\n"
                                        "exec sleep 600\n");
    ASSERT_TRUE(pane_.Start("sh " + Quote((scratch_.dir() / "sesion.sh").string()),
                            {std::string("COMPRAS_FECHA=") + kToday}));
  }

  // Waits for `text`, failing the test with the pane when it does not come.
  void Expect(const std::string& text, std::chrono::milliseconds limit = 15s) {
    ASSERT_TRUE(pane_.WaitForText(text, limit)) << "waiting for \"" << text << "\"\n" << pane_.Dump();
  }
  void Answer(const std::string& prompt, const std::string& keys, bool enter = true) {
    Expect(prompt);
    if (!keys.empty()) pane_.TypeText(keys);
    if (enter) pane_.PressKey("Enter");
  }

  // The full sign-on: the logo (Enter ends its wait), the system password
  // and today's date.
  void SignOn() {
    Expect("(c) Derechos reservados");
    pane_.PressKey("Enter");
    Expect("CLAVE DEL SISTEMA");
    pane_.TypeText(company_->system_password());
    Answer("FECHA DE HOY", "");
    Expect("Menú Principal");
  }

  // Esc back to the main box and once more: the backup reminder, then the
  // outside system.
  void LeaveFromBoxOne() {
    Expect("1) Alta de proveedores");
    pane_.PressKey("Escape");
    ASSERT_TRUE(pane_.WaitFor([](const std::vector<std::string>& rows) {
      return rows[11].find("1) Alta de proveedores") == std::string::npos;
    })) << pane_.Dump();
    pane_.PressKey("Escape");
    Expect("Usted salió del sistema de compras.");
  }

  testkit::TempInstallation inst_;
  testkit::TempInstallation scratch_;
  std::unique_ptr<testkit::TestCompany> company_;
  tmux::Pane pane_{"compra"};
};

TEST_F(RoadOfOnePurchaseTest, FromTheSignOnToThePrintedDocumentAndBack) {
  SignOn();
  EXPECT_NE(pane_.Row(2).find("15-Mar-2025"), std::string::npos) << pane_.Dump();

  // "2) Compras" of "1) Alta, Bajas y Modif".
  pane_.TypeText("1");
  Expect("2) Compras");
  pane_.TypeText("2");

  // The header: warehouse 1, the invoice, its date, supplier 1, the special
  // tax included, no discount, the exchange rate offered.
  const auto& items = company_->demo().items;
  ASSERT_GE(items.size(), 2u);
  ASSERT_EQ(tmux::TypeDemoPurchaseHeader(pane_, "A-100", kToday), "") << pane_.Dump();

  // Two lines: 10 of the first item and 4 of the second, at their last cost.
  Answer("Número de insumo.", items[0].code, false);
  Answer("Cantidad.", "10");
  Answer("Costo unitario.", "");
  Expect(items[0].name.substr(0, 20));
  Answer("Número de insumo.", items[1].code, false);
  Answer("Cantidad.", "4");
  Answer("Costo unitario.", "");
  // An empty code ends the lines.
  ASSERT_TRUE(pane_.WaitFor([&](const std::vector<std::string>& rows) {
    for (const std::string& r : rows)
      if (r.find(items[1].name.substr(0, 20)) != std::string::npos) return true;
    return false;
  })) << pane_.Dump();
  Answer("Número de insumo.", "");

  // The tax as computed, go on, and each amount class in use as offered
  // (the whole subtotal in the company's default class); print and
  // register, no reprint.
  ASSERT_EQ(tmux::TypeDemoPurchaseTotals(pane_, company_->options().subcategories), "") << pane_.Dump();
  Answer("Desea reimprimir", "N", false);
  // The next invoice: Esc ends the capture, and the menu is back with box 1.
  Answer("Número de almacen que recibe.", "", false);
  pane_.PressKey("Escape");
  Expect("Menú Principal");
  LeaveFromBoxOne();

  // Back in from the outside system: no logo, no password, no date.
  pane_.PressKey("Enter");
  Expect("Menú Principal");
  EXPECT_FALSE(pane_.Shows("CLAVE DEL SISTEMA"));
  pane_.PressKey("Escape");
  Expect("Usted salió del sistema de compras.");
  pane_.PressKey("Escape");
  Expect("SALIDA 0");

  // The files: document 1 with its two lines, two movements, one print job.
  EXPECT_EQ(company_->LastDocumentNumber(), 1);
  PurchaseDocument d = company_->Document(1);
  EXPECT_EQ(d.invoice_number.str(), " A-100");
  EXPECT_EQ(d.invoice_date.str(), kToday);
  EXPECT_EQ(d.line_codes[0].str(), items[0].code);
  EXPECT_EQ(d.line_codes[1].str(), items[1].code);
  const DataFileName names(company_->data_file_names()[0]);
  const std::string kardex = ReadHostFile(company_->files().Resolve(names.KardexFileName()));
  ASSERT_EQ(kardex.size(), 2 * sizeof(StockMovement));
  StockMovement first, second;
  std::memcpy(&first, kardex.data(), sizeof first);
  std::memcpy(&second, kardex.data() + sizeof first, sizeof second);
  EXPECT_EQ(first.item_code.str(), items[0].code);
  EXPECT_EQ(first.quantity.get(), 10);
  EXPECT_EQ(second.item_code.str(), items[1].code);
  EXPECT_EQ(second.quantity.get(), 4);
  EXPECT_EQ(first.document_number.get(), 1);
  std::vector<std::filesystem::path> jobs;
  for (const auto& e : std::filesystem::directory_iterator(inst_.dir() / "IMPRESOR")) {
    if (e.path().extension() == ".PRN") jobs.push_back(e.path());  // its readable form lies beside it
  }
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_NE(ReadHostFile(jobs[0]).find("A-100"), std::string::npos);
  // Left through the menu, then the session ended at the outside system: the
  // state flag says "left", but no date was handed back, so the next
  // sign-on on this workstation is a full one again.
  EXPECT_EQ(ReadHostFile(inst_.dir() / "ESTACION1" / "SISTEMA.PRU"), "1");
  EXPECT_EQ(ReadHostFile(inst_.dir() / "ESTACION1" / "FECHVRN.PRU"), std::string(13, ' '));
}

}  // namespace
}  // namespace compras
