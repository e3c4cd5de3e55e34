#include "documents/document_print.h"

#include "capture/capture_document.h"
#include "documents/words_programs.h"
#include "platform/printer.h"
#include "platform/workstation.h"

namespace compras {

DocumentPrintOptions ReprintOptions(const DocumentView& view) {
  DocumentPrintOptions options;
  options.words_program = kWordsProgramOldPath;
  options.title = view.reprint_kind;
  options.party_label = view.IsTransfer() ? "ALMACEN R:" : "PROVEEDOR:";
  options.invoice_label = view.type == kPurchaseDocument ? "FACTURA:" : "FOLIO  :";
  options.slot_codes = SlotCodes::kEveryCode;
  options.quantity_mask = "######.##";
  options.cost_mask = "###,###.##";
  options.cost_column = 56;
  options.extension_as_printed = true;
  options.totals_rule = TotalsRuleMode::kEmphasized;
  options.currency_line = CurrencyLine::kNormalBlank;
  return options;
}

void PrintDocument(SystemProgram& program, const DocumentView& view) {
  const LineTable slots = ReadDocumentSlots(program, view.record);
  PrintedDocument printed;
  printed.party_number = view.party_number;
  printed.party_text = view.party_text;
  printed.invoice = view.invoice;
  printed.date_text = view.date_text;
  printed.warehouse = view.receiving_warehouse;
  printed.lines = &slots;
  printed.import = view.import;
  printed.subtotal = view.subtotal;
  printed.vat = ReadDocumentVat(program, view.number);
  printed.total = printed.subtotal + printed.vat;
  printed.document_number = view.number;
  printed.rate = view.exchange_rate;
  if (view.BothWarehousesGiven()) {
    printed.sending_warehouse = view.sending_warehouse;
    printed.sending_warehouse_name = view.sending_warehouse_name;
  }
  printed.warehouse_name = view.receiving_warehouse_name;
  PrintPurchaseDocument(program, ReprintOptions(view), printed);
  program.ws().printer().Close();
}

}  // namespace compras
