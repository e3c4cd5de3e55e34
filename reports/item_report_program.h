// The program skeleton of the reports that walk a movement index: the item
// reports (purchases by item in summary, by month and in detail, cost
// changes) over the item movement index, the supplier reports (purchases by
// supplier and item, in summary and in detail) over the supplier movement
// index. The central error handler, the system files, the program password;
// then the program's index on channel 18, the item file on 7 and the kardex
// file on 20; the index is not built yet. The report's own chain runs until
// it ends, and all files are closed.
#ifndef COMPRAS_REPORTS_ITEM_REPORT_PROGRAM_H_
#define COMPRAS_REPORTS_ITEM_REPORT_PROGRAM_H_

#include "common/system_program.h"
#include "reports/movement_index.h"
#include "reports/selection_steps.h"

namespace compras {

class ItemReportProgram : public SystemProgram {
 public:
  ItemReportProgram(Workstation& ws, int program_number, const MovementIndexKind& index = kItemMovementIndexKind)
      : SystemProgram(ws), program_number_(program_number), screen_(*this), index_(index) {}

  void Run() final;

 protected:
  // The title screen and the selection chain, until the user leaves it.
  virtual void RunChain() = 0;

  // The run step of the chain: the index built once per program run, the
  // busy notice and the progress box, then `report`.
  void RunReport(const std::function<void(MovementRunFiles&)>& report, int notice_fill = 42);

  ReportScreen& report_screen() { return screen_; }
  ReportSelection& selection() { return screen_.selection; }
  MovementIndex& index() { return index_; }

 private:
  int program_number_;
  ReportScreen screen_;
  MovementIndex index_;
  // What the reports of this run keep for the reports after them.
  RunKeptCopies kept_copies_;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_ITEM_REPORT_PROGRAM_H_
