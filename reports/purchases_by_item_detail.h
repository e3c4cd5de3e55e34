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

#include <string_view>

#include "reports/item_report_program.h"

namespace compras {

inline constexpr std::string_view kPurchasesByItemDetailName = "L22COM";

class PurchasesByItemDetail : public ItemReportProgram {
 public:
  explicit PurchasesByItemDetail(Workstation& ws);

 protected:
  void RunDetailReport();
  // How many parts the run's work on memory is cut into (0: as the machine
  // says). The printout and the file are the same whatever the number.
  void set_parts(int parts) { parts_ = parts; }

 private:
  void RunChain() override;
  void PrintReport(MovementRunFiles& files);

  int parts_ = 0;
  bool last_extreme_high_ = false;  // the item sums' flag; nothing here prints it
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_PURCHASES_BY_ITEM_DETAIL_H_
