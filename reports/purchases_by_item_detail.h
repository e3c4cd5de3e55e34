// L22COM, purchases by item in detail: for one warehouse, an item range, a
// date range, optionally one item selection, and one movement type, every
// passing stock movement under a heading line per item (date, document,
// invoice, type, supplier, quantity, unit cost, extension); each item
// closes with its count and totals and, on request, a line with its stock
// in the warehouse in the working month; the report closes with the count
// of lines and the amount. The same content goes to "CID" + company
// characters + ".CSV".
//
// "Facturas" counts movement lines, not invoices. The stock line is counted
// without a page check, so it may send the item's first detail line to the
// next page without its heading.
#ifndef COMPRAS_REPORTS_PURCHASES_BY_ITEM_DETAIL_H_
#define COMPRAS_REPORTS_PURCHASES_BY_ITEM_DETAIL_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "reports/item_report_program.h"

namespace compras {

namespace detail_report {
class RunMemory;
}  // namespace detail_report

inline constexpr std::string_view kPurchasesByItemDetailName = "L22COM";

class PurchasesByItemDetail : public ItemReportProgram {
 public:
  explicit PurchasesByItemDetail(Workstation& ws);
  ~PurchasesByItemDetail() override;

 protected:
  void RunDetailReport();
  // How many parts the run's work on memory is cut into (0: as the machine
  // says). The printout and the file are the same whatever the number.
  void set_parts(int parts) { parts_ = parts; }
  // The room of the blocks the rows are made in, beside the walk's parts
  // (a few megabytes); the file is the same whatever the room.
  void set_row_block_bytes(std::size_t bytes) { row_block_bytes_ = bytes; }

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);

  int parts_ = 0;
  std::size_t row_block_bytes_ = std::size_t{4} << 20;
  bool last_extreme_high_ = false;  // the item sums' flag; nothing here prints it
  // The rows and lines of a report, their memory kept for the next report
  // (and, when the program ends, for the next program of the process).
  std::unique_ptr<detail_report::RunMemory> memory_;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_PURCHASES_BY_ITEM_DETAIL_H_
