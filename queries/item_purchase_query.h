// QITCOM, "Compras x insumo" (purchases by item), program number 64: the
// user chooses a warehouse, a range of items, a date range, an item
// selection, a movement type and whether to see the detail; the matching
// stock movements are collected into the detail list "080" and shown line by
// line, or condensed into one line per item in the summary list "081",
// largest amount first. After each list the selection screen starts again;
// Esc or Up at the warehouse ends the program.
//
// The program only reads the data files, with one exception: when warehouse
// 1 has no name in the title file, choosing it writes "GENERAL" there.
#ifndef COMPRAS_QUERIES_ITEM_PURCHASE_QUERY_H_
#define COMPRAS_QUERIES_ITEM_PURCHASE_QUERY_H_

#include <string_view>

#include "common/system_program.h"
#include "platform/workstation.h"
#include "reports/selection_steps.h"

namespace compras {

inline constexpr std::string_view kItemPurchaseQueryPath = "\\ZORCOM2\\QITCOM";
inline constexpr int kItemPurchaseQueryNumber = 64;

class ItemPurchaseQuery : public SystemProgram {
 public:
  explicit ItemPurchaseQuery(Workstation& ws);
  void Run() override;

 private:
  // The selection screen's title, labels and empty fields.
  void DrawScreen();
  void ClearFields();
  // At the start of the screen and at every restart of the chain: the fields
  // emptied (after a list the whole screen is painted first) and every
  // answer back to its reset value.
  void Restart();
  // The list run of the chosen values: the builds, then the list. A build
  // the user cancels leaves the selection screen as it is, to be emptied.
  void RunList();

  ReportScreen screen_;
  std::string detail_ = "  ";  // "SI" or "NO"
  bool list_shown_ = false;    // the screen must be painted again
};

}  // namespace compras

#endif  // COMPRAS_QUERIES_ITEM_PURCHASE_QUERY_H_
