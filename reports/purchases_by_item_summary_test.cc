// L23COM on the small company: the printed pages compared whole, line by
// line, and the spreadsheet file byte for byte, printed and written alone;
// the totals against a plain scan of the movements written in the test; two
// reports of one run on one index; the faults it mends.
#include "reports/purchases_by_item_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/file_names.h"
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
// Each backslash is doubled by C++ escaping, so the value holds two single ones, before ZORCOM2
// and before L23COM.
constexpr std::string_view kL23 = "\\ZORCOM2\\L23COM";

using test::kModeCode;
using test::Line;
using test::Rows;
using test::Utf8;

// The nine heading lines of the model report.
std::vector<std::string> Heading(int page, const std::string& warehouse, const std::string& dates, int selection) {
  // "S:" and a number padded to two places take 4 characters and the closing zero, so selection 0
  // gives "S: 0". snprintf would cut a longer number at 7 characters instead of writing past the
  // buffer.
  char sel[8];
  std::snprintf(sel, sizeof(sel), "S:%2d", selection);
  // HeadingTop supplies the lines above the report's own four: the system and warehouse line, the
  // upper rule, the column titles and the lower rule. The page number goes into that top part.
  std::vector<std::string> lines = test::HeadingTop({}, page);
  for (const std::string& line : Utf8({
      Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {38, warehouse}, {78, sel}, {95, "del: " + dates}}),
      Line(1, {{2, "╒═══════╤════════════════════╤════╤═════════╤════╤════════════╤════════════╤════════════╤══"
                   "══════════╤════════════╤════════════╤═══════╕"}}),
      Line(0, {{1, "│ INSUMO│  NOMBRE DEL INSUMO │DOCS│ CANTIDAD│UNID│   IMPORTE  │  ULT COSTO │  PROMEDIO  │  MAS "
                   "BAJO  │  MAS ALTO  │  VARIACION │ PORC% │"}}),
      Line(0, {{1, "└───────┴────────────────────┴────┴─────────┴────┴────────────┴────────────┴────────────┴─────"
                   "───────┴────────────┴────────────┴───────┘"}}),
       })) {
    lines.push_back(line);
  }
  return lines;
}

// The keys of a report with the default answers, the totals of selections 1
// to `totals` and the spreadsheet choice.
void DefaultReport(HeadlessSession& s, const std::string& totals, const std::string& choice) {
  // Six Enters, because the dates are two prompts, from and to. The order of the keys is the order
  // of the prompts: one key too many or too few shifts every later answer to the wrong question.
  s.Press(kEnter, 6);  // warehouse, item from, item to, dates, selection
  // An empty `totals` sends a bare Enter, "3" sends "3" and Enter, and "18" goes without Enter:
  // the extra key would be taken as the answer to the spreadsheet choice that follows.
  s.Type(totals.size() < 2 ? totals + "\r" : totals);  // two digits fill the field
  // An empty choice takes the default, which prints and also writes the file; "1" writes the file
  // alone.
  s.Type(choice.empty() ? "\r" : choice);
  s.Type("1");  // the print question
}

// googletest builds a new fixture for each test, so purchases or movements added by one test do
// not reach the next. The tests that need a kardex without the model purchases use plain TEST with
// a ReportFixture of their own.
class SummaryReportTest : public ::testing::Test {
 protected:
  SummaryReportTest() { f_.AddModelPurchases(); }

  // Reads the file as the session left it, so it is called after Start. A later report of the same
  // company replaces the content.
  std::string Csv(HeadlessSession& s) { return s.FileBytes(f_.CsvName()); }

  test::ReportFixture f_;
};

// The body, totals, groups and selections of the model purchases.
std::vector<std::string> ModelBody() {
  // The figures can be checked by hand. Rice: 634.50 / 35.50 = 17.87 on average, and 1.75 / 17.25
  // = 10.1%. Total at last cost: 35.5 x 19 + 7 x 27.5 + 234 + 268.80 + 330.64 = 1,700.44, so the
  // difference is 1,672.94 - 1,700.44 = -27.50. ALIMENTOS includes the detergent 2010002, because
  // the group is the second and third digits of the code. Selections overlap: the rice counts in 1
  // and in 3, so their shares add up to more than 100%.
  return {
      Line(1, {{3, "1010002"}, {11, "ARROZ BLANCO SUPER E"}, {32, "   3"}, {37, "    35.50"}, {47, "KG  "},
               {51, "       634.50"}, {64, "        19.00"}, {77, "        17.87"}, {90, "        17.25"},
               {103, "        19.00"}, {116, "         1.75"}, {129, "   10.1%"}}),
      Line(1, {{3, "1010003"}, {11, "FRIJOL NEGRO \"BAYO\" "}, {32, "   2"}, {37, "     7.00"}, {47, "KG  "},
               {51, "       205.00"}, {64, "        27.50"}, {77, "        29.29"}, {90, "        27.50"},
               {103, "        30.00"}, {116, "        -2.50"}, {129, "   -8.3%"}}),
      // Bought at cost 0: no costs, no variation.
      Line(1, {{3, "1010004"}, {11, "MUESTRA SIN COSTO   "}, {32, "   1"}, {37, "     3.00"}, {47, "PZA "}}),
      // Bought once: variation 0, not printed.
      Line(1, {{3, "1020002"}, {11, "REFRESCO DE COLA 600"}, {32, "   1"}, {37, "    24.00"}, {47, "PZA "},
               {51, "       234.00"}, {64, "         9.75"}, {77, "         9.75"}, {90, "         9.75"},
               {103, "         9.75"}}),
      Line(1, {{3, "1030002"}, {11, "SERVILLETA DE PAPEL "}, {32, "   1"}, {37, "    12.00"}, {47, "PAQ "},
               {51, "       268.80"}, {64, "        22.40"}, {77, "        22.40"}, {90, "        22.40"},
               {103, "        22.40"}}),
      Line(1, {{3, "2010002"}, {11, "DETERGENTE EN POLVO "}, {32, "   1"}, {37, "     8.00"}, {47, "KG  "},
               {51, "       330.64"}, {64, "        41.33"}, {77, "        41.33"}, {90, "        41.33"},
               {103, "        41.33"}}),
      Line(1, {{51, "     1,672.94"}, {64, "     1,700.44"}, {77, "     1,672.94"}, {90, "     1,638.32"},
               {103, "     1,717.94"}}),
      Line(0, {{63, "       -27.50"}, {89, "        34.63"}, {102, "       -45.00"}}),
      "",
      Line(0, {{10, "ALIMENTOS"}, {63, "     1,170.14        69.9%"}}),
      Line(0, {{10, "BEBIDAS"}, {63, "       234.00        14.0%"}}),
      Line(0, {{10, "SUMINISTROS"}, {63, "       268.80        16.1%"}}),
      "",
      Line(0, {{7, " 1"}, {10, "GRANOS         "}, {36, "    42.50"}, {63, "       839.50"}, {82, "  50.2%"}}),
      Line(0, {{7, " 2"}, {10, "REFRESCOS      "}, {36, "    24.00"}, {63, "       234.00"}, {82, "  14.0%"}}),
      Line(0, {{7, " 3"}, {10, "BASICOS        "}, {36, "    35.50"}, {63, "       634.50"}, {82, "  37.9%"}}),
  };
}

// Every row has twelve cells, with " " in the unused ones, and ends in CR LF. Unlike the page, the
// file keeps the whole padded name, doubles the quotes inside it, writes 0 where the page leaves a
// cost blank, and does not round to cents: 1638.315 and 34.625 here are 1,638.32 and 34.63 on
// paper. Zero groups and selections have no row, so the file has 4 + 6 + 2 + 1 + 3 + 1 + 3 = 20
// rows.
const char kModelCsv[] =
    "\"COMPRAS POR INSUMO\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"Del 01-Ene-24 al 15-Mar-24\",1,\"\",\"SEL\",0,\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"INSUMO\",\"NOMBRE DEL INSUMO\",\"DOCS\",\"CANTIDAD\",\"UNID\",\"IMPORTE\",\"ULT COSTO\",\"PROMEDIO\","
    "\"MAS BAJO\",\"MAS ALTO\",\"VARIACION\",\"PORC%\"\r\n"
    "\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",3,35.5,\"KG  \",634.5,19,17.87323943661972,"
    "17.25,19,1.75,10.14493\r\n"
    "\"1010003\",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",2,7,\"KG  \",205,27.5,29.28571428571428,"
    "27.5,30,-2.5,-8.333333\r\n"
    "\"1010004\",\"MUESTRA SIN COSTO                            \",1,3,\"PZA \",0,0,0,0,0,0,0\r\n"
    "\"1020002\",\"REFRESCO DE COLA 600 ML                      \",1,24,\"PZA \",234,9.75,9.75,9.75,9.75,0,0\r\n"
    "\"1030002\",\"SERVILLETA DE PAPEL                          \",1,12,\"PAQ \",268.8,22.4,22.4,22.4,22.4,0,0\r\n"
    "\"2010002\",\"DETERGENTE EN POLVO                          \",1,8,\"KG  \",330.64,41.33,41.33,41.33,41.33,0,0\r\n"
    "\" \",\" \",\" \",\" \",\" \",1672.94,1700.44,1672.94,1638.315,1717.94,\" \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",-27.5,\" \",34.625,-45,\" \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\"ALIMENTOS  \",\" \",\" \",\" \",1170.14,69.94512654368954,\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\"BEBIDAS    \",\" \",\" \",\" \",234,13.98735160854543,\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\"SUMINISTROS\",\" \",\" \",\" \",268.8,16.06752184776501,\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "1,\"GRANOS         \",\" \",42.5,\" \",839.5,50.1811182708286,\" \",\" \",\" \",\" \",\" \"\r\n"
    "2,\"REFRESCOS      \",\" \",24,\" \",234,13.98735160854543,\" \",\" \",\" \",\" \",\" \"\r\n"
    "3,\"BASICOS        \",\" \",35.5,\" \",634.5,37.92724186163282,\" \",\" \",\" \",\" \",\" \"\r\n";

TEST_F(SummaryReportTest, PrintsThePagesAndWritesTheFileOfTheModelPurchases) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "3", "");
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = Heading(1, "ALMACEN: 1 ALMACEN GENERAL     ", "01-Ene-24 al 15-Mar-24", 0);
  // The body is converted like the page it is compared with, so both sides are UTF-8 when the
  // whole lists are matched.
  for (std::string& line : ModelBody()) expected.push_back(Cp437ToUtf8(line));
  // 6 item lines, 2 of totals, 8 of groups and selections: 16 counted, and
  // 57 - 16 empty lines fill the page.
  expected.resize(expected.size() + 41, "");
  // Comparing the whole list also checks the number of lines, so a wrong fill at the foot of the
  // page fails as well as a wrong figure.
  EXPECT_EQ(Utf8(pages[0].lines), expected);
  EXPECT_EQ(Csv(s), kModelCsv);
  // The run ended with its message and the chain started again.
  EXPECT_EQ(s.Text(7, 11, 1), " ");
  EXPECT_EQ(s.Text(23, 2, 57), " Número de almacen.  1 a 9.  Enter=1.  ESC para terminar ");
}

TEST_F(SummaryReportTest, OnlyTheFileSendsNothingToThePrinterAndWritesTheSameFile) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "3", "1");
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_TRUE(s.PrintJobs().empty());
  // The same constant as in the printed run: the choice decides whether there is a print job and
  // must not change a byte of the file.
  EXPECT_EQ(Csv(s), kModelCsv);
}

TEST_F(SummaryReportTest, ARunWhereNothingPassesPrintsNothingAndWritesTheTitleRows) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  // Six digits fill the date field, so the \r after 250101 already answers the "to" date. The
  // three Enters then take the selection, the totals and the spreadsheet choice, and "1" the print
  // question. The range runs backwards, from 2025 to March 2024, so no movement can pass.
  s.Press(kEnter, 3).Type("250101\r").Press(kEnter, 3).Type("1");  // dates from 2025 on
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_TRUE(s.PrintJobs().empty());
  const std::string csv = Csv(s);
  // Four line ends are the title rows alone: with no item there are no rows of totals either.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_NE(csv.find("\"Del 01-Ene-25 al 15-Mar-24\""), std::string::npos);
}

// A plain computation over the fixture: every movement of the kardex, in its
// order, against the same filters, without the index.
struct PlainItem {
  // `last` takes the cost of each movement in turn, zero included, while the two extremes skip
  // zero costs.
  double lines = 0, quantity = 0, amount = 0, last = 0;
  // 999999999 stands for "no cost other than zero seen yet". A double holds it exactly, so the
  // test may later compare with == to turn it into 0.
  double lowest = 999999999, highest = 0;
};

// The map sorts by code, the order in which the report lists its items, so the caller can walk
// both side by side. Within an item the order of the movements matters too, because `last` is
// simply the one seen last.
std::map<std::string, PlainItem> PlainScan(const test::ReportFixture& f, const std::string& from,
                                           const std::string& to, char warehouse) {
  std::map<std::string, PlainItem> items;
  for (const testkit::MovementFields& m : f.PassingInIndexOrder(from, to, warehouse)) {
    PlainItem& item = items[m.code];
    // RoundToCents yields a count of cents, hence the division by 100. Quantity and cost are each
    // brought to two decimals before they are multiplied.
    const double q = RoundToCents(m.quantity) / 100;
    const double u = RoundToCents(m.unit_cost) / 100;
    item.lines += 1;
    item.quantity += q;
    // Each movement's amount is rounded by itself and then added, for example 3 x 16.80 = 50.40.
    // Rounding only the item's sum could differ by a cent or more over many lines.
    item.amount += RoundToCents(q * u) / 100;
    item.last = u;
    // A purchase at cost 0 adds to the lines and the quantity but must not become the lowest cost.
    if (u != 0) {
      item.lowest = std::min(item.lowest, u);
      item.highest = std::max(item.highest, u);
    }
  }
  return items;
}

// The item lines of a printed job (those that begin with an item code).
std::vector<std::string> ItemLines(const std::string& job) {
  std::vector<std::string> lines;
  for (const std::string& line : PrintedLines(job)) {
    // An item line has its seven digits at positions 1 to 7 and a blank at 8, before the name.
    // Headings, totals, groups and selections have no digit from 1 to 3 at position 1. The size
    // check comes first so that position 8 exists.
    if (line.size() > 8 && line[0] == ' ' && line[1] >= '1' && line[1] <= '3' && line[8] == ' ') {
      lines.push_back(Cp437ToUtf8(line));
    }
  }
  return lines;
}

// The selections of the fixture's items.
const std::map<std::string, std::vector<int>> kItemSelections = {
    {"1010002", {1, 3}}, {"1010003", {1}}, {"1020002", {2}}};
// Padded to 15 characters, as both the page and the file show them. Selection n is at n - 1.
const std::vector<std::string> kSelectionNames = {"GRANOS         ", "REFRESCOS      ", "BASICOS        "};
// The mask is 13 characters wide, the width of the substrings cut from the printed lines below.
constexpr std::string_view kMoney = "##,###,###.##";

// Whether the job prints `line` (as PrintedPages gives it).
bool Prints(const std::string& job, const std::string& line) {
  // The whole line must be equal, so a right figure in a wrong column counts as not printed. The
  // page is not fixed, because the caller does not know where the line falls.
  for (const PrintedPage& page : PrintedPages(job)) {
    if (std::find(page.lines.begin(), page.lines.end(), line) != page.lines.end()) return true;
  }
  return false;
}

// One cursor, r, goes down the rows of the file in the order they are written: items, totals,
// differences, groups, selections. Groups and selections without purchases leave it where it is,
// so a row too many or too few shows up in the next comparison or in the last one, where r must
// equal the number of rows.
TEST_F(SummaryReportTest, TotalsAgreeWithAPlainScanOfTheMovements) {
  // More purchases: the same item on one day twice, a second warehouse.
  f_.AddPurchase({.invoice_number = "C-1", .date = "240212", .supplier = f_.supplier_b,
                  .lines = {{"1010002", 3, 16.8}, {"1010002", 1.25, 21.3}, {"1020002", 48, 9.9}}});
  // Same day and same item as the purchase before it, but warehouse 2: its 7 x 16.90 = 118.30 must
  // stay out of the run for warehouse 1.
  f_.AddPurchase({.invoice_number = "C-2", .date = "240212", .supplier = f_.supplier_a,
                  .lines = {{"1010002", 7, 16.9}}, .warehouse = '2'});
  for (char warehouse : {'1', '2'}) {
    SCOPED_TRACE(warehouse);
    // Both turns write the same file name, so the file is read within its own turn. A new session
    // also starts the program afresh at the warehouse prompt, where one digit fills the field.
    HeadlessSession run(f_.inst, test::TodaySettings());
    // The warehouse, the defaults, the totals of selections 1 to 3, printed.
    run.Type(std::string(1, warehouse)).Press(kEnter, 5).Type("3\r").Press(kEnter).Type("1");
    ASSERT_TRUE(run.Start(kL23));
    ASSERT_EQ(run.PrintJobs().size(), 1u);
    const std::string job = run.PrintJobs()[0];
    const std::vector<std::string> printed = ItemLines(job);
    // The dates are the defaults that the run accepts with Enter.
    const std::map<std::string, PlainItem> plain = PlainScan(f_, "240101", "240315", warehouse);
    const std::vector<std::vector<std::string>> rows = Rows(Csv(run));
    // Four title rows, one row per item and the two rows of totals must be there before they are
    // indexed.
    ASSERT_GE(rows.size(), 4 + plain.size() + 2);
    ASSERT_EQ(printed.size(), plain.size());
    double paid = 0, at_last = 0, at_average = 0, at_lowest = 0, at_highest = 0;
    std::map<int, double> group_amounts;
    std::map<int, std::pair<double, double>> selections;  // quantity, amount
    // The first item comes after the four title rows.
    std::size_t r = 4;
    for (const auto& [code, item] : plain) {
      const std::vector<std::string>& row = rows[r];
      // Taken before r moves on, so that rows[r] and printed[r - 4] are the same item.
      const std::string& line = printed[r - 4];
      ++r;
      EXPECT_EQ(row[0], code);
      EXPECT_EQ(std::atof(row[2].c_str()), item.lines) << code;
      EXPECT_NEAR(std::atof(row[3].c_str()), item.quantity, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[5].c_str()), item.amount, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[6].c_str()), item.last, 1e-9) << code;
      // The average is the amount over the quantity and is not rounded to cents; the mask rounds
      // it when it is printed. A zero quantity gives 0 rather than a division by zero.
      const double average = item.quantity != 0 ? item.amount / item.quantity : 0;
      // An item bought only at cost 0 shows 0 as its lowest cost, as the file does for 1010004.
      const double lowest = item.lowest == 999999999 ? 0 : item.lowest;
      EXPECT_NEAR(std::atof(row[7].c_str()), average, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[8].c_str()), lowest, 1e-9) << code;
      EXPECT_NEAR(std::atof(row[9].c_str()), item.highest, 1e-9) << code;
      // The printed line: after its mode code, column c is at c - 2.
      EXPECT_EQ(line.substr(1, 7), code);
      EXPECT_EQ(line.substr(35, 9), FormatMask("######.##", item.quantity)) << code;
      // For an item with nothing paid the page leaves the money columns blank, though the file
      // holds zeros, so there is no mask to compare with.
      if (item.amount != 0) {
        EXPECT_EQ(line.substr(49, 13), FormatMask(kMoney, item.amount)) << code;
        EXPECT_EQ(line.substr(75, 13), FormatMask(kMoney, average)) << code;
      }
      // The totals at each cost add unrounded products. Rounding per item would miss cases such as
      // 35.5 x 17.25 = 612.375.
      paid += item.amount;
      at_last += item.quantity * item.last;
      at_average += item.quantity * average;
      at_lowest += item.quantity * lowest;
      at_highest += item.quantity * item.highest;
      // The group is read from the second and third digits: 1010002 and 2010002 both belong to
      // group 1, whatever their first digit.
      group_amounts[std::stoi(code.substr(1, 2))] += item.amount;
      const auto sel = kItemSelections.find(code);
      // An item in no selection has still counted in the totals and in its group. An item in two
      // selections counts in full in each.
      if (sel == kItemSelections.end()) continue;
      for (int n : sel->second) {
        selections[n].first += item.quantity;
        selections[n].second += item.amount;
      }
    }
    const std::vector<std::string>& totals = rows[r];
    EXPECT_NEAR(std::atof(totals[5].c_str()), paid, 1e-6);
    EXPECT_NEAR(std::atof(totals[6].c_str()), at_last, 1e-6);
    EXPECT_NEAR(std::atof(totals[7].c_str()), at_average, 1e-6);
    EXPECT_NEAR(std::atof(totals[8].c_str()), at_lowest, 1e-6);
    EXPECT_NEAR(std::atof(totals[9].c_str()), at_highest, 1e-6);
    // Cell 7 is not compared: under the average the report leaves a blank, since quantity times
    // average gives back the amount paid.
    const std::vector<std::string>& differences = rows[r + 1];
    EXPECT_NEAR(std::atof(differences[6].c_str()), paid - at_last, 1e-6);
    EXPECT_NEAR(std::atof(differences[8].c_str()), paid - at_lowest, 1e-6);
    EXPECT_NEAR(std::atof(differences[9].c_str()), paid - at_highest, 1e-6);
    EXPECT_TRUE(Prints(job, Line(1, {{51, FormatMask(kMoney, paid)}, {64, FormatMask(kMoney, at_last)},
                                     {77, FormatMask(kMoney, at_average)}, {90, FormatMask(kMoney, at_lowest)},
                                     {103, FormatMask(kMoney, at_highest)}})));
    EXPECT_TRUE(Prints(job, Line(0, {{63, FormatMask(kMoney, paid - at_last)},
                                     {89, FormatMask(kMoney, paid - at_lowest)},
                                     {102, FormatMask(kMoney, paid - at_highest)}})));
    // The groups 1 to 3 with purchases, then the selections with purchases.
    r += 3;
    // The file pads the names to the longest, SUMINISTROS, with 11 characters; the page shows them
    // trimmed.
    const std::vector<std::string> group_cells = {"ALIMENTOS  ", "BEBIDAS    ", "SUMINISTROS"};
    for (int g = 1; g <= 3; ++g) {
      // No row is written for a group without amount, so the cursor must not move. The lookup
      // itself gives 0 for a group that is not yet in the map.
      if (group_amounts[g] == 0) continue;
      ASSERT_LT(r, rows.size());
      const std::vector<std::string>& row = rows[r++];
      EXPECT_EQ(row[1], group_cells[static_cast<std::size_t>(g - 1)]);
      EXPECT_NEAR(std::atof(row[5].c_str()), group_amounts[g], 1e-6) << g;
      EXPECT_NEAR(std::atof(row[6].c_str()), group_amounts[g] * 100 / paid, 1e-9) << g;
      std::string name = group_cells[static_cast<std::size_t>(g - 1)];
      // Cuts the padding: in "ALIMENTOS  " the last letter is at 8, so everything from 9 on goes.
      name.erase(name.find_last_not_of(' ') + 1);
      // One mask formats both values, amount and share, with six blanks between them; as a single
      // cell it has to match to the last blank.
      EXPECT_TRUE(Prints(job, Line(0, {{10, name}, {63, FormatMask("##,###,###.##      ####.#%", group_amounts[g],
                                                                    group_amounts[g] * 100 / paid)}})))
          << g;
    }
    ++r;  // the empty row before the selections
    for (int n = 1; n <= 3; ++n) {
      const auto [quantity, amount] = selections[n];
      // Here the quantity decides whether there is a row, while for the groups above it was the
      // amount.
      if (quantity == 0) continue;
      ASSERT_LT(r, rows.size());
      const std::vector<std::string>& row = rows[r++];
      EXPECT_EQ(row[0], std::to_string(n));
      EXPECT_NEAR(std::atof(row[3].c_str()), quantity, 1e-9) << n;
      EXPECT_NEAR(std::atof(row[5].c_str()), amount, 1e-6) << n;
      const std::string& name = kSelectionNames[static_cast<std::size_t>(n - 1)];
      EXPECT_TRUE(Prints(job, Line(0, {{7, FormatMask("##", n)}, {10, name}, {36, FormatMask("######.##", quantity)},
                                       {63, FormatMask(kMoney, amount)},
                                       {82, FormatMask("####.#%", amount * 100 / paid)}})))
          << n;
    }
    // Nothing may follow the last selection with purchases.
    EXPECT_EQ(r, rows.size());
  }
}

// The added movement of the beans belongs to warehouse 2 and falls in the index just where the
// item changes. If the name were taken at the change of code and not from a movement that passes,
// the beans could show the wrong text; if the movement were counted, they would show 3 lines and
// 8.00 instead of 2 and 7.00.
TEST_F(SummaryReportTest, EachItemPrintsTheNameAndUnitOfItsOwnFirstMovement) {
  // Between the last movement of the rice and the first of the beans that
  // passes, the index holds a movement of the beans that is left out.
  f_.Add({.code = "1010003", .date = "240105", .document = 1, .quantity = 1, .unit_cost = 1, .warehouse = '2'});
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "", "");
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = ItemLines(s.PrintJobs()[0]);
  ASSERT_EQ(lines.size(), 6u);
  // 49 characters reach to the end of the unit; the amount starts right after, at column 51.
  EXPECT_EQ(lines[0].substr(0, 49), " 1010002 ARROZ BLANCO SUPER E    3     35.50 KG  ");
  EXPECT_EQ(lines[1].substr(0, 49), " 1010003 FRIJOL NEGRO \"BAYO\"     2      7.00 KG  ");
  EXPECT_EQ(lines[2].substr(0, 49), " 1010004 MUESTRA SIN COSTO       1      3.00 PZA ");
}

TEST(SummaryDocumentStatusTest, ADocumentWithAnyStatusButZeroIsLeftOut) {
  test::ReportFixture f;
  // The values past 127 catch a status read as a signed number and compared with "greater than
  // zero", and 0x80 has only its top bit set.
  for (std::uint8_t status : {0, 1, 2, 0x80, 255}) {
    // The quantity is 1 + status, so the total tells which documents were counted: 1 is the one
    // with status 0 alone, and adding the one with status 1 would give 3.
    f.AddPurchase({.invoice_number = "S" + std::to_string(status), .date = "240110", .supplier = f.supplier_a,
                   .lines = {{"1010002", 1.0 + status, 10}}, .status = status});
  }
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s, "", "1");
  ASSERT_TRUE(s.Start(kL23));
  const std::vector<std::vector<std::string>> rows = Rows(s.FileBytes(f.CsvName()));
  ASSERT_GE(rows.size(), 5u);
  EXPECT_EQ(rows[4][0], "1010002");
  EXPECT_EQ(rows[4][2], "1");  // one line: the registered document's
  EXPECT_EQ(rows[4][3], "1");
}

// The newest extreme sets the sign and the base. After 10 then 8 the cost fell: -2 / 10 = -20.0%,
// measured from the highest. After 8 then 10 it rose: 2 / 8 = 25.0%, measured from the lowest.
TEST(SummaryCostsTest, VariationFollowsTheLastNewExtremeAndThePercentageItsBounds) {
  test::ReportFixture f;
  // Each call makes a document of its own with one unit, so the amount equals the cost, and the
  // dates put the two costs of an item in order.
  auto buy = [&](const std::string& code, const std::string& date, double cost) {
    f.AddPurchase({.invoice_number = "X", .date = date, .supplier = f.supplier_a, .lines = {{code, 1, cost}}});
  };
  buy("1010002", "240110", 10);   // 10 then 8: the lowest came last
  buy("1010002", "240111", 8);
  buy("1010003", "240110", 8);    // 8 then 10: the highest came last
  buy("1010003", "240111", 10);
  buy("1010004", "240110", 1);    // 1 then 200: 19900%, held at 9999.9
  buy("1010004", "240111", 200);
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s, "", "");
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = ItemLines(s.PrintJobs()[0]);
  ASSERT_EQ(lines.size(), 3u);
  // Position 114 is column 116, where the variation begins; the percentage follows in the eight
  // places after it.
  EXPECT_EQ(lines[0].substr(114), "        -2.00  -20.0%");
  EXPECT_EQ(lines[1].substr(114), "         2.00   25.0%");
  EXPECT_EQ(lines[2].substr(114), "       199.00 9999.9%");
  const std::vector<std::vector<std::string>> rows = Rows(s.FileBytes(f.CsvName()));
  EXPECT_EQ(rows[4][10], "-2");
  EXPECT_EQ(rows[4][11], "-20");
  // The limit of 9999.9 applies to the value itself, so the file shows it too, not just the page.
  EXPECT_EQ(rows[6][11], "9999.9");
}

// The shares are percentages of the amount paid, which is 0 here, so there is nothing to divide
// by. The block of groups and that of selections are left out whole, with their empty lines, even
// though selections 1 to 3 were asked for.
TEST(SummaryTotalsTest, NothingPaidPrintsTheTotalsButNeitherGroupsNorSelections) {
  test::ReportFixture f;
  f.AddPurchase({.invoice_number = "G", .date = "240110", .supplier = f.supplier_a, .lines = {{"1010002", 4, 0}}});
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s, "3", "");
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
  // Nine heading lines, one item and two lines of totals: the item is therefore at index 9.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(Cp437ToUtf8(lines[9]).substr(0, 44), " 1010002 ARROZ BLANCO SUPER E    1      4.00");
  // The totals print 0.00 where an item line without amount leaves the same columns blank.
  EXPECT_EQ(Cp437ToUtf8(lines[10]), Cp437ToUtf8(Line(1, {{51, "         0.00"}, {64, "         0.00"},
                                                           {77, "         0.00"}, {90, "         0.00"},
                                                           {103, "         0.00"}})));
  EXPECT_EQ(Cp437ToUtf8(lines[11]),
            Cp437ToUtf8(Line(0, {{63, "         0.00"}, {89, "         0.00"}, {102, "         0.00"}})));
  // Then the fill: 57 - (1 + 2) empty lines.
  EXPECT_EQ(lines.size(), 9u + 3u + 54u);
  const std::vector<std::vector<std::string>> rows = Rows(s.FileBytes(f.CsvName()));
  // Title rows, item, totals and differences, with no empty row after them.
  EXPECT_EQ(rows.size(), 4u + 1u + 2u);
}

TEST(SummarySelectionTotalsTest, ABlockThatDoesNotFitStartsOnANewPageWithItsHeading) {
  test::ReportFixture f;
  // 34 more items of selection 1, one line each.
  std::vector<DocumentLine> lines;
  // Numbers from 5 on keep clear of the fixture's own codes, which end in 0002 to 0004. The zeros
  // are chosen to keep seven digits: 1010005, then 1010010.
  for (int n = 5; n <= 20; ++n) {
    for (const char* group : {"101", "102", "103"}) {
      if (std::string(group) == "101" && n < 5) continue;
      const std::string code = group + std::string(n < 10 ? "000" : "00") + std::to_string(n);
      f.company.PutItem({.code = code, .name = "ARTICULO " + code, .purchase_unit = "PZA", .selections = {1}});
      lines.push_back({code, 1, 2});
    }
  }
  // Of the 48 codes made, the first 34 are bought: eleven full rounds of the three groups and one
  // more of group 1. All three groups thus have a line on page 1.
  lines.resize(34);
  // Two documents of 17 lines each; the min keeps the last slice inside the vector should the
  // count not be a multiple of 17.
  for (std::size_t i = 0; i < lines.size(); i += 17) {
    std::vector<DocumentLine> part(lines.begin() + static_cast<long>(i),
                                   lines.begin() + static_cast<long>(std::min(i + 17, lines.size())));
    f.AddPurchase({.invoice_number = "L", .date = "240110", .supplier = f.supplier_a, .lines = part});
  }
  HeadlessSession s(f.inst, test::TodaySettings());
  // All 18 selections are asked for, though one has purchases. The room needed is reckoned from
  // the number asked for, not from the lines that will print, and that is what pushes the block to
  // page 2.
  DefaultReport(s, "18", "");
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 2u);
  // Page 1: 34 items, 2 totals lines, the empty line, the three group lines
  // and the empty line before the block: 41 counted, and 41 + 18 > 51.
  EXPECT_EQ(pages[0].lines.size(), 9u + 34u + 2u + 1u + 3u + 1u);
  // Page 2: the form feed's line, the heading, the one selection with
  // purchases, and the fill to 56.
  ASSERT_GE(pages[1].lines.size(), 11u);
  // The form feed leaves an empty line of its own, so everything on page 2 is one index further
  // down: the heading is at 1 to 9 and the first selection at 10.
  EXPECT_EQ(pages[1].lines[0], "");
  EXPECT_NE(pages[1].lines[3].find("HOJA:   2"), std::string::npos);
  // 34 lines of 1 unit at 2.00 make 68.00, all of it in selection 1, hence 100.0%.
  EXPECT_EQ(Cp437ToUtf8(pages[1].lines[10]),
            Cp437ToUtf8(Line(0, {{7, " 1"}, {10, "GRANOS         "}, {36, "    34.00"}, {63, "        68.00"},
                                 {82, " 100.0%"}})));
  EXPECT_EQ(pages[1].lines.size(), 1u + 9u + 1u + (56u - 2u));
}

// Cancelling stops the reading, not the report: what was gathered up to then is printed with its
// totals and written to the file. Each look for the pause key takes one key of the script, so the
// three x's let the walk go on before P stops it.
TEST_F(SummaryReportTest, ACancelledRunStillPrintsWhatItReadAndItsTotals) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "", "");
  s.Type("xxx");  // the pause key is looked for once per index record
  s.Type("PC");   // a pause at the fourth, then cancel
  ASSERT_TRUE(s.Start(kL23));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
  ASSERT_GE(lines.size(), 12u);
  // One purchase of the rice had been read: 10.00 at 18.50 = 185.00. The whole run would show 3
  // lines and 634.50.
  EXPECT_EQ(Cp437ToUtf8(lines[9]).substr(0, 62),
            " 1010002 ARROZ BLANCO SUPER E    1     10.00 KG         185.00");
  EXPECT_EQ(Cp437ToUtf8(lines[10]).substr(0, 62), Cp437ToUtf8(Line(1, {{51, "       185.00"}})));
  const std::string csv = s.FileBytes(f_.CsvName());
  // Amount, last cost and average of the item's row; with a single purchase the two costs agree.
  EXPECT_NE(csv.find("185,18.5,18.5"), std::string::npos);
}

TEST_F(SummaryReportTest, TwoReportsOfOneRunReplaceTheFileAndPrintTwoJobs) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "", "");
  // One filler key for each index record. Without them the walk would swallow the answers meant
  // for the second report while it looks for the pause key.
  s.Press('x', static_cast<int>(f_.IndexedCount()));  // what the first walk looks at for the pause key
  // The six digits of the date fill the field, so the four Enters that follow answer the "to"
  // date, the selection, the totals and the spreadsheet choice.
  s.Press(kEnter, 3).Type("240301").Press(kEnter, 4).Type("1");  // March only
  s.Press('x', static_cast<int>(f_.IndexedCount()));
  s.Press(kEsc);  // the warehouse prompt again: the program ends
  ASSERT_TRUE(s.Start(kL23));
  // The program ended by itself on ESC and did not just run out of keys, so the count of filler
  // keys was right for both walks.
  EXPECT_FALSE(s.script_ended());
  ASSERT_EQ(s.PrintJobs().size(), 2u);
  EXPECT_EQ(ItemLines(s.PrintJobs()[0]).size(), 6u);
  EXPECT_EQ(ItemLines(s.PrintJobs()[1]).size(), 3u);  // rice, beans and detergent in March
  // The file is replaced and not added to: after both reports it carries the dates of the second.
  const std::string csv = s.FileBytes(f_.CsvName());
  EXPECT_NE(csv.find("\"Del 01-Mar-24 al 15-Mar-24\""), std::string::npos);
}

// The second and third digits of 1040002 make it group 4, while group lines exist for 1 to 3. Its
// 100.00 still counts in the amount paid, so the one share shown is 300 / 400 = 75% and the shares
// do not add up to 100.
TEST(SummaryGroupsTest, AnItemOfAnotherGroupCountsInThePaidTotalAndInNoGroupLine) {
  testkit::TempInstallation inst;
  InstallOptions options = testkit::SmallCompanyOptions();
  options.dims.groups = {0, 5, 2, 2};
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), options);
  company.SetWarehouseName(1, "ALMACEN CENTRAL");
  const int supplier = company.AddSupplier("ABARROTES DEL CENTRO SA");
  company.PutItem({.code = "1010002", .name = "ARROZ", .purchase_unit = "KG"});
  company.PutItem({.code = "1040002", .name = "VELA AROMATICA", .purchase_unit = "PZA"});
  // The document and its two movements are entered separately here, so the movements must carry
  // the number that AddDocument returns, as well as the same date, quantities and costs.
  const int document = company.AddDocument(
      {.invoice_number = "G-4", .date = "240110", .supplier = supplier, .lines = {{"1010002", 3, 100}, {"1040002", 2, 50}}});
  testkit::AddMovement(company, {.code = "1010002", .date = "240110", .document = document, .quantity = 3,
                                 .unit_cost = 100});
  testkit::AddMovement(company, {.code = "1040002", .date = "240110", .document = document, .quantity = 2,
                                 .unit_cost = 50});
  HeadlessSession s(inst, test::TodaySettings());
  DefaultReport(s, "", "");
  ASSERT_TRUE(s.Start(kL23));
  const std::vector<std::vector<std::string>> rows =
      Rows(s.FileBytes("CIR" + DataFileName(company.data_file_names()[0]).CompanyChars() + ".CSV"));
  // Two items, the totals and differences, the empty row, one group row.
  ASSERT_EQ(rows.size(), 4u + 2u + 2u + 1u + 1u);
  // Rows 4 and 5 are the items, 6 the totals, 7 the differences, 8 the empty one and 9 the only
  // group.
  EXPECT_EQ(rows[5][0], "1040002");
  EXPECT_EQ(rows[6][5], "400");  // the 300.00 of the rice and the 100.00 of the candles
  EXPECT_EQ(rows[9][1], "ALIMENTOS  ");
  EXPECT_EQ(rows[9][5], "300");
  EXPECT_EQ(rows[9][6], "75");
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
  // Counts the lines that contain the text anywhere, so a figure that turned up on a second line
  // would be noticed.
  auto count = [&lines](const std::string& text) {
    return std::count_if(lines.begin(), lines.end(),
                         [&text](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(count("ALIMENTOS"), 1);
  EXPECT_EQ(count("       300.00        75.0%"), 1);
  EXPECT_EQ(count("25.0%"), 0);  // the candles' group has no line
  EXPECT_EQ(count("       400.00"), 1);
}

TEST_F(SummaryReportTest, AMovementWhoseWarehouseIsNotADigitIsLeftOut) {
  // The zero byte and 0xFF are included because a char may be signed, where 0xFF is negative. Each
  // movement has a quantity of 100, so a single one let through would alter the rice's row and the
  // totals.
  for (char warehouse : {'A', ' ', '\0', static_cast<char>(0xFF)}) {
    f_.Add({.code = "1010002", .date = "240115", .document = 1, .quantity = 100, .unit_cost = 1,
            .warehouse = warehouse, .other_warehouse = 'B'});
  }
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "3", "1");
  ASSERT_TRUE(s.Start(kL23));
  // Equality with the whole model file shows that none of them left a trace, not even in the count
  // of lines.
  EXPECT_EQ(Csv(s), kModelCsv);
}

TEST(SummaryEmptyKardexTest, AnEmptyKardexPrintsNothingAndWritesTheTitleRows) {
  test::ReportFixture f;
  HeadlessSession s(f.inst, test::TodaySettings());
  DefaultReport(s, "3", "");
  // No filler keys are needed before ESC: with no index records the walk never looks for the pause
  // key, and the next key goes to the warehouse prompt.
  s.Press(kEsc);
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_FALSE(s.script_ended());
  EXPECT_TRUE(s.PrintJobs().empty());
  const std::vector<std::vector<std::string>> rows = Rows(s.FileBytes(f.CsvName()));
  // The last of the four title rows holds the column names.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3][0], "INSUMO");
}

}  // namespace
}  // namespace compras
