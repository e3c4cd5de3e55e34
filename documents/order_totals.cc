// The order's lines and totals, the choice to print or cancel, and the
// printed order with its one reprint.
#include <string>

#include "capture/line_entry.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/messages.h"
#include "documents/order_folio.h"
#include "documents/order_program.h"
#include "documents/records/order_folio.h"

namespace compras {

void OrderProgram::StartLineEntry() { lines_.ReadOptions(ReadCompanyRecord(*this)); }

OrderProgram::OrderEnd OrderProgram::LinesAndTotals() {
  // The lines take the company's exchange rate (a stored 0 is taken as 1).
  doc_.header.exchange_rate = header_.company_rate();
  lines_.DrawLinesScreenTitle();
  lines_.ShowLinesScreenHeading();
  lines_.DrawLinesScreen();
  for (CaptureLine& line : doc_.lines) line.Clear();
  LineEntry::End end = lines_.StartLines();
  while (true) {
    if (end == LineEntry::End::kBack) return OrderEnd::kNext;  // Up at line 1: the order is given up
    if (lines_.ComputeTotals() == LineEntry::TotalsEnd::kBackToLines) {
      end = lines_.ResumeLinesAtSavedLine();
      continue;
    }
    switch (AskPrintOrCancel()) {
      case Choice::kBackToLines: end = lines_.ResumeLinesAtSavedLine(); continue;
      case Choice::kCancel: return OrderEnd::kNext;
      case Choice::kPrint:
        PrintAndStore();
        return OrderEnd::kNext;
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

void OrderProgram::PrintOrder() {}

bool OrderProgram::SaveOrderSupplier(int, const std::string&, bool) { return true; }

}  // namespace compras
