// L12COM on the small company: the printed page compared whole and the
// spreadsheet file byte for byte over two item groups; first and last
// costs against a plain computation over the movements; the bounds of the
// percentage; the group headings; the page kept clear of a new item's last
// three lines; a run where no cost changed.
#include "reports/cost_changes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/money.h"
#include "common/print_lines.h"
#include "common/records/purchase_document.h"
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
constexpr std::string_view kL12 = "\\ZORCOM2\\L12COM";

constexpr char kBoxBottom[] =
    "└───────┴──────────┴────────────────────────────────────┴──────────┴─────────┴───┴──────────┴─────────┴───┴───"
    "───────┴───────┴────┘";

std::vector<std::string> Heading(int page, const std::string& dates) {
  std::vector<std::string> lines = test::HeadingTop({77, 69, "CAMBIOS EN COSTOS", 14, 77}, page);
  for (const std::string& line : Utf8({
           Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {68, "S: 0 Todos  "}, {91, "Del: " + dates}}),
           Line(1, {{2, "╒═══════╤══════════╤════════════════════════════════════╤══════════╤═════════╤═══╤══════════╤"
                        "═════════╤═══╤══════════╤═══════╤════╕"}}),
           Line(0, {{1, "│NUMERO │REFERENCIA│       D E S C R I P C I O N        │ ANTERIOR │  FECHA  │PRV│  ACTUAL  │"
                        "  FECHA  │PRV│DIFERENCIA│ PORC% │UNID│"}}),
           // Mode 0 and a blank end the heading.
           std::string(Utf8ToCp437(kBoxBottom)) + " ",
       })) {
    lines.push_back(line);
  }
  return lines;
}

// The keys of a report with the default answers and the print question.
void DefaultReport(HeadlessSession& s) { s.Press(kEnter, 6).Type("1"); }

class CostChangesTest : public ::testing::Test {
 protected:
  CostChangesTest() {
    f_.AddTitleItems();
    f_.company.PutItem({.code = "1030003", .name = "TOALLA DE PAPEL", .purchase_unit = "PZA"});
    f_.company.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.reference.Set("REF-ARROZ-01"); });
    f_.AddModelPurchases();
    f_.AddPurchase({.invoice_number = "K-1", .date = "240220", .supplier = f_.supplier_b,
                    .lines = {{"1020002", 6, 10.4}}});
    f_.AddPurchase({.invoice_number = "K-2", .date = "240310", .supplier = f_.supplier_a,
                    .lines = {{"1010004", 1, 12.5}}});
    f_.AddPurchase({.invoice_number = "K-3", .date = "240312", .supplier = f_.supplier_a,
                    .lines = {{"1030002", 1, -300}}});
    f_.AddPurchase({.invoice_number = "K-4", .date = "240105", .supplier = f_.supplier_a,
                    .lines = {{"1030003", 1, 0.01}}});
    f_.AddPurchase({.invoice_number = "K-5", .date = "240306", .supplier = f_.supplier_a,
                    .lines = {{"1030003", 1, 5}}});
  }
  std::string Csv(HeadlessSession& s) { return s.FileBytes(f_.CsvName("CAM")); }
  test::ReportFixture f_;
};

// The total has no row.
constexpr char kTwoGroupsCsv[] =
    "\"CAMBIOS EN COSTOS\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"Del 01-Ene-24 al 15-Mar-24\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"INSUMO\",\"REFERENCIA\",\"DESCRIPCION\",\"ANTERIOR\",\"FECHA\",\"PRV\",\"ACTUAL\",\"FECHA\",\"PRV\","
    "\"DIFERENCIA\",\"PROC%\",\"UNID\"\r\n"
    "\"1010002\",\"REF-ARROZ-01\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",18.5,\"10-Ene-24\",1,19,"
    "\"01-Mar-24\",1,.5,2.702703,\"KG  \"\r\n"
    "\"1010003\",\"            \",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",30,\"10-Ene-24\",1,27.5,"
    "\"01-Mar-24\",1,-2.5,-8.333333,\"KG  \"\r\n"
    "\"1010004\",\"            \",\"MUESTRA SIN COSTO                            \",0,\"05-Feb-24\",2,12.5,"
    "\"10-Mar-24\",1,12.5,0,\"PZA \"\r\n"
    "\"1020002\",\"            \",\"REFRESCO DE COLA 600 ML                      \",9.75,\"10-Ene-24\",1,10.4,"
    "\"20-Feb-24\",2,.6500000000000004,6.666667,\"PZA \"\r\n"
    "\"1030002\",\"            \",\"SERVILLETA DE PAPEL                          \",22.4,\"05-Feb-24\",2,-300,"
    "\"12-Mar-24\",1,-322.4,-999.99,\"PAQ \"\r\n"
    "\"1030003\",\"            \",\"TOALLA DE PAPEL                              \",.01,\"05-Ene-24\",1,5,"
    "\"06-Mar-24\",1,4.99,9999.99,\"PZA \"\r\n";

std::vector<std::string> TwoGroupsBody() {
  const std::string no_reference(10, ' ');
  return {
      "",
      Line(1, {{13, "ABARROTES                                    "}}),
      Line(1, {{3, "1010002"}, {11, "REF-ARROZ-"}, {22, "ARROZ BLANCO SUPER EXTRA GRANO LARGO"}, {59, "     18.50"},
               {70, "10-Ene-24"}, {79, "   1"}, {84, "     19.00"}, {95, "01-Mar-24"}, {104, "   1"},
               {109, "      0.50"}, {120, "   2.7%"}, {128, "KG  "}}),
      Line(1, {{3, "1010003"}, {11, no_reference}, {22, "FRIJOL NEGRO \"BAYO\"                 "}, {59, "     30.00"},
               {70, "10-Ene-24"}, {79, "   1"}, {84, "     27.50"}, {95, "01-Mar-24"}, {104, "   1"},
               {109, "     -2.50"}, {120, "  -8.3%"}, {128, "KG  "}}),
      // From a cost of 0: the percentage is 0.
      Line(1, {{3, "1010004"}, {11, no_reference}, {22, "MUESTRA SIN COSTO                   "}, {59, "      0.00"},
               {70, "05-Feb-24"}, {79, "   2"}, {84, "     12.50"}, {95, "10-Mar-24"}, {104, "   1"},
               {109, "     12.50"}, {120, "   0.0%"}, {128, "PZA "}}),
      "",
      Line(1, {{13, "BEBIDAS                                      "}}),
      Line(1, {{3, "1020002"}, {11, no_reference}, {22, "REFRESCO DE COLA 600 ML             "}, {59, "      9.75"},
               {70, "10-Ene-24"}, {79, "   1"}, {84, "     10.40"}, {95, "20-Feb-24"}, {104, "   2"},
               {109, "      0.65"}, {120, "   6.7%"}, {128, "PZA "}}),
      "",
      Line(1, {{13, "LIMPIEZA                                     "}}),
      // The bounded percentages overflow the mask; the unit follows at once.
      Line(1, {{3, "1030002"}, {11, no_reference}, {22, "SERVILLETA DE PAPEL                 "}, {59, "     22.40"},
               {70, "05-Feb-24"}, {79, "   2"}, {84, "   -300.00"}, {95, "12-Mar-24"}, {104, "   1"},
               {109, "   -322.40"}, {120, "%-1000.0%PAQ "}}),
      Line(1, {{3, "1030003"}, {11, no_reference}, {22, "TOALLA DE PAPEL                     "}, {59, "      0.01"},
               {70, "05-Ene-24"}, {79, "   1"}, {84, "      5.00"}, {95, "06-Mar-24"}, {104, "   1"},
               {109, "      4.99"}, {120, "%10000.0%PZA "}}),
      Line(1, {{3, "TOTAL:           6 INSUMOS"}}),
  };
}

TEST_F(CostChangesTest, PrintsThePageAndWritesTheFileOverTwoGroups) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s);
  ASSERT_TRUE(s.Start(kL12));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = Heading(1, "01-Ene-24 al 15-Mar-24");
  for (const std::string& line : Utf8(TwoGroupsBody())) expected.push_back(line);
  // 3 group headings of 2 lines, 6 items and the count: 13 counted lines,
  // and 57 - 13 fill lines.
  expected.resize(expected.size() + 44, "");
  EXPECT_EQ(Utf8(pages[0].lines), expected);
  EXPECT_EQ(Csv(s), kTwoGroupsCsv);
}

TEST_F(CostChangesTest, FirstAndLastCostsAgreeWithAPlainComputation) {
  // Two purchases of one item on one day: the kardex order decides which
  // is first and which is last.
  f_.AddPurchase({.invoice_number = "D-1", .date = "240101", .supplier = f_.supplier_b,
                  .lines = {{"2010002", 1, 40}, {"2010002", 1, 39.99}}});
  f_.AddPurchase({.invoice_number = "D-2", .date = "240314", .supplier = f_.supplier_a,
                  .lines = {{"2010002", 2, 44.1}, {"2010002", 1, 43.996}}});
  struct Plain {
    double first = 0, last = 0;
    int first_supplier = 0, last_supplier = 0;
    int count = 0;
  };
  std::map<std::string, Plain> plain;
  std::map<int, int> supplier_of;
  for (int n = 1; n <= f_.company.LastDocumentNumber(); ++n) supplier_of[n] = f_.company.Document(n).supplier_number.get();
  for (const testkit::MovementFields& m : f_.PassingInIndexOrder("240101", "240315", '1')) {
    Plain& item = plain[m.code];
    const double cost = RoundToCents(m.unit_cost) / 100;
    if (item.count++ == 0) {
      item.first = cost;
      item.first_supplier = supplier_of[m.document];
    }
    item.last = cost;
    item.last_supplier = supplier_of[m.document];
  }
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s);
  ASSERT_TRUE(s.Start(kL12));
  const std::vector<std::vector<std::string>> rows = Rows(Csv(s));
  std::size_t r = 4;
  for (const auto& [code, item] : plain) {
    if (RoundToCents(item.first) == RoundToCents(item.last)) continue;
    ASSERT_LT(r, rows.size());
    const std::vector<std::string>& row = rows[r++];
    EXPECT_EQ(row[0], code);
    EXPECT_NEAR(std::atof(row[3].c_str()), item.first, 1e-9) << code;
    EXPECT_EQ(std::atoi(row[5].c_str()), item.first_supplier) << code;
    EXPECT_NEAR(std::atof(row[6].c_str()), item.last, 1e-9) << code;
    EXPECT_EQ(std::atoi(row[8].c_str()), item.last_supplier) << code;
    EXPECT_NEAR(std::atof(row[9].c_str()), item.last - item.first, 1e-9) << code;
  }
  EXPECT_EQ(r, rows.size());
  // The detergent: 40.00 first, 44.00 last (43.996 rounds to 44.00).
  EXPECT_EQ(rows[r - 1][0], "2010002");
  EXPECT_EQ(rows[r - 1][3], "40");
  EXPECT_EQ(rows[r - 1][6], "44");
}

// A later run of the program lays out its movements from the index and
// reads the references ahead for its own dates: its page and its file are
// those of a first run of the same selection.
TEST_F(CostChangesTest, ALaterRunWithOtherDatesPrintsAndWritesWhatAFirstRunOfThemDoes) {
  auto from_february = [](HeadlessSession& s) { s.Press(kEnter, 3).Type("240201").Press(kEnter, 2).Type("1"); };
  HeadlessSession later(f_.inst, test::TodaySettings());
  DefaultReport(later);
  later.WaitForRead();  // the walk's pause checks find none of the second run's keys
  from_february(later);
  ASSERT_TRUE(later.Start(kL12));
  const std::string later_csv = Csv(later);
  ASSERT_EQ(later.PrintJobs().size(), 2u);
  HeadlessSession first(f_.inst, test::TodaySettings());
  from_february(first);
  ASSERT_TRUE(first.Start(kL12));
  ASSERT_EQ(first.PrintJobs().size(), 1u);
  EXPECT_EQ(later.PrintJobs()[1], first.PrintJobs()[0]);
  EXPECT_EQ(later_csv, Csv(first));
  // The run lists fewer items than the whole range, and the reference still.
  EXPECT_LT(Rows(later_csv).size(), Rows(kTwoGroupsCsv).size());
  EXPECT_NE(later_csv.find("REF-ARROZ-01"), std::string::npos);
}

TEST(CostChangesNoChangeTest, ARunWhereNoCostChangedPrintsOnlyTheCountLinesModes) {
  test::ReportFixture f;
  f.AddPurchase({.invoice_number = "N-1", .date = "240110", .supplier = f.supplier_a,
                 .lines = {{"1010002", 1, 10}, {"1010003", 2, 7}}});
  f.AddPurchase({.invoice_number = "N-2", .date = "240111", .supplier = f.supplier_b,
                 .lines = {{"1010002", 3, 10.001}}});
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s);
  ASSERT_TRUE(s.Start(kL12));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  // Page 0 fills as a later page, to 56 lines: the counter is already there.
  EXPECT_EQ(s.PrintJobs()[0], "\x1b!\x14\x1b!\x04\r\n");
  EXPECT_EQ(Rows(s.FileBytes(f.CsvName("CAM"))).size(), 4u);
}

TEST(CostChangesNoChangeTest, ARunWhereNothingPassesPrintsNothing) {
  test::ReportFixture f;
  f.AddModelPurchases();
  HeadlessSession s(f.inst, test::TodaySettings());
  s.Press(kEnter, 3).Type("250101").Press(kEnter, 2).Type("1");
  ASSERT_TRUE(s.Start(kL12));
  EXPECT_TRUE(s.PrintJobs().empty());
  EXPECT_EQ(Rows(s.FileBytes(f.CsvName("CAM"))).size(), 4u);
}

TEST(CostChangesPagesTest, AnUnlistedItemNearThePageEndStillStartsANewPage) {
  InstallOptions options = testkit::SmallCompanyOptions();
  options.dims.items = {0, 60, 10, 10};
  test::ReportFixture f(options);
  f.AddTitleItems();
  // 47 items of group 01 listed, the 48th bought once, the 49th listed;
  // then an item of type 2 and group 01, listed under the same heading.
  std::vector<std::string> codes;
  for (int n = 2; n <= 50; ++n) codes.push_back("10100" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  codes.push_back("2010002");
  std::vector<DocumentLine> first, last;
  for (const std::string& code : codes) {
    if (code != "2010002") f.company.PutItem({.code = code, .name = "ARTICULO " + code, .purchase_unit = "PZA"});
    first.push_back({code, 1, 2});
    if (code != "1010049") last.push_back({code, 1, 3});
  }
  for (const auto& [date, lines] : {std::pair{"240110", first}, std::pair{"240111", last}}) {
    for (std::size_t i = 0; i < lines.size(); i += 24) {
      f.AddPurchase({.invoice_number = "F", .date = date, .supplier = f.supplier_a,
                     .lines = std::vector<DocumentLine>(lines.begin() + static_cast<long>(i),
                                                        lines.begin() + static_cast<long>(std::min(i + 24, lines.size())))});
    }
  }
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s);
  ASSERT_TRUE(s.Start(kL12));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 2u);
  // Page 1: the heading, the group heading's two lines, 47 items: 49
  // counted lines, and the 48th item made it 49 + 3 > 51.
  ASSERT_EQ(pages[0].lines.size(), 9u + 2u + 47u);
  EXPECT_EQ(pages[0].lines[10], Line(1, {{13, "ABARROTES                                    "}}));
  EXPECT_EQ(pages[0].lines.back().substr(0, 8), " 1010048");
  // Page 2: the form feed's line, the heading, the two last items with no
  // group heading between them, the count, the fill to 56.
  ASSERT_EQ(pages[1].lines.size(), 1u + 9u + 3u + (56u - 3u));
  EXPECT_EQ(pages[1].lines[10].substr(0, 8), " 1010050");
  EXPECT_EQ(pages[1].lines[11].substr(0, 8), " 2010002");
  EXPECT_EQ(pages[1].lines[12], Line(1, {{3, "TOTAL:          49 INSUMOS"}}));
}

TEST(CostChangePercentTest, OverTheFirstCostBoundedAsASingle) {
  const struct {
    double first, last, percent;
  } cases[] = {{10, 12.5, 25},    {0, 12.5, 0},          {0.01, 5, 9999.99}, {1, -20, -999.99},
               {8, 6, -25},        {9.75, 10.4, 6.666667}, {100, 100.01, 0.01}};
  for (const auto& c : cases) {
    EXPECT_NEAR(CostChangePercent(c.first, c.last), c.percent, 1e-3) << c.first << " " << c.last;
    EXPECT_EQ(CostChangePercent(c.first, c.last),
              static_cast<double>(static_cast<float>(CostChangePercent(c.first, c.last))));
  }
  EXPECT_EQ(FormatMask("####.#%", CostChangePercent(0.01, 5)), "%10000.0%");
  EXPECT_EQ(FormatMask("####.#%", CostChangePercent(1, -20)), "%-1000.0%");
}

TEST(CostChangesScreenTest, TheScreenHasTheRangeFieldsOnlyAndEscAtThePrintQuestionGoesBackToTheSelection) {
  test::ReportFixture f;
  HeadlessSession s(f.inst, test::TodaySettings());
  s.Press(kEnter, 6).Press(kEsc);  // the print question, then back
  ASSERT_TRUE(s.Start(kL12));
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(23, 2, 71), " (01-18) Imprime únicamente los asignados a la selección.  Enter=todas ");
  EXPECT_EQ(s.Text(15, 2, 9), "Selección");
  // No selection-totals or spreadsheet fields below it.
  EXPECT_EQ(s.Text(17, 2, 20), std::string(20, ' '));
  EXPECT_NE(s.AttrAt(17, 16), s.AttrAt(15, 16));
  EXPECT_NE(s.AttrAt(19, 17), s.AttrAt(15, 16));
}

}  // namespace
}  // namespace compras
