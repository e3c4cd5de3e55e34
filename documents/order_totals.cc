// The order's lines and totals, the choice to print or cancel, and the
// printed order with its one reprint.
#include <string>

#include "capture/line_entry.h"
#include "capture/purchase_print.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/messages.h"
#include "documents/order_folio.h"
#include "documents/order_program.h"
#include "documents/records/order_folio.h"

namespace compras {

void OrderProgram::StartLineEntry() { lines_.ReadOptions(ReadCompanyRecord(*this)); }

void OrderProgram::LinesAndTotals() {
  // The lines take the company's exchange rate (a stored 0 is taken as 1);
  // an order has no customs data.
  doc_.header.exchange_rate = header_.company_rate();
  doc_.import = {.customs_document = std::string(13, ' '), .import_date = std::string(6, ' '),
                 .customs_office = std::string(15, ' ')};
  lines_.DrawLinesScreenTitle();
  lines_.ShowLinesScreenHeading();
  lines_.DrawLinesScreen();
  for (CaptureLine& line : doc_.lines) line.Clear();
  LineEntry::End end = lines_.StartLines();
  while (true) {
    if (end == LineEntry::End::kBack) return;  // Up at line 1: the order is given up
    if (lines_.ComputeTotals() == LineEntry::TotalsEnd::kBackToLines) {
      end = lines_.ResumeLinesAtSavedLine();
      continue;
    }
    switch (AskPrintOrCancel()) {
      case Choice::kBackToLines: end = lines_.ResumeLinesAtSavedLine(); continue;
      case Choice::kCancel: return;
      case Choice::kPrint:
        PrintAndStore();
        return;
    }
  }
}

OrderProgram::Choice OrderProgram::AskPrintOrCancel() {
  while (true) {
    const Key key = AskKeyOnStatusRow(ws(), "(I)mprimir   (C)ancelar ", 26);
    if (key == kEsc) return Choice::kBackToLines;
    if (key == 'I' || key == 'i') return Choice::kPrint;
    if (key == 'C' || key == 'c') return Choice::kCancel;
    ShowErrorInvalid(ws());
  }
}

void OrderProgram::PrintAndStore() {
  PrintOrder();
  StoreOrderNumber(channels()[kOrderFolioChannel], drawn_number_, doc_.header.invoice_number);
  const Key answer = AskKeyOnStatusRow(ws(), "Desea reimprimir ? (S/N)...", 30);
  if (answer == 'S' || answer == 's') PrintOrder();
  // The order and its reprint are one print job.
  ws().printer().Close();
  screen().Beep();
}

// The order on the one document printer: the capture's layout with the
// title " PEDIDOS", the supplier's reference in place of the item code when
// the header asked for it, two decimals in the quantity and the unit cost,
// the import block blank, and line 57 with the number the next registered
// purchase would get, the company's rate and the warehouse.
void OrderProgram::PrintOrder() {
  DocumentPrintOptions options;
  options.words_program = kCaptureK00.words_program;
  options.title = " PEDIDOS";
  options.slot_codes = use_reference_ == "SI" ? SlotCodes::kItemReferences : SlotCodes::kItemLinesOnly;
  options.quantity_mask = "######.##";
  options.cost_mask = "###,###.##";
  options.cost_column = 56;
  PrintPurchaseDocument(*this, options, CapturedDocumentValues(kCaptureK00, doc_, CaptureMode::kPrintThenRegister));
}

}  // namespace compras
