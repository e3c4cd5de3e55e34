// The reports over the item slots, which read no movements: L25COM, the
// suggested purchase (for one warehouse, each item's exits of the months
// of the year up to the working month, their total and average, the stock
// and the purchase the average asks for beyond the stock, and the cost of
// those purchases at the last costs), and L11COM, the last cost change
// (the items whose last cost was set on one date and differs from the cost
// before it). Both list by item group under the group's name, count per
// item type, and always print; neither writes a file.
#ifndef COMPRAS_REPORTS_ITEM_SLOT_REPORTS_H_
#define COMPRAS_REPORTS_ITEM_SLOT_REPORTS_H_

#include <string_view>

#include "common/system_program.h"
#include "reports/selection_steps.h"

namespace compras {

inline constexpr std::string_view kSuggestedPurchaseName = "L25COM";
inline constexpr std::string_view kLastCostChangeName = "L11COM";

// The skeleton of both: the error handler, the system files, the program
// password, the item file on channel 7; the report's chain until it ends.
class ItemSlotReportProgram : public SystemProgram {
 public:
  ItemSlotReportProgram(Workstation& ws, int program_number)
      : SystemProgram(ws), program_number_(program_number), screen_(*this) {}
  void Run() final;

 protected:
  virtual void RunChain() = 0;
  ReportScreen& report_screen() { return screen_; }
  ReportSelection& selection() { return screen_.selection; }
  // The run step: the busy notice and the progress box, the report, the
  // closing message (also when nothing was listed), the box removed.
  void RunReport(const std::function<void()>& report);

 private:
  int program_number_;
  ReportScreen screen_;
};

// The figures of the suggested purchase of one item in warehouse w up to
// working month m.
struct SuggestedFigures {
  double stock = 0;        // S: 0 where the stock is not kept
  double purchases = 0;    // P: the entries of months 1 to m
  double consumption = 0;  // C: the exits of months 1 to m
  double average = 0;      // A = floor(C / k + 0.5), k the months since consumption began
  bool listed = false;     // whether the item is listed
};
SuggestedFigures SuggestedFiguresOf(const ItemAccumulators& a, int warehouse, int month);

class SuggestedPurchase : public ItemSlotReportProgram {
 public:
  explicit SuggestedPurchase(Workstation& ws);

 protected:
  // The report for the current selection.
  void PrintReport();

 private:
  void RunChain() override;
};

class LastCostChange : public ItemSlotReportProgram {
 public:
  explicit LastCostChange(Workstation& ws);

 protected:
  // The report for the current selection.
  void PrintReport();

 private:
  void RunChain() override;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_ITEM_SLOT_REPORTS_H_
