// L22COM on the small company: the printed pages compared whole, with the
// stock lines and one item per page, across a page break inside an item;
// the spreadsheet file byte for byte, printed and written alone; counts,
// quantities and amounts against a plain computation over the movements;
// the refused answers; a cancel.
#include "reports/purchases_by_item_detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/money.h"
#include "common/print_lines.h"
#include "common/colors.h"
#include "platform/cp437.h"
#include "reports/report_fixture_test.h"
#include "reports/report_output_test.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using test::kModeCode;
using test::Line;
using test::Rows;
using test::Utf8;
constexpr std::string_view kL22 = "\\ZORCOM2\\L22COM";
constexpr std::string_view kQuantity = "#########.##";
constexpr std::string_view kCost = "#,###,###,###.##";
constexpr std::string_view kAmount = "##,###,###,###.##";

std::vector<std::string> Heading(int page) {
  std::vector<std::string> lines = test::HeadingTop({71, 63, "COMPRAS POR INSUMO", 11, 71}, page);
  for (const std::string& line : Utf8({
           Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {28, "Compras     "},
                    {45, "ALM: 1 ALMACEN GENERAL     "}, {73, "S: 0"}, {83, "del: 01-Ene-24 al 15-Mar-24"}}),
           Line(1, {{2, "╒════════╤══════╤═════════╤═╤═══════╤════╤════════════════════════════════╤════════════╤═════"
                        "═══════════╤════════════════╕"}}),
           Line(0, {{1, "│ FECHA  │  REG │ FACTURA │T│ TIPO  │ PRV│    NOMBRE DEL PROVEEDOR        │  CANTIDAD  │ COSTO"
                        " UNITARIO │    EXTENSION   │"}}),
           Line(0, {{1, "└────────┴──────┴─────────┴─┴───────┴────┴────────────────────────────────┴────────────┴─────"
                        "───────────┴────────────────┘"}}),
       })) {
    lines.push_back(line);
  }
  return lines;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The keys of a report: the defaults to the selection, then the type, the
// stock, one item per page and the spreadsheet choice (empty: Enter), and
// the print question.
void Report(HeadlessSession& s, const std::string& type, const std::string& stock, const std::string& one_per_page,
            const std::string& choice) {
  s.Press(kEnter, 6);
  for (const std::string& answer : {type, stock, one_per_page, choice}) {
    s.Type(answer.empty() ? "\r" : answer);
  }
  s.Type("1");
}

class DetailReportTest : public ::testing::Test {
 protected:
  DetailReportTest() {
    f_.AddModelPurchases();
    // A transfer, and the beans bought 48 times more: their lines go over
    // a page.
    f_.Add({.code = "1010002", .date = "240112", .document = 1, .quantity = 1, .unit_cost = 18.5,
            .other_warehouse = '2'});
    for (int d = 0; d < 2; ++d) {
      f_.AddPurchase({.invoice_number = "E-" + std::to_string(d + 1), .date = "240220", .supplier = f_.supplier_b,
                      .lines = std::vector<DocumentLine>(24, {"1010003", 1, 31})});
    }
    // The stock of March in warehouse 1, at the last cost; the sample's is
    // not kept there.
    f_.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) {
      a.Opening(1, 3).set(100);
      a.Entries(1, 3).set(35.5);
      a.Exits(1, 3).set(20.25);
      a.Opening(2, 3).set(7);
      a.last_unit_cost.set(19);
    });
    f_.company.UpdateAccumulators("1010004", [](ItemAccumulators& a) {
      a.Opening(1, 3).set(kUntrackedOpeningStock);
      a.Entries(1, 3).set(5);
      a.last_unit_cost.set(2);
    });
  }
  std::string Csv(HeadlessSession& s) { return s.FileBytes(f_.CsvName("CID")); }
  test::ReportFixture f_;
};

// What the report prints of one passing movement, and of its item.
struct Expected {
  std::vector<PrintedPage> pages;
  std::string csv_body;
};

std::string DetailLine(const std::string& date_text, int document, const std::string& invoice, char type,
                       const std::string& type_name, int supplier, const std::string& supplier_name, double quantity,
                       double cost) {
  return Line(1, {{2, date_text}, {13, FormatMask("#####", document)}, {21, invoice}, {29, std::string(1, type)},
                  {31, type_name}, {39, FormatMask("####", supplier)}, {44, Padded(supplier_name, 30)},
                  {76, FormatMask(kQuantity, quantity)}, {89, FormatMask(kCost, cost)},
                  {106, FormatMask(kAmount, RoundToCents(quantity * cost) / 100)}});
}

TEST_F(DetailReportTest, PrintsOneItemAPageWithItsStockAcrossAPageBreak) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  Report(s, "", "SI", "SI", "");
  ASSERT_TRUE(s.Start(kL22));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 7u);
  const std::string a = "ABARROTES DEL CENTRO SA", b = "DISTRIBUIDORA DEL NORTE";
  auto page = [](int n, std::vector<std::string> body) {
    std::vector<std::string> lines = n == 1 ? std::vector<std::string>{} : std::vector<std::string>{""};
    for (const std::string& l : Heading(n)) lines.push_back(l);
    for (const std::string& l : Utf8(body)) lines.push_back(l);
    return lines;
  };
  auto heading = [](const std::string& code, const std::string& name, const std::string& unit) {
    return Line(2, {{3, code}, {13, Padded(name, 45)}, {60, unit}});
  };
  auto stock = [](double quantity, double cost) {
    return Line(1, {{62, "EXISTENCIA:"}, {76, FormatMask(kQuantity, quantity)}, {89, FormatMask(kCost, cost)},
                    {106, FormatMask(kAmount, quantity * cost)}});
  };
  auto totals = [](int lines, double quantity, double amount) {
    const std::string count = FormatMask("#####  Facturas", lines);
    if (amount != 0) {
      return Line(1, {{38, count}, {76, FormatMask(kQuantity, quantity)}, {89, FormatMask(kCost, amount / quantity)},
                      {106, FormatMask(kAmount, amount)}});
    }
    return Line(1, {{38, count}, {76, FormatMask(kQuantity, quantity)}});
  };
  // The rice: its transfer, and the stock of warehouse 1 only.
  EXPECT_EQ(Utf8(pages[0].lines),
            page(1, {"", heading("1010002", "ARROZ BLANCO SUPER EXTRA GRANO LARGO", "KG  "), stock(115.25, 19),
                     DetailLine("10-Ene-24", 1, " A-101", 'C', "COMPRA ", 1, a, 10, 18.5),
                     DetailLine("12-Ene-24", 1, " A-101", 'C', "TRASPASO", 1, a, 1, 18.5),
                     DetailLine("05-Feb-24", 2, "   B-7", 'C', "COMPRA ", 2, b, 20, 17.25),
                     DetailLine("01-Mar-24", 3, " A-102", 'C', "COMPRA ", 1, a, 5.5, 19),
                     totals(4, 36.5, 653)}));
  // The beans: 48 lines on their first page after the heading and the
  // stock, 2 on the next, which has no item heading.
  std::vector<std::string> beans = {"", heading("1010003", "FRIJOL NEGRO \"BAYO\"", "KG  "), stock(0, 0),
                                    DetailLine("10-Ene-24", 1, " A-101", 'C', "COMPRA ", 1, a, 5, 30)};
  for (int n = 0; n < 47; ++n) {
    beans.push_back(DetailLine("20-Feb-24", 8 + n / 24, "   E-" + std::to_string(1 + n / 24), 'C', "COMPRA ", 2,
                               b, 1, 31));
  }
  EXPECT_EQ(Utf8(pages[1].lines), page(2, beans));
  EXPECT_EQ(Utf8(pages[2].lines),
            page(3, {DetailLine("20-Feb-24", 9, "   E-2", 'C', "COMPRA ", 2, b, 1, 31),
                     DetailLine("01-Mar-24", 3, " A-102", 'C', "COMPRA ", 1, a, 2, 27.5), totals(50, 55, 1693)}));
  // Bought at cost 0, stock not kept: 0.00.
  EXPECT_EQ(Utf8(pages[3].lines),
            page(4, {"", heading("1010004", "MUESTRA SIN COSTO", "PZA "), stock(0, 2),
                     DetailLine("05-Feb-24", 2, "   B-7", 'C', "COMPRA ", 2, b, 3, 0), totals(1, 3, 0)}));
  // The last page: the report's total and the fill to 56.
  std::vector<std::string> last = page(7, {"", heading("2010002", "DETERGENTE EN POLVO", "KG  "), stock(0, 0),
                                            DetailLine("01-Mar-24", 3, " A-102", 'C', "COMPRA ", 1, a, 8, 41.33),
                                            totals(1, 8, 330.64), "",
                                            Line(1, {{31, "TOTAL:    58  Facturas"}, {106, FormatMask(kAmount, 3179.44)}})});
  last.resize(last.size() + 56 - 7, "");
  EXPECT_EQ(Utf8(pages[6].lines), last);
}

// The report with its work on memory cut into a number of parts, its rows
// made in blocks of a given room (0: as the program takes them).
class DetailInParts : public PurchasesByItemDetail {
 public:
  DetailInParts(Workstation& ws, int parts, std::size_t row_block_bytes = 0) : PurchasesByItemDetail(ws) {
    set_parts(parts);
    if (row_block_bytes != 0) set_row_block_bytes(row_block_bytes);
  }
};

// A registry where L22COM is DetailInParts.
ProgramRegistry DetailRegistry(int parts, std::size_t row_block_bytes = 0) {
  ProgramRegistry registry;
  registry.Register(kL22, [parts, row_block_bytes](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<DetailInParts>(ws, parts, row_block_bytes);
  });
  return registry;
}

TEST_F(DetailReportTest, TheSameBytesWhateverTheNumberOfParts) {
  const struct {
    std::string stock, one_per_page, choice;
  } cases[] = {{"SI", "NO", ""}, {"NO", "SI", ""}, {"SI", "SI", "1"}, {"NO", "NO", "1"}};
  // The movement lines are cut inside the beans, whose lines go over a
  // page; blocks of one byte hold a row each (every item's rows go over
  // blocks), blocks of 600 bytes a few (the item's heading and its first
  // movements in one block, the rest in others).
  const struct {
    int parts;
    std::size_t row_block_bytes;
  } ways[] = {{1, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {12, 0}, {1, 1}, {3, 1}, {7, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock + c.one_per_page + c.choice);
    std::string job_in_one, csv_in_one;
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << way.parts << " parts, blocks of " << way.row_block_bytes);
      const ProgramRegistry registry = DetailRegistry(way.parts, way.row_block_bytes);
      HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
      Report(s, "", c.stock, c.one_per_page, c.choice);
      ASSERT_TRUE(s.Start(kL22));
      const std::vector<std::string> jobs = s.PrintJobs();
      ASSERT_EQ(jobs.size(), c.choice == "1" ? 0u : 1u);
      const std::string job = jobs.empty() ? "" : jobs[0];
      if (job_in_one.empty() && csv_in_one.empty()) {
        job_in_one = job;
        csv_in_one = Csv(s);
        ASSERT_EQ(PrintedPages(job).size(), c.choice == "1" ? 0u : c.one_per_page == "SI" ? 7u : 2u);
      } else {
        EXPECT_EQ(job, job_in_one);
        EXPECT_EQ(Csv(s), csv_in_one);
      }
    }
  }
}

// The model purchases with the transfer and the stock, printed or written
// alone.
class DetailFileTest : public ::testing::Test {
 protected:
  DetailFileTest() {
    f_.AddModelPurchases();
    f_.Add({.code = "1010002", .date = "240112", .document = 1, .quantity = 1, .unit_cost = 18.5,
            .other_warehouse = '2'});
    f_.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) {
      a.Opening(1, 3).set(100);
      a.Exits(1, 3).set(20.25);
      a.last_unit_cost.set(19);
    });
  }
  std::string Csv(HeadlessSession& s) { return s.FileBytes(f_.CsvName("CID")); }
  test::ReportFixture f_;
};

// An item block: 10 fillers, the item row, the stock, the movements, the
// totals; at the end 10 fillers and the report's total.
constexpr char kDetailCsv[] =
    "\"COMPRAS POR INSUMO\",\" \",\" \",\" \",\" \",\" \",\"Del 01-Ene-24 al 15-Mar-24\",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",1,\"ALMACEN GENERAL     \",\" \",\"SEL\",0,\" \",\" \",\" \",\" \"\r\n"
    "\"FECHA\",\"REG\",\"FACTURA\",\"T\",\"TIPO\",\"PRV\",\"NOMBRE DEL PROVEEDOR\",\"CANTIDAD\",\"COSTO UNITARIO\",\"EXTENSION\"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010002\",\" \",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",\" \",\" \",\" \",\" \",\" \",\"KG  \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",79.75,19,1515.25\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",10,18.5,185\r\n"
    "\"12-Ene-24\",1,\" A-101\",\"C\",\"TRASPASO\",1,\"ABARROTES DEL CENTRO SA       \",1,18.5,18.5\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",2,\"DISTRIBUIDORA DEL NORTE       \",20,17.25,345\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",5.5,19,104.5\r\n"
    "\" \",\" \",\" \",\" \",\" \",4,\"Facturas\",36.5,17.89041095890411,653\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010003\",\" \",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",\" \",\" \",\" \",\" \",\" \",\"KG  \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",0,0,0\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",5,30,150\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",2,27.5,55\r\n"
    "\" \",\" \",\" \",\" \",\" \",2,\"Facturas\",7,29.28571428571428,205\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010004\",\" \",\"MUESTRA SIN COSTO                            \",\" \",\" \",\" \",\" \",\" \",\"PZA \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",0,0,0\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",2,\"DISTRIBUIDORA DEL NORTE       \",3,0,0\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",3,0,0\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1020002\",\" \",\"REFRESCO DE COLA 600 ML                      \",\" \",\" \",\" \",\" \",\" \",\"PZA \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",0,0,0\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",24,9.75,234\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",24,9.75,234\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1030002\",\" \",\"SERVILLETA DE PAPEL                          \",\" \",\" \",\" \",\" \",\" \",\"PAQ \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",0,0,0\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",2,\"DISTRIBUIDORA DEL NORTE       \",12,22.4,268.8\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",12,22.4,268.8\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"2010002\",\" \",\"DETERGENTE EN POLVO                          \",\" \",\" \",\" \",\" \",\" \",\"KG  \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\"EXISTENCIA:\",0,0,0\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",8,41.33,330.64\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",8,41.33,330.64\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\"TOTAL:\",10,\"Facturas\",\" \",\" \",1691.44\r\n";

TEST_F(DetailFileTest, PrintedOrOnlyTheFileTheSpreadsheetIsTheSame) {
  for (const std::string choice : {"2", "1"}) {
    SCOPED_TRACE(choice);
    HeadlessSession s(f_.inst, test::TodaySettings());
    Report(s, "", "SI", "NO", choice);
    ASSERT_TRUE(s.Start(kL22));
    EXPECT_EQ(s.PrintJobs().size(), choice == "2" ? 1u : 0u);
    EXPECT_EQ(Csv(s), kDetailCsv);
  }
}

TEST_F(DetailFileTest, CountsQuantitiesAndAmountsAgreeWithAPlainComputation) {
  // More: an entry and a return of the rice, the beans twice on one invoice.
  f_.AddPurchase({.invoice_number = "E-5", .date = "240213", .supplier = f_.supplier_b,
                  .lines = {{"1010002", 7, 16}}, .type = 'E'});
  f_.AddPurchase({.invoice_number = "G-5", .date = "240214", .supplier = f_.supplier_b,
                  .lines = {{"1010002", 2, 16}, {"1010003", 1.5, 28}}, .type = 'G'});
  f_.AddPurchase({.invoice_number = "C-9", .date = "240216", .supplier = f_.supplier_a,
                  .lines = {{"1010003", 1, 28}, {"1010003", 2, 28.5}}});
  for (const char type : {'C', 'E', 'G'}) {
    SCOPED_TRACE(type);
    struct Plain {
      int lines = 0;
      double quantity = 0, amount = 0;
    };
    std::map<std::string, Plain> plain;
    Plain all;
    for (const testkit::MovementFields& m : f_.PassingInIndexOrder("240101", "240315", '1', type)) {
      const double q = RoundToCents(m.quantity) / 100;
      const double amount = RoundToCents(q * (RoundToCents(m.unit_cost) / 100)) / 100;
      Plain& item = plain[m.code];
      item.lines += 1;
      item.quantity += q;
      item.amount += amount;
      all.lines += 1;
      all.amount += amount;
    }
    HeadlessSession s(f_.inst, test::TodaySettings());
    Report(s, std::string(1, type), "NO", "NO", "1");
    ASSERT_TRUE(s.Start(kL22));
    // The rows of the item totals, then the report's.
    std::vector<std::vector<std::string>> totals;
    for (const std::vector<std::string>& row : Rows(Csv(s))) {
      if (row.size() == 10 && (row[6] == "Facturas" || row[4] == "TOTAL:")) totals.push_back(row);
    }
    ASSERT_EQ(totals.size(), plain.size() + 1);
    std::size_t r = 0;
    for (const auto& [code, item] : plain) {
      const std::vector<std::string>& row = totals[r++];
      EXPECT_EQ(std::atoi(row[5].c_str()), item.lines) << code;
      EXPECT_NEAR(std::atof(row[7].c_str()), item.quantity, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[8].c_str()), item.quantity != 0 ? item.amount / item.quantity : 0, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[9].c_str()), item.amount, 1e-9) << code;
    }
    EXPECT_EQ(std::atoi(totals[r][5].c_str()), all.lines);
    EXPECT_NEAR(std::atof(totals[r][9].c_str()), all.amount, 1e-6);
  }
}

TEST_F(DetailFileTest, ACancelPrintsWhatWasReadWithItsTotals) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  Report(s, "", "NO", "NO", "");
  s.Type("xxx");  // the pause key is looked for once per index record
  s.Type("PC");   // a pause at the fourth record, then cancel
  ASSERT_TRUE(s.Start(kL22));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
  // The rice's first movement and its transfer, the totals, the report's.
  ASSERT_GE(lines.size(), 9u + 7u);
  const std::string a = "ABARROTES DEL CENTRO SA";
  EXPECT_EQ(lines[11], DetailLine("10-Ene-24", 1, " A-101", 'C', "COMPRA ", 1, a, 10, 18.5));
  EXPECT_EQ(lines[12], DetailLine("12-Ene-24", 1, " A-101", 'C', "TRASPASO", 1, a, 1, 18.5));
  EXPECT_EQ(lines[13], Line(1, {{38, "    2  Facturas"}, {76, FormatMask(kQuantity, 11)},
                                {89, FormatMask(kCost, 18.5)}, {106, FormatMask(kAmount, 203.5)}}));
  EXPECT_EQ(lines[14], "");
  EXPECT_EQ(lines[15], Line(1, {{31, "TOTAL:     2  Facturas"}, {106, FormatMask(kAmount, 203.5)}}));
}

// The file of a cancel holds the items handed on before it, the one it
// stopped in with its totals so far, and the report's total, however far
// the rows had been made and written beside the walk.
TEST_F(DetailFileTest, ACancelWritesTheFileUpToItWithItsTotals) {
  const std::string titles_and_rice =
      "\"COMPRAS POR INSUMO\",\" \",\" \",\" \",\" \",\" \",\"Del 01-Ene-24 al 15-Mar-24\",\" \",\" \",\" \"\r\n"
      "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
      "\" \",1,\"ALMACEN GENERAL     \",\" \",\"SEL\",0,\" \",\" \",\" \",\" \"\r\n"
      "\"FECHA\",\"REG\",\"FACTURA\",\"T\",\"TIPO\",\"PRV\",\"NOMBRE DEL PROVEEDOR\",\"CANTIDAD\",\"COSTO "
      "UNITARIO\",\"EXTENSION\"\r\n"
      "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
      "\"1010002\",\" \",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",\" \",\" \",\" \",\" \",\" \",\"KG  "
      "\",\" \"\r\n";
  const std::string expected =
      titles_and_rice +
      "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",1,\"ABARROTES DEL CENTRO SA       \",10,18.5,185\r\n"
      "\"12-Ene-24\",1,\" A-101\",\"C\",\"TRASPASO\",1,\"ABARROTES DEL CENTRO SA       \",1,18.5,18.5\r\n"
      "\" \",\" \",\" \",\" \",\" \",2,\"Facturas\",11,18.5,203.5\r\n"
      "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
      "\" \",\" \",\" \",\" \",\"TOTAL:\",2,\"Facturas\",\" \",\" \",203.5\r\n";
  ASSERT_EQ(std::string(kDetailCsv).substr(0, titles_and_rice.size()), titles_and_rice);
  for (const int parts : {1, 3, 7}) {
    for (const std::string choice : {"2", "1"}) {
      SCOPED_TRACE(testing::Message() << parts << " parts, choice " << choice);
      const ProgramRegistry registry = DetailRegistry(parts, 1);
      HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
      Report(s, "", "NO", "NO", choice);
      s.Type("xxx");  // the pause key is looked for once per index record
      s.Type("PC");   // a pause at the fourth record, then cancel
      ASSERT_TRUE(s.Start(kL22));
      EXPECT_EQ(s.PrintJobs().size(), choice == "2" ? 1u : 0u);
      EXPECT_EQ(Csv(s), expected);
    }
  }
}

// A cancel while the walk's parts are still adding up the items after it
// (the items are printed and written as they are handed on): at any record,
// the print job and the file are the same at one part and at several, and
// hold only what was handed on before the cancel, with its totals.
TEST_F(DetailFileTest, ACancelWhileThePartsRunPrintsAndWritesTheSameAtAnyNumberOfParts) {
  // The index holds every registered movement by code and date; the walk
  // hands on those of them that pass.
  std::vector<testkit::MovementFields> indexed;
  for (const testkit::MovementFields& m : f_.movements) {
    if (m.status != 255 && m.line_status == 'C') indexed.push_back(m);
  }
  std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) {
    return std::make_pair(a.code, a.date) < std::make_pair(b.code, b.date);
  });
  const std::vector<testkit::MovementFields> passing = f_.PassingInIndexOrder("240101", "240315", '1');
  // The passing movements of the records before `record`.
  auto passing_before = [&](std::size_t record) {
    std::size_t n = 0;
    for (std::size_t r = 0; r + 1 < record && r < indexed.size() && n < passing.size(); ++r) {
      const testkit::MovementFields& m = indexed[r];
      const testkit::MovementFields& p = passing[n];
      n += m.code == p.code && m.date == p.date && m.document == p.document && m.quantity == p.quantity ? 1 : 0;
    }
    return n;
  };
  const struct {
    std::size_t cancel_at;  // the record whose pause check reads the "P"
    std::string stock, one_per_page;
  } cases[] = {{2, "NO", "NO"}, {4, "NO", "NO"}, {5, "NO", "SI"}, {6, "NO", "NO"},
               {8, "NO", "SI"}, {10, "NO", "NO"}, {5, "SI", "NO"}, {8, "SI", "SI"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cancel at record " << c.cancel_at << ", stock " << c.stock << ", one per page "
                                    << c.one_per_page);
    const std::size_t handed = passing_before(c.cancel_at);
    std::string job_in_one, csv_in_one;
    for (const int parts : {1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << parts << " parts");
      const ProgramRegistry registry = DetailRegistry(parts, parts == 7 ? 600 : 0);
      HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
      Report(s, "", c.stock, c.one_per_page, "");
      s.Type(std::string(c.cancel_at - 1, 'x'));  // the pause key is looked for once per index record
      s.Type("PC");
      ASSERT_TRUE(s.Start(kL22));
      // Nothing handed on: nothing printed.
      ASSERT_EQ(s.PrintJobs().size(), handed > 0 ? 1u : 0u);
      const std::string job = handed > 0 ? s.PrintJobs()[0] : "";
      if (parts == 1) {
        job_in_one = job;
        csv_in_one = Csv(s);
        continue;
      }
      EXPECT_EQ(job, job_in_one);
      EXPECT_EQ(Csv(s), csv_in_one);
    }
    if (handed == 0) continue;
    // What was printed: the movement lines of the records before the
    // cancel, and the report's count of them.
    const std::vector<std::string> lines = PrintedLines(job_in_one);
    std::size_t movement_lines = 0;
    for (const std::string& line : lines) {
      movement_lines += line.find("COMPRA ") != std::string::npos || line.find("TRASPASO") != std::string::npos;
    }
    EXPECT_EQ(movement_lines, handed);
    const std::string total = FormatMask("TOTAL: #####  Facturas", static_cast<double>(handed));
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(total) != std::string::npos; }),
              lines.end());
  }
}

TEST(DetailChainTest, RefusedAnswersAreAskedAgain) {
  const struct {
    std::string_view what;
    std::vector<std::string> keys;  // up to the refused entry
    int row, col;                   // where it is asked again
  } cases[] = {
      {"a bad date", {"\r", "\r", "\r", "241305"}, 13, 12},
      {"selection 19", {"\r", "\r", "\r", "\r", "\r", "19"}, 15, 16},
      {"type in lower case", {"\r", "\r", "\r", "\r", "\r", "\r", "c"}, 17, 17},
      {"stock in lower case", {"\r", "\r", "\r", "\r", "\r", "\r", "\r", "si"}, 19, 16},
      {"one item per page in lower case", {"\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r", "si"}, 21, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::ReportFixture f;
    HeadlessSession s(f.inst, test::TodaySettings());
    for (const std::string& k : c.keys) s.Type(k);
    s.Press(kEnter);  // the key the refusal waits for
    ASSERT_TRUE(s.Start(kL22));
    EXPECT_EQ(s.screen().beep_count(), 1);
    // Asked again, with the refused entry offered.
    EXPECT_EQ(s.AttrAt(c.row, c.col), kInput);
  }
}

TEST(DetailChainTest, TheTypeAndStockArePresetAndOnePerPageIsKeptFromRunToRun) {
  test::ReportFixture f;
  f.AddModelPurchases();
  HeadlessSession s(f.inst, test::TodaySettings());
  Report(s, "", "", "SI", "");
  s.Press('x', static_cast<int>(f.IndexedCount()));  // what the walk looks at for the pause key
  s.Press(kEnter, 10).Type("1");  // every answer as offered
  s.Press('x', static_cast<int>(f.IndexedCount()));
  s.Press(kEnter, 7);  // through the type: "C" offered again, Enter keeps it
  ASSERT_TRUE(s.Start(kL22));
  EXPECT_EQ(s.Text(17, 1, 36), " Tipo           C  Compras          ");
  ASSERT_EQ(s.PrintJobs().size(), 2u);
  // Both runs one item a page: six items, six pages; and no stock lines.
  for (const std::string& job : s.PrintJobs()) {
    EXPECT_EQ(PrintedPages(job).size(), 6u);
    EXPECT_EQ(job.find("EXISTENCIA:"), std::string::npos);
  }
}

TEST(DetailChainTest, TheScreenHasItsOwnFieldsAndEscGoesBackAStepAtATime) {
  const struct {
    int enters;  // answers accepted before Esc
    std::string_view help;  // of the prompt Esc goes back to
  } cases[] = {
      {6, " (01-18) Imprime únicamente los asignados a la selección.  Enter=todas"},
      {7, " Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. "},
      {8, " Imprime existencias ?.  SI o NO.  Enter es NO. "},
      {9, " Imprime un solo insumo por hoja ?.  Si o NO.  Enter=NO. "},
      {10, " Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enters);
    test::ReportFixture f;
    HeadlessSession s(f.inst, test::TodaySettings());
    s.Press(kEnter, c.enters).Press(kEsc);
    ASSERT_TRUE(s.Start(kL22));
    EXPECT_EQ(s.Text(3, 3, 18), "Por insumo detalle");
    EXPECT_EQ(s.Text(17, 2, 4), "Tipo");
    EXPECT_EQ(s.Text(19, 2, 11), "Existencias");
    EXPECT_EQ(s.Text(21, 2, 6), "Brinco");
    EXPECT_EQ(s.Text(21, 21, 12), "Solo generar");
    EXPECT_EQ(s.Text(23, 2, static_cast<int>(Utf8ToCp437(c.help).size())), c.help);
  }
}

}  // namespace
}  // namespace compras
