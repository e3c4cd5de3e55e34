// The item grouping of the item reports: where an item begins and ends, what
// names it, and its sums and costs.
#include "reports/item_groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "reports/report_fixture_test.h"

namespace compras {
namespace {

struct Movement {
  std::string code;
  std::string name;
  std::string unit;
  double quantity;
  double unit_cost;
};

struct Ended {
  std::string code, name, unit;
  ItemCostSums sums;
};

// Passes `movements` through a walker in a program with the report files
// open; the items as they ended, the movements handed on, the items begun.
struct WalkResult {
  std::vector<Ended> ended;
  std::vector<std::string> added;  // the code of each movement handed on
  std::vector<std::string> begun;
  bool last_extreme_high = false;
};

WalkResult Walk(const std::vector<Movement>& movements, bool last_extreme_high = false) {
  test::ReportFixture f;
  WalkResult r;
  r.last_extreme_high = last_extreme_high;
  test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
    MovementRunFiles files(p);
    ItemGroupWalker items(r.last_extreme_high);
    items.on_new_item = [&](const PendingItem& item) { r.begun.push_back(item.code); };
    items.on_add = [&](const PassingMovement& m) { r.added.emplace_back(m.item_code); };
    items.on_item_end = [&](const PendingItem& item) { r.ended.push_back({item.code, item.name, item.unit, item.sums}); };
    for (const Movement& m : movements) {
      PassingMovement pm(files, 1);
      pm.item_code = m.code;
      pm.item_name = m.name;
      pm.purchase_unit = m.unit;
      pm.quantity = m.quantity;
      pm.unit_cost = m.unit_cost;
      pm.amount = m.quantity * m.unit_cost;
      items.Pass(pm);
    }
    items.Finish();
    items.Finish();  // nothing pending: no second end
  });
  return r;
}

TEST(ItemGroupWalkerTest, EachItemEndsBeforeTheNextBeginsAndKeepsItsFirstMovementsNames) {
  const WalkResult r = Walk({
      {"1010002", "ARROZ", "KG", 2, 10},
      {"1010002", "OTRO NOMBRE", "PZA", 3, 12},
      {"1010003", "FRIJOL", "KG", 1, 5},
  });
  EXPECT_EQ(r.begun, (std::vector<std::string>{"1010002", "1010003"}));
  EXPECT_EQ(r.added, (std::vector<std::string>{"1010002", "1010002", "1010003"}));
  ASSERT_EQ(r.ended.size(), 2u);
  EXPECT_EQ(r.ended[0].code, "1010002");
  EXPECT_EQ(r.ended[0].name, "ARROZ");
  EXPECT_EQ(r.ended[0].unit, "KG");
  EXPECT_EQ(r.ended[0].sums.lines, 2);
  EXPECT_EQ(r.ended[0].sums.quantity, 5);
  EXPECT_EQ(r.ended[0].sums.amount, 56);
  EXPECT_EQ(r.ended[0].sums.AverageCost(), 56.0 / 5);
  EXPECT_EQ(r.ended[1].code, "1010003");
  EXPECT_EQ(r.ended[1].sums.lines, 1);
}

TEST(ItemGroupWalkerTest, NothingPassedEndsNoItem) {
  const WalkResult r = Walk({});
  EXPECT_TRUE(r.ended.empty());
  EXPECT_TRUE(r.begun.empty());
}

TEST(ItemGroupWalkerTest, TheSameCodeAfterAnotherItemIsANewItem) {
  const WalkResult r = Walk({{"1010002", "A", "KG", 1, 1}, {"1010003", "B", "KG", 1, 1}, {"1010002", "A", "KG", 1, 1}});
  ASSERT_EQ(r.ended.size(), 3u);
  EXPECT_EQ(r.ended[2].code, "1010002");
  EXPECT_EQ(r.ended[2].sums.lines, 1);
}

TEST(ItemCostSumsTest, CostsOfAnItem) {
  struct Case {
    std::vector<double> costs;
    bool flag_before;
    double last, lowest, highest;
    bool flag_after;
  };
  const Case cases[] = {
      {{10, 8}, true, 8, 8, 10, false},       // the lowest came last
      {{8, 10}, false, 10, 8, 10, true},      // the highest came last
      {{10, 0, 12, 9}, false, 9, 9, 12, false},
      {{5, 0}, false, 0, 5, 5, true},         // a cost of 0 is last but no extreme
      {{0, 0}, true, 0, 0, 0, true},          // no cost: no lowest, the flag kept
      {{0, 0}, false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<Movement> movements;
    for (double cost : c.costs) movements.push_back({"1010002", "A", "KG", 1, cost});
    const WalkResult r = Walk(movements, c.flag_before);
    ASSERT_EQ(r.ended.size(), 1u);
    const ItemCostSums& s = r.ended[0].sums;
    EXPECT_EQ(s.last_cost, c.last) << c.costs.size();
    EXPECT_EQ(s.LowestCost(), c.lowest);
    EXPECT_EQ(s.highest_cost, c.highest);
    EXPECT_EQ(r.last_extreme_high, c.flag_after);
  }
}

TEST(ItemCostSumsTest, TheExtremeFlagCarriesFromItemToItem) {
  // The second item's costs are all 0: the flag stays as the first item left it.
  const WalkResult r = Walk({{"1010002", "A", "KG", 1, 5}, {"1010002", "A", "KG", 1, 9}, {"1010003", "B", "KG", 1, 0}});
  EXPECT_TRUE(r.last_extreme_high);
  ASSERT_EQ(r.ended.size(), 2u);
  EXPECT_EQ(r.ended[1].sums.LowestCost(), 0);
  EXPECT_EQ(r.ended[1].sums.AverageCost(), 0);
}

TEST(ItemCostSumsTest, NothingBoughtHasNoAverage) {
  ItemCostSums s;
  EXPECT_EQ(s.AverageCost(), 0);
  EXPECT_EQ(s.LowestCost(), 0);
}

}  // namespace
}  // namespace compras
