// L23COM, purchases by item in summary: for one warehouse, an item range, a
// date range and optionally one item selection, one line per item with the
// number of purchase lines, the quantity and amount bought, and the last,
// average, lowest and highest unit cost with the variation between the
// lowest and the highest. It closes with totals that compare the amount paid
// with what the same quantities would have cost at each item's last,
// average, lowest and highest cost, the totals of the first three item
// groups and, on request, the totals of selections 1 to n. The same content
// goes to "CIR" + company characters + ".CSV".
//
// Each printed item carries the code, name and unit of its own first passing
// movement.
#ifndef COMPRAS_REPORTS_PURCHASES_BY_ITEM_SUMMARY_H_
#define COMPRAS_REPORTS_PURCHASES_BY_ITEM_SUMMARY_H_

#include <array>
#include <string_view>
#include <vector>

#include "reports/item_groups.h"
#include "reports/item_report_program.h"
#include "reports/made_runs.h"
#include "reports/summary_item_lines.h"

namespace compras {

inline constexpr std::string_view kPurchasesByItemSummaryName = "L23COM";

class PurchasesByItemSummary : public ItemReportProgram {
 public:
  explicit PurchasesByItemSummary(Workstation& ws);

 protected:
  // The run step for the current selection: the index built once, the busy
  // notice and the progress box, the report.
  void RunSummaryReport();

  // How the items' lines are made after the walk.
  ItemLineMaking line_making_;

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);

  // Zeroed at every restart of the chain.
  struct Totals {
    double quantity = 0;
    double amount = 0;
  };
  std::array<Totals, 19> selection_totals_{};  // selections 1 to 18
  std::array<Totals, 100> group_totals_{};     // item groups 1 to 99
  // Whether the last new extreme cost found was a highest one (kept from
  // item to item).
  bool last_extreme_high_ = false;
  // The tables of a report's walk and lines, kept with their memory for
  // the reports after it in the run.
  WalkedItems walked_{last_extreme_high_};
  std::vector<int> group_of_;  // the item group of each item
  // An item's quantity at its last, average, lowest and highest cost.
  struct AtCosts {
    double last, average, lowest, highest;
  };
  std::vector<AtCosts> at_costs_;
  std::vector<MadeRun> made_rooms_;  // the rooms of its lines' runs
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_PURCHASES_BY_ITEM_SUMMARY_H_
