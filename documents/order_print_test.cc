// The printed order, compared whole, line by line, on a small order: item
// lines with their codes or their supplier references, a concept line, a
// line without quantity and one without cost, the total in words, line 57,
// and the reprint in the same print job.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "platform/cp437.h"
#include "testkit/capture_test_support.h"

namespace compras::capture_test {
namespace {

constexpr std::string_view kOrd = "\\ZORCOM2\\ORDCOM";

InstallOptions PrintOptions() {
  InstallOptions o = CaptureOptions();
  o.foot_text = "RECIBIO ALMACEN";
  return o;
}

// Warehouse 2, the drawn number, the working date, supplier 1 as it is,
// special tax SI, no discount, the reference answer, continue; then the
// lines: TORNILLO 10 x 2.50, TUERCA 4 x 1.25, a concept, CLAVO without
// quantity, BROCHA without cost; the totals, print, and the reprint answer.
void TypeOrder(HeadlessSession& s, std::string_view reference, std::string_view reprint) {
  s.Type("2").Press(kEnter).Type("240315").Type("1").Press(kEnter).Press(kEnter);
  s.Press(kEnter).Press(kEnter).Type(reference);
  if (reference.size() < 2) s.Press(kEnter);
  s.Press(kEnter);
  TypeLine(s, "1010002", "10", "2.5");
  TypeLine(s, "1010003", "4", "1.25");
  s.Type("CFLETES").Type("FLETE POR CUENTA DEL PROVEEDOR").Press(kEnter);
  TypeLine(s, "1020005", "0", "4");
  TypeLine(s, "1030002", "3", "0");
  s.Press(kEnter).Press(kEnter).Type("I").Type(reprint);
}

std::vector<std::vector<std::string>> PrintedOrders(HeadlessSession& s) {
  std::vector<std::vector<std::string>> jobs;
  for (const std::string& job : s.PrintJobs()) {
    std::vector<std::string> lines;
    for (const std::string& line : PrintedLines(job)) lines.push_back(Cp437ToUtf8(line));
    jobs.push_back(lines);
  }
  return jobs;
}

std::string Times(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The whole printed order of TypeOrder, with the item column of its four
// item lines as given.
std::vector<std::string> ExpectedOrder(const std::array<std::string, 4>& items) {
  std::vector<std::string> out = {
      " ", "", Times("═", 79), " ", "", Blanks(30) + "PEDIDOS", Blanks(30) + "EMPRESA DE PRUEBA", "",
      "  PROVEEDOR:   1 FERRETERA DEL BAJIO               FACTURA:      1",
      " ",
      "  FECHA    : 15-Mar-24                             ALMACEN:    2",
      " ",
      "╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕",
      "│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │",
      "└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘",
      "",
      " " + items[0] + " TORNILLO                       PZA      10.00       2.50        25.00 ",
      " " + items[1] + " TUERCA                         KG        4.00       1.25         5.00 ",
      "         FLETE POR CUENTA DEL PROVEEDOR                                        ",  // a concept
      " " + items[2] + " CLAVO                          PZA                  4.00              ",
      " " + items[3] + " BROCHA                         PZA       3.00                         ",
  };
  out.resize(40);
  out.insert(out.end(), {"", "", "  ( TREINTA Y CUATRO PESOS   40/100" + Blanks(40), Blanks(53) + " )", "",
                         Times("─", 79)});
  out.insert(out.end(), {
                            " PEDIMENTO: " + Blanks(13) + Blanks(20) + "SUBTOTAL:" + Blanks(18) + "30.00",
                            " FECHA    : " + Blanks(6) + Blanks(27) + "IVA     :" + Blanks(19) + "4.40",
                            " ADUANA DE: " + Blanks(15) + Blanks(18) + "TOTAL   :" + Blanks(18) + "34.40",
                            Blanks(58) + Times("─", 20),
                            "",
                            "",
                            "",
                            " " + Times("─", 24),
                            " RECIBIO ALMACEN         ",
                            "",
                            // The number the next registered purchase would get, the company's rate.
                            "      1    20.0000" + Blanks(21) + "ALMACEN: 2 BODEGA NORTE        ",
                            "",
                            Times("═", 79),
                        });
  out.resize(66);
  return out;
}

class OrderPrintTest : public ::testing::Test {
 protected:
  OrderPrintTest() : f_(PrintOptions()) {
    f_.inst.WriteFile("MONEDA.ALM", "PESOS  ");
    f_.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.reference.Set("TR-4455-XYZ1"); });
  }
  Fixture f_;
};

TEST_F(OrderPrintTest, TheWholeOrderWithCodesOrWithReferences) {
  const std::array<std::string, 4> codes = {"1010002", "1010003", "1020005", "1030002"};
  const struct {
    const char* answer;
    std::array<std::string, 4> items;
  } cases[] = {
      {"", codes},  // Enter: "NO"
      {"NO", codes},
      // The first 7 characters of the reference; the others have none.
      {"SI", {"TR-4455", Blanks(7), Blanks(7), Blanks(7)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Fixture f(PrintOptions());
    f.inst.WriteFile("MONEDA.ALM", "PESOS  ");
    f.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.reference.Set("TR-4455-XYZ1"); });
    HeadlessSession s(f.inst);
    TypeOrder(s, c.answer, "N");
    ASSERT_TRUE(s.Start(kOrd));
    const auto jobs = PrintedOrders(s);
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<std::string> expected = ExpectedOrder(c.items);
    ASSERT_EQ(jobs[0].size(), 66u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(jobs[0][i], expected[i]) << "line " << i + 1;
  }
}

TEST_F(OrderPrintTest, TheReprintIsTheSameOrderInTheSameJob) {
  for (const char* answer : {"S", "s"}) {
    Fixture f(PrintOptions());
    f.inst.WriteFile("MONEDA.ALM", "PESOS  ");
    HeadlessSession s(f.inst);
    TypeOrder(s, "NO", answer);
    ASSERT_TRUE(s.Start(kOrd));
    const auto jobs = PrintedOrders(s);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].size(), 132u);
    const std::vector<std::string> first(jobs[0].begin(), jobs[0].begin() + 66);
    const std::vector<std::string> second(jobs[0].begin() + 66, jobs[0].end());
    EXPECT_EQ(first, ExpectedOrder({"1010002", "1010003", "1020005", "1030002"}));
    EXPECT_EQ(second, first);
  }
}

TEST_F(OrderPrintTest, AfterPrintingTheReprintQuestionThenTheNextOrder) {
  HeadlessSession s(f_.inst);
  TypeOrder(s, "NO", "");
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(23, 1, 30), " Desea reimprimir ? (S/N)...  ");
  EXPECT_EQ(s.AttrAt(23, 2), kMessage);
  EXPECT_EQ(s.AttrAt(23, 30), kInput);
  EXPECT_EQ(f_.company.Supplier(1).name.str(), "FERRETERA DEL BAJIO           ");

  HeadlessSession next(f_.inst);
  TypeOrder(next, "NO", "N");
  next.Press(kEnter).Press(kEnter);
  ASSERT_TRUE(next.Start(kOrd));
  EXPECT_EQ(next.Row(23), Row80("  Fecha de la factura.  aammdd  aa=año  mm=mes  dd=dia."));
  EXPECT_EQ(next.Text(8, 14, 6), "     3");  // the first run's 1 stored, then 2 and 3 drawn
  EXPECT_EQ(next.Text(3, 1, 9), "║ Pedidos");
}

TEST_F(OrderPrintTest, ATypedVatPrintsAsTypedInItsTotal) {
  HeadlessSession s(f_.inst);
  s.Type("2").Press(kEnter).Type("240315").Type("1").Press(kEnter).Press(kEnter);
  s.Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter);
  TypeLine(s, "1010002", "1", "100");
  s.Press(kEnter).Type("16.555").Press(kEnter).Type("I").Type("N");
  ASSERT_TRUE(s.Start(kOrd));
  const auto jobs = PrintedOrders(s);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0][47], " FECHA    : " + Blanks(6) + Blanks(27) + "IVA     :" + Blanks(18) + "16.56");
  EXPECT_EQ(jobs[0][48], " ADUANA DE: " + Blanks(15) + Blanks(18) + "TOTAL   :" + Blanks(17) + "116.56");
  EXPECT_EQ(jobs[0][42], "  ( CIENTO DIEZ Y SEIS PESOS   56/100" + Blanks(38));
}

}  // namespace
}  // namespace compras::capture_test
