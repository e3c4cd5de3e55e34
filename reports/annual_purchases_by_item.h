// L24COM, annual purchases by item: with the selection screen of the
// purchases-by-item summary, one line per item with the quantity bought in
// each calendar month of the movement dates (January to December; the same
// month of two years adds into one column) and the row's total, closing
// with the amount paid. The same content goes to "CIA" + company
// characters + ".CSV".
//
// A movement whose date has no month 01 to 12 counts in its item's lines
// and in the amount paid, in no month column and not in the row's total.
// The selection-totals prompt is asked and changes nothing.
#ifndef COMPRAS_REPORTS_ANNUAL_PURCHASES_BY_ITEM_H_
#define COMPRAS_REPORTS_ANNUAL_PURCHASES_BY_ITEM_H_

#include <array>
#include <string_view>
#include <vector>

#include "reports/item_groups.h"
#include "reports/item_report_program.h"
#include "reports/made_runs.h"
#include "reports/summary_item_lines.h"

namespace compras {

inline constexpr std::string_view kAnnualPurchasesByItemName = "L24COM";

// The month (1 to 12) of characters 3-4 of an "aammdd" date, or 0 when they
// give none.
int MovementMonth(std::string_view date);

class AnnualPurchasesByItem : public ItemReportProgram {
 public:
  explicit AnnualPurchasesByItem(Workstation& ws);

 protected:
  void RunAnnualReport();

  // How the items' lines are made after the walk.
  ItemLineMaking line_making_;

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);

  // Whether the last new extreme cost found was a highest one (kept from
  // item to item, as in the summary; nothing here prints it).
  bool last_extreme_high_ = false;
  // The tables of a report's walk, kept with their memory for the reports
  // after it in the run.
  WalkedItems walked_{last_extreme_high_};
  std::vector<std::array<double, 12>> months_of_;  // each item's quantities by month
  std::vector<MadeRun> made_rooms_;                // the rooms of its lines' runs
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_ANNUAL_PURCHASES_BY_ITEM_H_
