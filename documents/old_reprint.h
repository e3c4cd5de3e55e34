// L01COM, the older reprint ("Reimprime factura", program number 74, shared
// with RPDCOM): started from outside the system, never by a menu. It does
// the reprint's job with a face of its own, in the colours of the system
// parameters' colour string (common/screen_theme.h): a full-screen frame, a
// header band and a shaded form, row 23 from column 2. It paints no
// background. It picks a registered document by its record number (or
// through its invoice window, F8), shows its header values and, on request,
// prints it with its totals in dollars at the document's rate
// (PrintDocumentOld, documents/document_print.h).
//
// A number is checked in this order, each refusal with its message, the
// bell and a key:
//   out of 1 to the last document number   "Invalido..."        record cell cleared
//   a free record                           "No existe..."       record cell cleared
//   deleted by another system               "Factura dada de baja..."  every field cleared
//   type "Z"                                "Factura cancelada..."     every field cleared
//   a type other than "C" and "E"           "Este registro no es una compra..."
// The header values are shown before the last three checks, the subtotal
// before the first two of them. The last document number and the supplier
// capacity are read when the loop starts: when the screen is drawn or every
// field is cleared, not after a refusal that clears the record cell only,
// so a document registered meanwhile elsewhere stays "Invalido..." until
// then. A document that passes asks "<CR> continuar   <C> cancelar   <ESC>
// regresar": Esc and "C" (upper case only) clear the fields; any other key,
// lower-case "c" included, shows the print instructions, where only "1"
// prints; then the screen is drawn again. Every document in use of type "C"
// or "E" can be printed, whatever its supplier and invoice hold. Nothing is
// written to any data file.
#ifndef COMPRAS_DOCUMENTS_OLD_REPRINT_H_
#define COMPRAS_DOCUMENTS_OLD_REPRINT_H_

#include <string_view>

#include "common/screen_theme.h"
#include "common/system_program.h"
#include "documents/document_view.h"
#include "documents/invoice_search.h"
#include "platform/keys.h"

namespace compras {

inline constexpr std::string_view kOldReprintPath = "\\ZORCOM2\\L01COM";

// The print-instructions box of the themed screens: rows 7 to 18 from
// column 10 in pair 5, the stop line in pair 2, one key read (not echoed)
// with the cursor on the box's block at 17,45; returned. Left in 7 on 0.
Key ShowPrintInstructions(Workstation& ws, const ScreenTheme& theme);

class OldReprintProgram : public SystemProgram {
 public:
  explicit OldReprintProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void DrawOldReprintScreen();
  void ClearOldReprintFields();
  void ClearRecordCell();
  void SelectAndPrintDocumentOld();
  void ReadCounters();
  void ShowHeaderValues();
  void ShowSubtotal();
  void Print(int pair, int row, int col, std::string_view text);
  // REQUIRES: the record is in use; false after a refusal (every field cleared).
  bool DocumentPasses(const PurchaseDocument& record);

  ScreenTheme theme_;
  int last_document_ = 0;
  int supplier_capacity_ = 0;
  InvoiceSearchState invoice_search_;
  DocumentView view_;
};

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_OLD_REPRINT_H_
