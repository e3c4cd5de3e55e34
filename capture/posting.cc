// Registering a captured purchase. Every shared record is changed under a
// lock of that one record (lock, read, change, write, unlock), one record
// at a time, in this order: the document counter, the document's tax, the
// document, the supplier, and for each item line its accumulators, its item
// record, the company's movement counter and the movement itself. No two
// locks are ever held at once, so two workstations posting at the same time
// cannot wait on each other.
//
// The records are written under a ShutdownGuard: a hang-up or a termination
// that arrives meanwhile lets the posting finish before the session ends.
#include "capture/posting.h"

#include <cstdint>
#include <string>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/flags.h"
#include "common/item_check.h"
#include "common/locked_update.h"
#include "common/messages.h"
#include "common/records/document_tax_record.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/stock_movement.h"
#include "platform/shutdown.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// The cell of the answer to the reprint question, on the status row.
constexpr int kReprintAnswerColumn = 27;

// The import/dollar build holds its amounts in dollars and registers them in
// pesos; the others register them as captured.
double Registered(const CaptureBuild& build, const CaptureDocument& document, double amount) {
  return build.writes_amounts_in_pesos ? amount * document.RateUsed() : amount;
}

int InvoiceMonth(const CaptureDocument& document) {
  const std::string& date = document.header.invoice_date;
  return (date[2] - '0') * 10 + (date[3] - '0');
}

bool HasCustomsDocument(const CaptureDocument& document) {
  return PurchaseDocument::HasImportData(document.import.customs_document);
}

// Takes the next document number under the lock of the counter record, and
// checks it there against the file's capacity: another workstation may have
// filled the file since the capture read the counters. Returns 0, having
// written nothing, when the file is full.
int TakeDocumentNumberWithinCapacity(SystemProgram& program) {
  RecordFile& documents = program.channels()[kPurchaseDocumentFileChannel];
  int n = 0;
  UpdateRecord<PurchaseDocument>(documents, kLastDocumentNumberRecord, [&](PurchaseDocument& counter) {
    const int next = counter.counter.get() + 1;
    if (next > DocumentCapacity(program)) return false;
    counter.counter.set(next);
    n = next;
    return true;
  });
  return n;
}

void WriteDocumentTax(SystemProgram& program, const CaptureBuild& build, const CaptureDocument& document,
                      int n) {
  RecordFile& taxes = OpenDocumentTaxFile(program);
  UpdateRecord<DocumentTaxRecord>(taxes, static_cast<std::uint64_t>(n), [&](DocumentTaxRecord& tax) {
    tax.vat.set(Registered(build, document, document.totals.vat));
  });
  program.channels().Close(kDocumentTaxFileChannel);
}

// The document record over what record n held: its counter bytes at 656
// stay, and so do its import fields when the document has no customs data.
void WriteDocument(SystemProgram& program, const CaptureDocument& document, int n) {
  const CaptureHeader& h = document.header;
  UpdateRecord<PurchaseDocument>(
      program.channels()[kPurchaseDocumentFileChannel], static_cast<std::uint64_t>(n), [&](PurchaseDocument& r) {
        r.status.set(kInUseMark);
        r.invoice_number.Set(h.invoice_number);
        r.invoice_date.Set(h.invoice_date);
        r.supplier_number.set(h.supplier_number);
        for (std::size_t k = 0; k < r.class_amounts.size(); ++k) {
          r.class_amounts[k].set(document.totals.stored_class_amounts[k]);
        }
        r.exchange_rate.set(document.RateUsed());
        r.line_codes = document.packed.line_codes;
        r.line_quantities = document.packed.line_quantities;
        r.line_unit_costs = document.packed.line_unit_costs;
        if (HasCustomsDocument(document)) {
          r.import_document_number.Set(document.import.customs_document);
          r.import_document_date.Set(document.import.import_date);
          r.customs_office.Set(document.import.customs_office);
        }
        r.document_type.set(kPurchaseDocument);
        r.transfer_mark.set(' ');
        r.reserved_694.Blank();
        r.sending_warehouse.set(' ');
        r.receiving_warehouse.set(static_cast<std::uint8_t>('0' + h.warehouse));
        r.record_marker.set(kRecordMarker);
      });
}

// One item line: its stock entries, costs and customs data, its item record,
// and its movement under the next movement number. A line whose item no
// longer exists (deleted meanwhile) moves nothing.
void PostLine(SystemProgram& program, const CaptureDocument& document, int n, const CaptureLine& line) {
  if (ValidateItemCode(line.code, program.dims, program.screen())) return;
  const ItemLookup found = ReadItemByCode(program, line.code);
  if (found.missing) return;

  const CaptureHeader& h = document.header;
  const int month = InvoiceMonth(document);
  const bool costed = line.unit_cost != 0;
  UpdateRecord<ItemAccumulators>(program.channels()[kItemAccumulatorFileChannel], found.record_number,
                                 [&](ItemAccumulators& acc) {
                                   MbfDouble& entries = acc.Entries(h.warehouse, month);
                                   entries.set(entries.get() + line.quantity);
                                   if (costed) {
                                     acc.previous_cost_date = acc.last_cost_date;
                                     acc.previous_unit_cost = acc.last_unit_cost;
                                     acc.last_cost_date.Set(h.invoice_date);
                                     acc.last_unit_cost.set(line.unit_cost);
                                   }
                                   if (HasCustomsDocument(document)) {
                                     acc.import_document_number.Set(document.import.customs_document);
                                     acc.import_document_date.Set(document.import.import_date);
                                     acc.customs_office.Set(document.import.customs_office);
                                   }
                                 });

  // The item record under a lock of its own, read again: only the date, the
  // price and the cost change, so whatever another workstation changed in
  // the item since the capture read it stays.
  UpdateRecord<ItemRecord>(program.channels()[kItemFileChannel], found.record_number, [&](ItemRecord& item) {
    if (!item.Exists()) return false;
    item.last_purchase_date.Set(h.invoice_date);
    if (costed) {
      item.purchase_price.set(line.unit_cost);
      item.analysis_unit_cost.set(line.unit_cost / item.FactorUsed());
    }
    return true;
  });

  StockMovement movement{};
  movement.status.set(kInUseMark);
  movement.item_code.Set(line.code);
  movement.date.Set(h.invoice_date);
  movement.document_number.set(n);
  movement.line_status.set(kRegisteredLine);
  movement.movement_type.set(kPurchaseMovement);
  movement.quantity.set(line.quantity);
  movement.unit_cost.set(line.unit_cost);
  movement.amount.set(line.line_amount);
  movement.other_warehouse.set(' ');
  movement.warehouse.set(static_cast<std::uint8_t>('0' + h.warehouse));
  movement.record_marker.set(kRecordMarker);

  const std::uint64_t m = TakeMovementNumber(program);
  UpdateRecord<StockMovement>(program.channels()[kKardexFileChannel], m,
                              [&](StockMovement& record) { record = movement; });
}

// Every record of the document, under one shutdown guard. False, with
// nothing written, when the document file is full.
bool RegisterDocument(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                      bool& posted_flag) {
  ShutdownGuard posting;
  const int n = TakeDocumentNumberWithinCapacity(program);
  if (n == 0) return false;
  document.registered_number = n;
  WriteDocumentTax(program, build, document, n);
  WriteDocument(program, document, n);
  posted_flag = true;
  UpdateSupplier(program, document.header.supplier_number, [&](SupplierRecord& supplier) {
    supplier.AddPurchase(document.header.invoice_date, Registered(build, document, document.totals.subtotal));
  });
  for (const CaptureLine& line : document.lines) {
    if (line.IsItem()) PostLine(program, document, n, line);
  }
  return true;
}

// The file filled up under another workstation's postings: the capture ends
// as it does when it finds the file full at a new document.
[[noreturn]] void EndAtFullFile(SystemProgram& program, bool& posted_flag) {
  ShowErrorNoSpace(program.ws());
  if (posted_flag) ClearPurchasesChangedFlags(program);
  posted_flag = false;
  program.channels().CloseAll();
  throw ProgramEnd{};
}

}  // namespace

void PackDocumentLines(CaptureDocument& document) {
  document.packed.BlankLines();
  for (int i = 1; i <= kLineSlotCount; ++i) {
    const CaptureLine& line = document.lines[static_cast<std::size_t>(i - 1)];
    if (line.IsItem()) document.packed.SetLine(i, line.code, line.quantity, line.unit_cost);
  }
}

void PostPurchase(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                  CaptureMode mode, bool& posted_flag) {
  if (!RegisterDocument(program, build, document, posted_flag)) EndAtFullFile(program, posted_flag);

  if (mode != CaptureMode::kRegisterOnly) {
    const Key answer = AskKeyOnStatusRow(program.ws(), "Desea reimprimir ? (S/N)", kReprintAnswerColumn);
    if (answer == 'S') PrintPurchaseDocument(program, build, document, CaptureMode::kReprint);
    // The document and its reprint are one print job.
    program.ws().printer().Close();
  }
  program.screen().Beep();
}

}  // namespace compras
