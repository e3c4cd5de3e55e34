// The purchase order program, ORDCOM: a purchase order typed on a form like
// the capture's, printed with its total in words, and numbered from the
// OrderFolio shared by every workstation (documents/order_folio.h). No order
// is stored; besides the folio the program writes only a supplier added or
// renamed at its supplier prompt (and the company's supplier count).
//
// An order: the header (warehouse, the number drawn from the folio, number,
// date, supplier, special tax, discount, whether the printout shows the
// supplier's reference in place of the item code), the capture's line
// entry, the totals, and the choice to print or cancel. Orders follow one
// another until Esc or Up at the warehouse prompt, or until the document file
// is full (though an order stores no document).
//
// The warehouse, number, date, special-tax and discount prompts are the
// capture's (capture/header_prompts.h), the lines and totals the capture's
// line entry of the pesos build, the printout the one document printer.
#ifndef COMPRAS_DOCUMENTS_ORDER_PROGRAM_H_
#define COMPRAS_DOCUMENTS_ORDER_PROGRAM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "capture/header_prompts.h"
#include "capture/line_entry.h"
#include "common/line_editor.h"
#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kOrderProgramPath = "\\ZORCOM2\\ORDCOM";

class OrderProgram : public SystemProgram {
 public:
  explicit OrderProgram(Workstation& ws);
  void Run() override;

 private:
  // --- Start-up and the orders (order_program.cc) ---
  void StartOrders();
  void DrawOrderForm();
  // Orders one after the other; returns when the user leaves.
  void OrderCycle();
  void BlankOrderCells();

  // --- Header ---
  enum class Step {
    kRestart,  // every header cell blanked, then the warehouse
    kWarehouse,
    kInvoiceNumber,
    kInvoiceDate,
    kSupplier,
    kSpecialTax,
    kDiscount,
    kReference,
    kContinue,
    kLeave,
    kLines,
  };
  enum class HeaderEnd { kLeave, kLines };
  HeaderEnd AskOrderHeader();
  static Step FromHeader(HeaderStep step);
  Step AskWarehouse();
  Step AskSupplier();
  // A free supplier number: its name, and the supplier added.
  Step AskNewSupplierName(int n);
  // A supplier in use: its name, kept or changed.
  Step EditSupplierName(int n, const std::string& stored);
  Step AskSupplierReference();
  Step AskToContinue();

  // --- Lines, totals and the printed order (order_totals.cc) ---
  void StartLineEntry();
  // The lines up to a printed, cancelled or given-up order.
  void LinesAndTotals();
  enum class Choice { kPrint, kCancel, kBackToLines };
  // "(I)mprimir   (C)ancelar " after the total.
  Choice AskPrintOrCancel();
  // The order printed, its number stored in the folio, one reprint offered.
  void PrintAndStore();
  void PrintOrder();

  void Print(std::uint8_t attr, int row, int col, std::string_view text);
  EditResult Edit(int row, int col, int len, std::string& text, int kind);

  CaptureDocument doc_;
  HeaderPrompts header_;
  LineEntry lines_;
  // "SI": the printout shows each item's supplier reference in place of its code.
  std::string use_reference_ = "NO";
  // The number drawn from the folio for the order being typed.
  std::int64_t drawn_number_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_ORDER_PROGRAM_H_
