// The first step of the walk on the small company: the passing movements
// found in parts are the same at one part and at several, in the index's
// order, and the step reads nothing of the files itself.
#include "reports/passing_movements.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/item_code.h"
#include "reports/movement_index.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using test::AllOfWarehouse;

std::string Text(const PartPass& p) {
  std::ostringstream out;
  out << p.at << ' ' << p.entry << ' ' << p.item_record << ' ' << p.kardex_record << ' ' << p.figures.quantity << ' '
      << p.figures.unit_cost << ' ' << p.figures.amount << ' ' << p.figures.amount_in_pesos << ' ' << p.exchange_rate
      << ' ' << p.document << ' ' << p.supplier_number << ' ' << p.supplier_name;
  return out.str();
}

TEST(PassingMovementsTest, ThePassesAreTheSameAtAnyNumberOfPartsInTheIndexOrder) {
  test::ReportFixture f;
  f.AddModelPurchases();
  std::vector<std::string> of_one_part;
  std::size_t lists_with_passes_at_7 = 0;
  ASSERT_TRUE(test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p,
                                                                              ItemMovementIndex& index) {
    MovementRunFiles files(p);
    index.BuildOnce(p, files);
    const LaidOutMovements& laid = files.indexed_movements();
    for (const MovementFilter& filter : {AllOfWarehouse(p, 1), AllOfWarehouse(p, 2)}) {
      of_one_part.clear();
      for (int parts : {1, 3, 7}) {
        ReadWhatTheMovementsNeed(files, p.dims, filter, laid, parts);
        const PassingParts passed = FindPassingMovements(files, p.dims, filter, laid, parts);
        ASSERT_EQ(passed.size(), static_cast<std::size_t>(parts));
        std::vector<std::string> all;
        std::uint32_t last_entry = 0;
        for (const std::vector<PartPass>& part : passed) {
          for (const PartPass& pass : part) {
            if (!all.empty()) {
              EXPECT_GT(pass.entry, last_entry);
            }
            last_entry = pass.entry;
            all.push_back(Text(pass));
          }
        }
        if (parts == 7 && filter.warehouse == 1) {
          for (const std::vector<PartPass>& part : passed) lists_with_passes_at_7 += part.empty() ? 0 : 1;
        }
        if (parts == 1) of_one_part = all;
        EXPECT_EQ(all, of_one_part) << parts << " parts, warehouse " << filter.warehouse;
      }
      EXPECT_FALSE(of_one_part.empty()) << "warehouse " << filter.warehouse;
    }
  }));
  EXPECT_GT(lists_with_passes_at_7, 1u);  // the parts did split the work
}

// The step works from memory only: what the program has not read of the
// documents passes nothing, and the step reads none of it.
TEST(PassingMovementsTest, WhatIsNotReadBeforePassesNothingAndIsNotRead) {
  test::ReportFixture f;
  f.AddModelPurchases();
  ASSERT_TRUE(test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p,
                                                                              ItemMovementIndex& index) {
    MovementRunFiles built(p);
    index.BuildOnce(p, built);
    // A later run's copies, its movements laid out from the index file.
    MovementRunFiles files(p);
    const MovementFilter filter = AllOfWarehouse(p, 1);
    const LaidOutMovements laid = LayOutIndexMovements(p.channels()[kItemMovementIndexFile.channel], index.count(),
                                                       kItemMovementIndexLayout, files.kardex(),
                                                       MovementDateRange(filter), 3);
    const PassingParts none = FindPassingMovements(files, p.dims, filter, laid, 3);
    for (const std::vector<PartPass>& part : none) EXPECT_TRUE(part.empty());
    EXPECT_EQ(files.documents().blocks_read(), 0u);
    EXPECT_EQ(files.items().blocks_read(), 0u);
    ReadWhatTheMovementsNeed(files, p.dims, filter, laid, 3);
    std::size_t passed = 0;
    for (const std::vector<PartPass>& part : FindPassingMovements(files, p.dims, filter, laid, 3)) {
      passed += part.size();
    }
    EXPECT_GT(passed, 0u);
  }));
}

}  // namespace
}  // namespace compras
