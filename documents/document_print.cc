/*
 * Prints a stored purchase document again from a view that is already filled. Both entry points
 * choose a set of options and a divisor, then hand over to one shared routine that reads the slots
 * and the VAT, fills the record to print, calls the capture's printing routine and closes the
 * printer. The older form builds its options on top of the current ones, so a change to the common
 * set reaches both unless it is overridden there.
 */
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
  // The two party labels have ten characters each and the two invoice labels eight, so the text
  // after them keeps its column.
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

DocumentPrintOptions OldReprintOptions(const DocumentView& view) {
  DocumentPrintOptions options = ReprintOptions(view);
  options.words_program = kDollarWordsProgramOldPath;
  options.slot_codes = SlotCodes::kItemLinesOnly;
  options.concept_extension = false;
  options.empty_slot_blank = true;
  return options;
}

namespace {

// The document with its subtotal, VAT and total divided by `divisor`, and
// `printed_rate` beside its number.
void PrintDocumentAt(SystemProgram& program, const DocumentView& view, const DocumentPrintOptions& options,
                     double divisor, double printed_rate) {
  const LineTable slots = ReadDocumentSlots(program, view.record);
  PrintedDocument printed;
  printed.party_number = view.party_number;
  printed.party_text = view.party_text;
  printed.invoice = view.invoice;
  printed.date_text = view.date_text;
  printed.warehouse = view.receiving_warehouse;
  // Only the address is kept here, so the table must live until PrintPurchaseDocument has
  // returned.
  printed.lines = &slots;
  printed.import = view.import;
  const double vat = ReadDocumentVat(program, view.number);
  printed.subtotal = view.subtotal / divisor;
  printed.vat = vat / divisor;
  // Added first, then divided: 21.00 and 2.40 at a divisor of 20 print as 1.05, 0.12 and 1.17.
  printed.total = (view.subtotal + vat) / divisor;
  printed.document_number = view.number;
  printed.rate = printed_rate;
  if (view.BothWarehousesGiven()) {
    printed.sending_warehouse = view.sending_warehouse;
    printed.sending_warehouse_name = view.sending_warehouse_name;
  }
  printed.warehouse_name = view.receiving_warehouse_name;
  PrintPurchaseDocument(program, options, printed);
  program.ws().printer().Close();
}

}  // namespace

void PrintDocument(SystemProgram& program, const DocumentView& view) {
  // The rate is printed as stored; the amounts are not converted.
  PrintDocumentAt(program, view, ReprintOptions(view), 1, view.exchange_rate);
}

void PrintDocumentOld(SystemProgram& program, const DocumentView& view) {
  // A stored rate of 0 must not reach the divisions in PrintDocumentAt.
  const double rate = view.exchange_rate == 0 ? 1 : view.exchange_rate;
  PrintDocumentAt(program, view, OldReprintOptions(view), rate, rate);
}

}  // namespace compras
