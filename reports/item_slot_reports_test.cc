// L25COM and L11COM on the small company: the printed pages compared whole,
// line by line; the suggested purchase's figures, one item per case in one
// table, against the months the test writes; the last cost change's rules
// (costs equal to the cent, costs of 0, the bounded percentage); the date
// refused; nothing listed; a cancel.
#include "reports/item_slot_reports.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/item_code.h"
#include "common/masks.h"
#include "common/print_lines.h"
#include "common/records/item_accumulators.h"
#include "platform/cp437.h"
#include "reports/item_slot_scan.h"
#include "reports/report_fixture_test.h"
#include "reports/report_output_test.h"

namespace compras {
namespace {

using test::Line;
using test::Utf8;
using testkit::HeadlessSession;
constexpr std::string_view kL25 = "\\ZORCOM2\\L25COM";
constexpr std::string_view kL11 = "\\ZORCOM2\\L11COM";

InstallOptions WorkingMonth(const std::string& date) {
  InstallOptions options = testkit::SmallCompanyOptions();
  options.work_date = date;
  return options;
}

// Exits of warehouse 1 in months 1 to 12, the opening and the entries of
// warehouse 1 in the working month, and the last cost.
struct Stock {
  std::array<double, 12> exits{};
  double opening = 0;
  double entries = 0;
  std::array<double, 12> month_entries{};
  double last_cost = 0;
};

void PutStock(testkit::TestCompany& company, const std::string& code, int month, const Stock& s) {
  company.UpdateAccumulators(code, [&](ItemAccumulators& a) {
    for (int p = 1; p <= 12; ++p) {
      a.Exits(1, p).set(s.exits[static_cast<std::size_t>(p - 1)]);
      a.Entries(1, p).set(s.month_entries[static_cast<std::size_t>(p - 1)]);
    }
    a.Opening(1, month).set(s.opening);
    a.Entries(1, month).set(s.entries);
    a.last_unit_cost.set(s.last_cost);
    // Another warehouse, which the report does not read.
    a.Exits(2, month).set(1000);
  });
}

// The suggested-purchase line of an item as printed (no mode code).
std::string SuggestedLine(const std::string& code, const std::string& name, int month,
                          const std::array<double, 12>& exits, double consumption, double average, double stock) {
  std::string line = Line(0, {{1, code}, {9, (name + std::string(15, ' ')).substr(0, 15)}});
  for (int p = 1; p <= month; ++p) {
    const double x = exits[static_cast<std::size_t>(p - 1)];
    if (x == 0) continue;
    line.resize(static_cast<std::size_t>(24 + 7 * (p - 1) - 1), ' ');
    line += FormatMask("#######", x);
  }
  line.resize(107, ' ');
  line += FormatMask("########", consumption) + FormatMask("#######", average) + FormatMask("#######", stock) +
          FormatMask("#######", average - stock);
  return line;
}

struct SuggestedCase {
  std::string name;
  std::string work_date;
  Stock stock;
  bool listed;
  double consumption, average, stock_figure;  // when listed
};

TEST(SuggestedPurchaseTest, EachItemIsListedOrLeftOutAsItsMonthsSay) {
  const std::vector<SuggestedCase> cases = {
      // Consumption 10, 0, 20, stock 5: three months, average floor(10.5).
      {"three months", "240315", {.exits = {10, 0, 20}, .opening = 25, .last_cost = 2.5}, true, 30, 10, 5},
      // Consumption began in month 3: two months, floor(6.5 + 0.5).
      {"late consumption", "240415", {.exits = {0, 0, 6, 7}, .opening = 9, .last_cost = 1}, true, 13, 7, 2},
      {"stock not kept", "240315", {.exits = {4, 4, 4}, .opening = -999, .entries = 100, .last_cost = 1}, true, 12, 4,
       0},
      {"stock equal to the average", "240315", {.exits = {4, 4, 4}, .opening = 8}, false, 0, 0, 0},
      {"stock above the average", "240315", {.exits = {4, 4, 4}, .opening = 10}, false, 0, 0, 0},
      // Working month 1: no exits, a negative stock: its purchase is minus it.
      {"month 1 without exits", "240115", {.opening = -3, .last_cost = 1}, true, 0, 0, -3},
      {"month 1 with exits", "240115", {.exits = {5}, .opening = 3, .last_cost = 1}, true, 5, 5, -2},
      // Consumed only in the working month with stock 0: its average is its
      // consumption.
      {"average equal to consumption", "240315", {.exits = {0, 0, 9}, .opening = 9}, false, 0, 0, 0},
      {"no exits in the month nor the one before", "240315", {.exits = {30, 0, 0}}, false, 0, 0, 0},
      {"nothing bought, used or held", "240315", {}, false, 0, 0, 0},
      {"bought but not used", "240315", {.opening = -2, .month_entries = {5}, .last_cost = 1}, false, 0, 0, 0},
  };
  for (const SuggestedCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ReportFixture f(WorkingMonth(c.work_date));
    const int month = std::stoi(c.work_date.substr(2, 2));
    PutStock(f.company, "1010002", month, c.stock);
    HeadlessSession s(f.inst, test::TodaySettings(c.work_date));
    s.Press(kEnter, 4).Type("1");
    ASSERT_TRUE(s.Start(kL25));
    if (!c.listed) {
      EXPECT_TRUE(s.PrintJobs().empty());
      continue;
    }
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    const std::vector<std::string> lines = PrintedLines(s.PrintJobs()[0]);
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[9], SuggestedLine("1010002", "ARROZ BLANCO SUPER EXTRA GRANO LARGO", month, c.stock.exits,
                                      c.consumption, c.average, c.stock_figure));
    EXPECT_EQ(lines[10], Line(1, {{2, "TOTAL:    1 INSUMOS"},
                                  {117, FormatMask("COSTO: ###,###,###.##",
                                                   c.stock.last_cost * (c.average - c.stock_figure))}}));
  }
}

// The fixture's items with stock in working month 3, under their groups'
// titles; 1020002 is left out (its stock covers its average).
class ItemSlotReportTest : public ::testing::Test {
 protected:
  ItemSlotReportTest() {
    f_.AddTitleItems();
    PutStock(f_.company, "1010002", 3, {.exits = {10, 0, 20}, .opening = 25, .last_cost = 2.5});
    PutStock(f_.company, "1010003", 3, {.exits = {4, 4, 4}, .opening = -999, .last_cost = 10});
    PutStock(f_.company, "1020002", 3, {.exits = {4, 4, 4}, .opening = 10, .last_cost = 1});
    PutStock(f_.company, "1030002", 3, {.exits = {0, 2, 3}, .opening = 3, .last_cost = 4});
    PutStock(f_.company, "2010002", 3, {.exits = {1, 1, 1}, .opening = -1, .last_cost = 100});
  }
  test::ReportFixture f_;
};

const std::string kRice = "ARROZ BLANCO SUPER EXTRA GRANO LARGO";

TEST_F(ItemSlotReportTest, TheSuggestedPurchasePrintsItsGroupsTypesAndCost) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  s.Press(kEnter, 4).Type("1");
  ASSERT_TRUE(s.Start(kL25));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = test::HeadingTop(
      {.rule = 80, .page_column = 72, .title = "COMPRA SUGERIDA", .title_column = 14, .centre_width = 76}, 1);
  std::vector<std::string> rest = {
      Line(0, {{2, "SISTEMA DE COMPRAS"}, {25, "ALM: 1 ALMACEN GENERAL     "}, {52, "SEL: Todos  "}, {72, "MENSUAL"},
               {test::kModeCode, ""}, {80, " "}}),
      // The box without a mode code of its own.
      Line(0, {{1, "╒══════╤═══════════════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤═══════╤══════╤══════╤══════╕"}}),
      Line(0, {{1, "│NUMERO│  DESCRIPCION  │  ENE │  FEB │  MAR │  ABR │  MAY │  JUN │  JUL │  AGO │  SEP │  OCT │  NOV │  DIC │ ANUAL │ PROM │ EXIST│COMPRA│"}}),
      Line(0, {{1, "└──────┴───────────────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴───────┴──────┴──────┴──────┘"}}),
      "",
      // Group headings in mode 8 at column 6, mode 4 and " " after them.
      Line(1, {{6, "ABARROTES" + std::string(36, ' ')}, {test::kModeCode, ""}, {52, " "}}),
      SuggestedLine("1010002", kRice, 3, {10, 0, 20}, 30, 10, 5),
      // Stock not kept: 0.
      SuggestedLine("1010003", "FRIJOL NEGRO \"BAYO\"", 3, {4, 4, 4}, 12, 4, 0),
      // The drinks' stock covers their average: no line, and their
      // group's heading gives way to the next group's.
      "",
      Line(1, {{6, "LIMPIEZA" + std::string(37, ' ')}, {test::kModeCode, ""}, {52, " "}}),
      SuggestedLine("1030002", "SERVILLETA DE PAPEL", 3, {0, 2, 3}, 5, 3, 0),
      // Item type 2 begins: the count of type 1.
      "",
      "TOTAL:    3 INSUMOS",
      "",
      Line(1, {{6, "QUIMICOS" + std::string(37, ' ')}, {test::kModeCode, ""}, {52, " "}}),
      SuggestedLine("2010002", "DETERGENTE EN POLVO", 3, {1, 1, 1}, 3, 1, -2),
      // The last type's count; the cost of every suggested purchase.
      Line(1, {{2, "TOTAL:    1 INSUMOS"}, {117, "COSTO:         364.50"}}),
  };
  for (const std::string& line : Utf8(rest)) expected.push_back(line);
  // 13 counted lines; the fill of a 50-line page reaches line 56.
  expected.resize(expected.size() + 56 - 13, "");
  const std::vector<std::string> printed = Utf8(pages[0].lines);
  ASSERT_EQ(printed.size(), expected.size());
  for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
}

TEST_F(ItemSlotReportTest, WithASelectionAGroupWhoseTitleIsNotInItPrintsNoHeading) {
  f_.company.UpdateAccumulators("1010001", [](ItemAccumulators& a) {
    for (auto& flag : a.selection_flags) flag.set('0');
  });
  HeadlessSession s(f_.inst, test::TodaySettings());
  s.Press(kEnter, 3).Type("1\r").Type("1");  // selection 1: the rice and the beans
  ASSERT_TRUE(s.Start(kL25));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = Utf8(PrintedLines(s.PrintJobs()[0]));
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[5].substr(0, 71), " SISTEMA DE COMPRAS     ALM: 1 ALMACEN GENERAL     SEL: GRANOS         ");
  EXPECT_EQ(lines[9], Cp437ToUtf8(SuggestedLine("1010002", kRice, 3, {10, 0, 20}, 30, 10, 5)));
  EXPECT_EQ(lines[11].substr(0, 19), "TOTAL:    2 INSUMOS");
}

TEST_F(ItemSlotReportTest, NothingListedPrintsNoPage) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  s.Press(kEnter).Type("1020002").Type("1020002").Press(kEnter).Type("1");  // the drinks only: left out
  ASSERT_TRUE(s.Start(kL25));
  EXPECT_TRUE(s.PrintJobs().empty());
  EXPECT_EQ(s.Text(7, 11, 1), " ");  // the chain again
}

// The costs of the last cost change: set on the change date or another,
// equal to the cent, 0, a rise beyond the percentage's bound.
void PutCosts(testkit::TestCompany& company, const std::string& code, double previous, double last,
              const std::string& date, const std::string& reference = "REF-0002-ABC") {
  company.UpdateAccumulators(code, [&](ItemAccumulators& a) {
    a.previous_unit_cost.set(previous);
    a.last_unit_cost.set(last);
    a.previous_cost_date.Set("240102");
    a.last_cost_date.Set(date);
    a.reference.Set(reference);
  });
}

std::string ChangeLine(const std::string& code, const std::string& name, double previous, double last,
                       const std::string& percent, const std::string& unit) {
  std::string line = Line(1, {{3, code}, {11, "REF-0002-A"}, {22, (name + std::string(36, ' ')).substr(0, 36)},
                              {59, FormatMask("###,###.##", previous)}, {70, "02-Ene-24"},
                              {84, FormatMask("###,###.##", last)}, {95, "15-Mar-24"},
                              {109, FormatMask("###,###.##", last - previous)}});
  if (!percent.empty()) {
    line.resize(118, ' ');  // column 120, after the line's mode code
    line += percent;
  }
  if (line.size() < 126) line.resize(126, ' ');
  return line + unit;
}

TEST_F(ItemSlotReportTest, TheLastCostChangeListsTheCostsChangedOnTheDate) {
  PutCosts(f_.company, "1010002", 18, 19.5, "240315");
  PutCosts(f_.company, "1010003", 27.5, 27.504, "240315");  // equal to the cent
  PutCosts(f_.company, "1010004", 5, 0, "240315");          // a new cost of 0
  PutCosts(f_.company, "1020002", 0, 12.5, "240315");       // a previous cost of 0
  PutCosts(f_.company, "1030002", 0.01, 200, "240315");     // bounded to 9999.99
  PutCosts(f_.company, "2010002", 40, 50, "240314");        // another date
  HeadlessSession s(f_.inst, test::TodaySettings());
  {
    HeadlessSession bad(f_.inst, test::TodaySettings());
    bad.Press(kEnter, 3).Type("241301");  // refused: the script ends at the message
    ASSERT_TRUE(bad.Start(kL11));
    EXPECT_NE(bad.Row(23).find("Invalido..."), std::string::npos);
    EXPECT_EQ(bad.screen().beep_count(), 1);
  }
  s.Press(kEnter, 5).Type("1");  // the change date empty: today
  ASSERT_TRUE(s.Start(kL11));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = test::HeadingTop(
      {.rule = 77, .page_column = 69, .title = "ULTIMO CAMBIO EN COSTO", .title_column = 12, .centre_width = 77}, 1);
  std::vector<std::string> rest = {
      Line(0, {{2, "SISTEMA DE COMPRAS"}, {32, "SEL: 0 Todos  "}, {56, "Compras del 15-Mar-24"}, {test::kModeCode, ""},
               {78, " "}}),
      Line(0, {{1, "╒═══════╤══════════╤════════════════════════════════════╤══════════╤═════════╤═══╤══════════╤═════════╤═══╤══════════╤═══════╤════╕"}}),
      Line(0, {{1, "│NUMERO │REFERENCIA│       D E S C R I P C I O N        │ ANTERIOR │  FECHA  │   │  ACTUAL  │  FECHA  │   │DIFERENCIA│ PORC% │UNID│"}}),
      Line(0, {{1, "└───────┴──────────┴────────────────────────────────────┴──────────┴─────────┴───┴──────────┴─────────┴───┴──────────┴───────┴────┘ "}}),
      "",
      Line(1, {{15, "ABARROTES" + std::string(36, ' ')}}),
      ChangeLine("1010002", kRice, 18, 19.5, "   8.3%", "KG  "),
      // A new cost of 0: the difference, no percentage.
      ChangeLine("1010004", "MUESTRA SIN COSTO", 5, 0, "", "PZA "),
      "",
      Line(1, {{15, "BEBIDAS" + std::string(38, ' ')}}),
      ChangeLine("1020002", "REFRESCO DE COLA 600 ML", 0, 12.5, "", "PZA "),
      "",
      Line(1, {{15, "LIMPIEZA" + std::string(37, ' ')}}),
      // The bounded percentage in the mask's overflow form, the unit right
      // after it.
      ChangeLine("1030002", "SERVILLETA DE PAPEL", 0.01, 200, "%10000.0%", "PAQ "),
      // Item type 2 begins: the count of type 1. Its items changed no cost
      // on the date: no count line at the end.
      "",
      "TOTAL:    4 INSUMOS",
  };
  for (const std::string& line : Utf8(rest)) expected.push_back(line);
  // 12 counted lines; the fill reaches line 57 on the first page.
  expected.resize(expected.size() + 57 - 12, "");
  const std::vector<std::string> printed = Utf8(pages[0].lines);
  ASSERT_EQ(printed.size(), expected.size());
  for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
}

TEST_F(ItemSlotReportTest, AChangeDateWithNoChangePrintsNoPageAndACancelEndsTheScan) {
  PutCosts(f_.company, "1010002", 18, 19.5, "240315");
  {
    HeadlessSession s(f_.inst, test::TodaySettings());
    s.Press(kEnter, 3).Type("240101").Press(kEnter).Type("1");
    ASSERT_TRUE(s.Start(kL11));
    EXPECT_TRUE(s.PrintJobs().empty());
  }
  // The pause at the first record, then cancel: nothing was read.
  HeadlessSession s(f_.inst, test::TodaySettings());
  s.Press(kEnter, 5).Type("1").Type("PC");
  ASSERT_TRUE(s.Start(kL11));
  EXPECT_TRUE(s.PrintJobs().empty());
}

TEST_F(ItemSlotReportTest, TheSlotsWorkedOutInOnePartOrSeveralAreThoseHandedOnEachOnce) {
  // Item 1010003 in selection 2 as well.
  f_.company.UpdateAccumulators("1010003", [](ItemAccumulators& a) { a.selection_flags[1].set('1'); });
  std::size_t all = 0;
  for (int selection : {0, 2}) {
    std::vector<std::uint64_t> one_part;
    for (int parts : {1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << "selection " << selection << ", " << parts << " parts");
      std::vector<std::uint64_t> handed;
      std::vector<int> prepared;
      bool handed_before_prepared = false;
      test::RunWithItemReportFiles(f_.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
        const std::uint64_t slots = ItemSlotCount(p.dims);
        prepared.assign(static_cast<std::size_t>(slots) + 1, 0);
        ScanItemSlots(
            p, 1, slots, selection,
            [&](const ItemSlot& slot) {
              handed.push_back(slot.record);
              // Every slot was worked out before the first was handed on.
              handed_before_prepared = handed_before_prepared || prepared[slot.record] != 1;
            },
            [&](const ItemSlot& slot) { ++prepared[slot.record]; }, parts);
      });
      EXPECT_FALSE(handed_before_prepared);
      std::vector<std::uint64_t> worked_out;
      for (std::size_t r = 0; r < prepared.size(); ++r) {
        EXPECT_LE(prepared[r], 1) << r;
        if (prepared[r] != 0) worked_out.push_back(r);
      }
      EXPECT_EQ(worked_out, handed);
      if (selection == 0) all = handed.size();
      EXPECT_FALSE(handed.empty());
      if (selection == 2) {
        EXPECT_LT(handed.size(), all);
      }
      if (parts == 1) one_part = handed;
      EXPECT_EQ(handed, one_part);
    }
  }
}

}  // namespace
}  // namespace compras
