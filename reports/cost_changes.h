// L12COM, cost changes: for one warehouse, an item range, a date range and
// optionally one item selection, every item whose unit cost changed within
// the range: its first and its last purchase of the range with date, cost
// and supplier, the difference and the percentage of change, under the
// name of each item group. It always prints and always writes "CAM" +
// company characters + ".CSV" (no choice, no notice box).
//
// An item is listed when its first and last costs differ in whole cents;
// movements of one item on one date keep their kardex order, so the first
// and last costs are the same at every run. The group headings tell groups
// apart by characters 2-3 of the code only (group 01 of two item types is
// one group); a new item at more than 48 counted lines starts a new page
// even when it is not listed.
#ifndef COMPRAS_REPORTS_COST_CHANGES_H_
#define COMPRAS_REPORTS_COST_CHANGES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/money.h"
#include "reports/item_groups.h"
#include "reports/item_report_program.h"
#include "reports/made_runs.h"
#include "reports/summary_item_lines.h"

namespace compras {

inline constexpr std::string_view kCostChangesName = "L12COM";

// The percentage of change from `first` to `last` (0 when the first is 0),
// a single-precision value held within 9999.99 and -999.99.
double CostChangePercent(double first, double last);

class CostChanges : public ItemReportProgram {
 public:
  explicit CostChanges(Workstation& ws);

 protected:
  void RunCostChangesReport();

  // How the items' lines are made after the walk.
  ItemLineMaking line_making_;

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);

  bool last_extreme_high_ = false;  // the item sums' flag; nothing here prints it

  // The date, cost and supplier of one passing movement (the date in the
  // run's copy: its text is made only for an item that is listed).
  struct CostPoint {
    std::string_view date;
    double cost = 0;
    int supplier = 0;

    void Take(const PassingMovement& m) {
      date = m.date;
      cost = m.unit_cost;
      supplier = m.supplier_number;
    }
  };
  // An item's first and last passing movements; listed when their costs
  // differ in whole cents.
  struct Ends {
    std::uint64_t item_record = 0;
    CostPoint first, last;
    bool Listed() const { return RoundToCents(first.cost) != RoundToCents(last.cost); }
  };
  // The tables of a report's walk, kept with their memory for the reports
  // after it in the run.
  WalkedItems walked_{last_extreme_high_};
  std::vector<Ends> ends_of_;
  std::vector<MadeRun> made_rooms_;  // the rooms of its lines' runs
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_COST_CHANGES_H_
