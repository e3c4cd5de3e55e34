// L24COM on the small company over two years: the printed page compared
// whole and the spreadsheet file byte for byte, printed and written alone;
// the months and the amount paid against a plain computation over the
// movements; a month that is not 01-12; a full last page.
#include "reports/annual_purchases_by_item.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/money.h"
#include "common/print_lines.h"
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
constexpr std::string_view kL24 = "\\ZORCOM2\\L24COM";

// The page down to the bottom of the column title box, as UTF-8; dates is the whole span as it is
// printed, such as "01-Ene-23 al 15-Mar-24".
std::vector<std::string> Heading(const std::string& dates) {
  std::vector<std::string> lines = test::HeadingTop({}, 1);
  for (const std::string& line : Utf8({
           Line(0, {{2, "SISTEMA DE COMPRAS"}, {kModeCode, ""}, {38, "ALMACEN: 1 ALMACEN GENERAL     "},
                    {78, "S: 0"}, {95, "del: " + dates}}),
           Line(1, {{2, "╒═══════╤═══════════════════════════════════╤════╤════╤═════╤═════╤═════╤═════╤═════╤═════╤"
                        "═════╤═════╤═════╤═════╤═════╤═════╤═══════╕"}}),
           Line(0, {{1, "│ INSUMO│         NOMBRE DEL INSUMO         │DOCS│UNID│ ENE │ FEB │ MAR │ ABR │ MAY │ JUN │"
                        " JUL │ AGO │ SEP │ OCT │ NOV │ DIC │ TOTAL │"}}),
           Line(0, {{1, "└───────┴───────────────────────────────────┴────┴────┴─────┴─────┴─────┴─────┴─────┴─────┴"
                        "─────┴─────┴─────┴─────┴─────┴─────┴───────┘"}}),
       })) {
    lines.push_back(line);
  }
  return lines;
}

// The keys of a report from `date_from` to today, with the spreadsheet
// choice (empty: Enter).
void Report(HeadlessSession& s, const std::string& date_from, const std::string& choice) {
  s.Press(kEnter, 3);  // warehouse, item from, item to
  // A full date of six digits goes in with no Enter after it, while an empty one is a single Enter
  // that leaves the field as the screen offers it. One key too many here would answer the next
  // prompt.
  s.Type(date_from.empty() ? "\r" : date_from);
  s.Press(kEnter, 3);  // date to, selection, selection totals
  s.Type(choice.empty() ? "\r" : choice);
  s.Type("1");  // the print question
}

class AnnualReportTest : public ::testing::Test {
 protected:
  // Adds to the model purchases the cases the tests need: a second year whose March shares a
  // column, a month 13, and an item bought only at quantity 0, which is put in the company before
  // it is bought.
  AnnualReportTest() {
    f_.company.PutItem({.code = "1020003", .name = "AGUA MINERAL", .purchase_unit = "LT"});
    f_.AddModelPurchases();
    // A year before, and a movement whose date has no month.
    f_.AddPurchase({.invoice_number = "P-1", .date = "230305", .supplier = f_.supplier_a,
                    .lines = {{"1010002", 4, 18}, {"1010003", 1, 29}}});
    f_.AddPurchase({.invoice_number = "P-2", .date = "231305", .supplier = f_.supplier_a,
                    .lines = {{"1010002", 2, 10}}});
    // Bought at quantity 0.
    f_.AddPurchase({.invoice_number = "P-3", .date = "240205", .supplier = f_.supplier_b,
                    .lines = {{"1020003", 0, 5}}});
  }
  std::string Csv(HeadlessSession& s) { return s.FileBytes(f_.CsvName("CIA")); }
  test::ReportFixture f_;
};

std::vector<std::string> TwoYearsBody() {
  return {
      // March of both years in one column (4 + 5.50); the month "13" in
      // the lines and the amount only.
      Line(1, {{3, "1010002"}, {11, "ARROZ BLANCO SUPER EXTRA GRANO LARG"}, {47, "   6"}, {52, "KG  "},
               {56, "    10"}, {62, "    20"}, {68, "    10"}, {122, "   100"}, {128, "    140"}}),
      Line(1, {{3, "1010003"}, {11, "FRIJOL NEGRO \"BAYO\"                "}, {47, "   3"}, {52, "KG  "},
               {56, "     5"}, {68, "     3"}, {128, "      8"}}),
      Line(1, {{3, "1010004"}, {11, "MUESTRA SIN COSTO                  "}, {47, "   1"}, {52, "PZA "},
               {62, "     3"}, {128, "      3"}}),
      Line(1, {{3, "1020002"}, {11, "REFRESCO DE COLA 600 ML            "}, {47, "   1"}, {52, "PZA "},
               {56, "    24"}, {128, "     24"}}),
      // No quantity: the line goes to column 118 and ends.
      Line(1, {{3, "1020003"}, {11, "AGUA MINERAL                       "}, {47, "   1"}, {52, "LT  "}, {118, ""}}),
      Line(1, {{3, "1030002"}, {11, "SERVILLETA DE PAPEL                "}, {47, "   1"}, {52, "PAQ "},
               {62, "    12"}, {128, "     12"}}),
      Line(1, {{3, "2010002"}, {11, "DETERGENTE EN POLVO                "}, {47, "   1"}, {52, "KG  "},
               {68, "     8"}, {128, "      8"}}),
  };
}

// The figures that the page rounds stand here in full, and so do the names: 45 characters against
// the 35 that are printed. A quote inside a name is doubled. The item rows have 17 fields and the
// closing one 15.
constexpr char kTwoYearsCsv[] =
    "\"COMPRAS POR INSUMO\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"Del 01-Ene-23 al 15-Mar-24\",1,\"\",\"SEL\",0,\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"INSUMO\",\"NOMBRE DEL INSUMO\",\"DOCS\",\"UNID\",\"ENE\",\"FEB\",\"MAR\",\"ABR\",\"MAY\",\"JUN\",\"JUL\","
    "\"AGO\",\"SEP\",\"OCT\",\"NOV\",\"DIC\",\"TOTAL\"\r\n"
    "\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",6,\"KG  \",10,20,9.5,0,0,0,0,0,0,0,0,100,139.5\r\n"
    "\"1010003\",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",3,\"KG  \",5,0,3,0,0,0,0,0,0,0,0,0,8\r\n"
    "\"1010004\",\"MUESTRA SIN COSTO                            \",1,\"PZA \",0,3,0,0,0,0,0,0,0,0,0,0,3\r\n"
    "\"1020002\",\"REFRESCO DE COLA 600 ML                      \",1,\"PZA \",24,0,0,0,0,0,0,0,0,0,0,0,24\r\n"
    "\"1020003\",\"AGUA MINERAL                                 \",1,\"LT  \",0,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
    "\"1030002\",\"SERVILLETA DE PAPEL                          \",1,\"PAQ \",0,12,0,0,0,0,0,0,0,0,0,0,12\r\n"
    "\"2010002\",\"DETERGENTE EN POLVO                          \",1,\"KG  \",0,0,8,0,0,0,0,0,0,0,0,0,8\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",1893.94\r\n";

TEST_F(AnnualReportTest, PrintsThePageAndWritesTheFileOverTwoYears) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  Report(s, "230101", "");
  ASSERT_TRUE(s.Start(kL24));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = Heading("01-Ene-23 al 15-Mar-24");
  for (const std::string& line : Utf8(TwoYearsBody())) expected.push_back(line);
  // The amount paid under the quantity columns, on the first line of the
  // fill: 57 - 7 lines in all.
  expected.push_back(Cp437ToUtf8(Line(1, {{122, "     1,893.94"}})));
  // After the 7 items 50 lines remain; the amount took one, so 49 blank ones follow.
  expected.resize(expected.size() + 49, "");
  EXPECT_EQ(Utf8(pages[0].lines), expected);
  EXPECT_EQ(Csv(s), kTwoYearsCsv);
}

TEST_F(AnnualReportTest, OnlyTheFileSendsNothingToThePrinterAndWritesTheSameFile) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  Report(s, "230101", "1");
  ASSERT_TRUE(s.Start(kL24));
  EXPECT_TRUE(s.PrintJobs().empty());
  // The same constant as in the printed run, so both ways of writing the file have to agree to the
  // byte.
  EXPECT_EQ(Csv(s), kTwoYearsCsv);
}

TEST_F(AnnualReportTest, MonthsAndAmountPaidAgreeWithAPlainComputation) {
  // Two lines of one item on the same document count as two, since the plain figures below add 1
  // for each movement.
  f_.AddPurchase({.invoice_number = "Q-1", .date = "240212", .supplier = f_.supplier_b,
                  .lines = {{"1010002", 3, 16.8}, {"1010002", 1.25, 21.3}, {"1020002", 48, 9.9}}});
  f_.AddPurchase({.invoice_number = "Q-2", .date = "230712", .supplier = f_.supplier_a,
                  .lines = {{"1010002", 7, 16.9}, {"1030002", 2.5, 3}}});
  struct Plain {
    std::array<double, 12> months{};
    double lines = 0;
  };
  // The map keeps the codes in ascending order, which is the order of the file's item rows, so the
  // two can be read side by side.
  std::map<std::string, Plain> plain;
  double paid = 0;
  for (const testkit::MovementFields& m : f_.PassingInIndexOrder("220101", "240315", '1')) {
    // RoundToCents gives whole cents, hence the divisions by 100. Quantity and cost are rounded
    // before they are multiplied, and the product again after: 3 at 16.8 gives 5040, or 50.40. The
    // amount is added for month 13 too, as this comes before the test of the month.
    const double q = RoundToCents(m.quantity) / 100;
    paid += RoundToCents(q * (RoundToCents(m.unit_cost) / 100)) / 100;
    Plain& item = plain[m.code];
    item.lines += 1;
    // std::stoi throws when the two characters do not begin with a number, so a purchase added to
    // the fixture needs digits there.
    const int month = std::stoi(m.date.substr(2, 2));
    if (month >= 1 && month <= 12) item.months[static_cast<std::size_t>(month - 1)] += q;
  }
  HeadlessSession s(f_.inst, test::TodaySettings());
  Report(s, "220101", "");
  ASSERT_TRUE(s.Start(kL24));
  const std::vector<std::vector<std::string>> rows = Rows(Csv(s));
  // Three title rows and the column titles, then the items, then the closing row.
  ASSERT_EQ(rows.size(), 4 + plain.size() + 1);
  std::size_t r = 4;
  for (const auto& [code, item] : plain) {
    const std::vector<std::string>& row = rows[r++];
    ASSERT_EQ(row.size(), 17u);
    EXPECT_EQ(row[0], code);
    EXPECT_EQ(std::atof(row[2].c_str()), item.lines) << code;
    double total = 0;
    for (std::size_t m = 0; m < 12; ++m) {
      // Months start at field 4, after code, name, lines and unit; the small margin is for figures
      // read back from decimal text.
      EXPECT_NEAR(std::atof(row[4 + m].c_str()), item.months[m], 1e-9) << code << " " << m + 1;
      total += item.months[m];
    }
    EXPECT_NEAR(std::atof(row[16].c_str()), total, 1e-9) << code;
  }
  ASSERT_EQ(rows[r].size(), 15u);
  EXPECT_NEAR(std::atof(rows[r][14].c_str()), paid, 1e-6);
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), Line(1, {{122, FormatMask("##,###,###.##", paid)}})),
            lines.end());
}

TEST(AnnualPagesTest, TheAmountPaidTakesTheFirstFillLineOfTheLastPage) {
  // 57 items: 51 on the first page, 6 and 56 - 6 fill lines on the second;
  // 102: 51 on each, 5 fill lines.
  for (int items : {57, 102}) {
    SCOPED_TRACE(items);
    InstallOptions options = testkit::SmallCompanyOptions();
    options.dims.items = {0, 60, 10, 10};
    test::ReportFixture f(options);
    std::vector<DocumentLine> lines;
    for (int n = 0; n < items; ++n) {
      // Items 2 to 59 of groups 2 and 3.
      const int group = 2 + n / 58;
      const int number = 2 + n % 58;
      // The number takes four digits, so the codes have seven characters, from 1020002 to 1030045.
      const std::string code = "10" + std::to_string(group) + (number < 10 ? "000" : "00") + std::to_string(number);
      f.company.PutItem({.code = code, .name = "ARTICULO " + code, .purchase_unit = "PZA"});
      lines.push_back({code, 1, 2});
    }
    // At most 20 lines go to a purchase: 57 items make three purchases (20, 20 and 17) and 102
    // make six, the last with 2 lines.
    for (std::size_t i = 0; i < lines.size(); i += 20) {
      std::vector<DocumentLine> part(lines.begin() + static_cast<long>(i),
                                     lines.begin() + static_cast<long>(std::min(i + 20, lines.size())));
      f.AddPurchase({.invoice_number = "L", .date = "240110", .supplier = f.supplier_a, .lines = part});
    }
    HeadlessSession s(f.inst, test::TodaySettings());
    // The date from stays as the screen offers it, so 10 January 2024 has to fall within that
    // span.
    Report(s, "", "");
    ASSERT_TRUE(s.Start(kL24));
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::string>& last = pages[1].lines;
    // Both cases come to 66 lines: with 57 items, 6 on this page and 50 of fill; with 102 items,
    // 51 and 5.
    const std::size_t on_page = static_cast<std::size_t>(items - 51);
    // The form feed's line, the heading, the items, then the fill whose
    // first line holds the total.
    ASSERT_EQ(last.size(), 1u + 9u + on_page + (56u - on_page));
    // The form feed and the heading take indexes 0 to 9 and the items start at 10, so this is the
    // line after the last item. One unit of each item at 2 makes 114.00 for 57 items and 204.00
    // for 102.
    EXPECT_EQ(last[10 + on_page], Line(1, {{122, FormatMask("##,###,###.##", 2.0 * items)}}));
    EXPECT_EQ(last.back(), "");
  }
}

// "00" and "13" are digits and come to 0 by the range; two blanks and "x1" fail the digit test and
// go through the numeric value instead.
TEST(MovementMonthTest, TakesCharactersThreeAndFourAndOnlyMonthsOneToTwelve) {
  const struct {
    std::string_view date;
    int month;
  } cases[] = {{"240105", 1}, {"241231", 12}, {"240005", 0}, {"241305", 0}, {"24  05", 0}, {"24x105", 0}};
  for (const auto& c : cases) EXPECT_EQ(MovementMonth(c.date), c.month) << c.date;
}

}  // namespace
}  // namespace compras
