// Registering a captured purchase. Every shared record is changed under a
// lock of that one record (lock, read, change, write, unlock), one record
// at a time, in this order: the document counter, the document's tax, the
// document, the supplier, and for each item line its accumulators, its item
// record, the company's movement counter and the movement itself. No two
// locks are ever held at once, so two workstations posting at the same time
// cannot wait on each other.
//
// Before the document number is taken, the supplier is read again under its
// lock (one deleted meanwhile refuses the registration), every value the
// document will write is encoded once into copies of the records, and the
// movement numbers it will take are checked: a value that cannot be stored,
// or a counter that would write over a registered record, stops the posting
// with its data error while every file is still as it was. The records are then written under a ShutdownGuard: a hang-up or a
// termination that arrives meanwhile lets the posting finish before the
// session ends.
#include "capture/posting.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/flags.h"
#include "common/item_check.h"
#include "common/locked_update.h"
#include "common/messages.h"
#include "common/month_totals_gate.h"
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

// --- What each record gets ---------------------------------------------------------
//
// Each change is one routine, applied under the record's lock when the
// document is registered, and first to a copy of the record as it is now,
// before anything is written (EncodeEveryValue).

void SetDocumentTax(DocumentTaxRecord& tax, const CaptureBuild& build, const CaptureDocument& document) {
  tax.vat.set(Registered(build, document, document.totals.vat));
}

// The document record over what record n held: its counter bytes at 656
// stay, and so do its import fields when the document has no customs data.
void FillDocument(PurchaseDocument& r, const CaptureDocument& document) {
  const CaptureHeader& h = document.header;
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
}

void AddToSupplier(SupplierRecord& supplier, const CaptureBuild& build, const CaptureDocument& document) {
  supplier.AddPurchase(document.header.invoice_date, Registered(build, document, document.totals.subtotal));
}

// A line's stock entries, costs and customs data.
void AddToAccumulators(ItemAccumulators& acc, const CaptureDocument& document, const CaptureLine& line) {
  const CaptureHeader& h = document.header;
  AddToEntries(acc, h.warehouse, InvoiceMonth(document), line.quantity);
  if (line.unit_cost != 0) {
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
}

// Only the date, the price and the cost of the item change. False for an
// item that no longer exists.
bool SetItemCosts(ItemRecord& item, const CaptureDocument& document, const CaptureLine& line) {
  if (!item.Exists()) return false;
  item.last_purchase_date.Set(document.header.invoice_date);
  if (line.unit_cost != 0) {
    item.purchase_price.set(line.unit_cost);
    item.analysis_unit_cost.set(line.unit_cost / item.FactorUsed());
  }
  return true;
}

StockMovement MovementOf(const CaptureDocument& document, int n, const CaptureLine& line) {
  const CaptureHeader& h = document.header;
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
  return movement;
}

// --- Registering ------------------------------------------------------------------------

// Every value the document will write, encoded into copies of the records
// as they are now, before the document number is taken: a value that a
// record cannot hold (an MBF real of 2^127 or more) raises its data error
// here, while every file is still as it was, instead of leaving a number
// used without its document or a document without its lines. So does a
// movement counter with too few numbers left for the lines. Several lines
// of one item add up in one copy, as they do in the record.
// Between this and the writes another workstation may add to the same
// supplier month or stock entries; the capture bounds every typed amount,
// so only totals already near the limit of the field could still overflow
// there.
void EncodeEveryValue(SystemProgram& program, const CaptureBuild& build, const CaptureDocument& document) {
  DocumentTaxRecord tax{};
  SetDocumentTax(tax, build, document);
  PurchaseDocument record = document.packed;
  FillDocument(record, document);
  SupplierRecord supplier = ReadSupplier(program, document.header.supplier_number);
  AddToSupplier(supplier, build, document);
  std::map<std::uint64_t, ItemAccumulators> accumulators;
  std::map<std::uint64_t, ItemRecord> items;
  RecordFile& accumulator_file = program.channels()[kItemAccumulatorFileChannel];
  std::uint64_t movements = 0;
  for (const CaptureLine& line : document.lines) {
    if (!line.IsItem()) continue;
    const std::optional<ItemLookup> found = ItemOfLine(program, line.code, false);
    if (!found) continue;
    ++movements;
    auto acc = accumulators.find(found->record_number);
    if (acc == accumulators.end()) {
      acc = accumulators.emplace(found->record_number, accumulator_file.Get<ItemAccumulators>(found->record_number))
                .first;
    }
    AddToAccumulators(acc->second, document, line);
    SetItemCosts(items.try_emplace(found->record_number, found->item).first->second, document, line);
    MovementOf(document, document.last_document_number + 1, line);
  }
  // A movement counter that cannot number every line would stop the posting
  // halfway, with the first lines written and the others never.
  CheckMovementNumbersLeft(program, movements);
}

// One item line: its stock entries, costs and customs data, its item record,
// and its movement under the next movement number.
void PostLine(SystemProgram& program, const CaptureDocument& document, int n, const CaptureLine& line) {
  const std::optional<ItemLookup> found = ItemOfLine(program, line.code, true);
  if (!found) return;
  UpdateRecord<ItemAccumulators>(program.channels()[kItemAccumulatorFileChannel], found->record_number,
                                 [&](ItemAccumulators& acc) { AddToAccumulators(acc, document, line); });

  // The item record under a lock of its own, read again: whatever another
  // workstation changed in the item since the capture read it stays.
  UpdateRecord<ItemRecord>(program.channels()[kItemFileChannel], found->record_number,
                           [&](ItemRecord& item) { return SetItemCosts(item, document, line); });

  const StockMovement movement = MovementOf(document, n, line);
  const std::uint64_t m = TakeMovementNumber(program);
  UpdateRecord<StockMovement>(program.channels()[kKardexFileChannel], m,
                              [&](StockMovement& record) { record = movement; });
}

// Whether supplier n is still in use, read under its lock: another
// workstation may have deleted it since the capture chose it.
bool SupplierInUse(SystemProgram& program, int n) {
  bool in_use = false;
  UpdateSupplier(program, n, [&](SupplierRecord& supplier) {
    in_use = supplier.InUse();
    return false;  // nothing to write
  });
  return in_use;
}

enum class Registration { kRegistered, kFileFull, kSupplierGone };

// Every record of the document, under one shutdown guard and the month
// totals' gate held shared. Nothing is
// written when the supplier is no longer in use or the document file is
// full.
Registration RegisterDocument(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                              bool& posted_flag) {
  // A recalculation of the month totals running now is waited for before
  // anything is read or written; one that starts meanwhile waits for this.
  MonthTotalsGate gate(program.channels()[kSupplierFileChannel], MonthTotalsGate::Mode::kShared);
  ShutdownGuard posting;
  if (!SupplierInUse(program, document.header.supplier_number)) return Registration::kSupplierGone;
  EncodeEveryValue(program, build, document);
  const int n = TakeDocumentNumber(program);
  if (n == 0) return Registration::kFileFull;
  document.registered_number = n;

  UpdateRecord<DocumentTaxRecord>(OpenDocumentTaxFile(program), static_cast<std::uint64_t>(n),
                                  [&](DocumentTaxRecord& tax) { SetDocumentTax(tax, build, document); });
  program.channels().Close(kDocumentTaxFileChannel);
  UpdateRecord<PurchaseDocument>(program.channels()[kPurchaseDocumentFileChannel], static_cast<std::uint64_t>(n),
                                 [&](PurchaseDocument& r) { FillDocument(r, document); });
  posted_flag = true;
  // A supplier deleted in the moment since the check keeps its free slot
  // as it is.
  UpdateSupplier(program, document.header.supplier_number, [&](SupplierRecord& supplier) {
    if (!supplier.InUse()) return false;
    AddToSupplier(supplier, build, document);
    return true;
  });
  for (const CaptureLine& line : document.lines) {
    if (line.IsItem()) PostLine(program, document, n, line);
  }
  return Registration::kRegistered;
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

std::optional<ItemLookup> ItemOfLine(SystemProgram& program, std::string_view code, bool beep) {
  const bool invalid = beep ? ValidateItemCode(code, program.dims, program.screen())
                            : !IsValidItemCode(code, program.dims);
  if (invalid) return std::nullopt;
  ItemLookup found = ReadItemByCode(program, code);
  if (found.missing) return std::nullopt;
  return found;
}

void AddToEntries(ItemAccumulators& acc, int warehouse, int month, double quantity) {
  MbfDouble& entries = acc.Entries(warehouse, month);
  entries.set(entries.get() + quantity);
}

void PackDocumentLines(CaptureDocument& document) {
  document.packed.BlankLines();
  for (int i = 1; i <= kLineSlotCount; ++i) {
    const CaptureLine& line = document.lines[static_cast<std::size_t>(i - 1)];
    if (line.IsItem()) document.packed.SetLine(i, line.code, line.quantity, line.unit_cost);
  }
}

bool PostPurchase(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                  CaptureMode mode, bool& posted_flag) {
  switch (RegisterDocument(program, build, document, posted_flag)) {
    case Registration::kRegistered: break;
    case Registration::kFileFull: EndAtFullFile(program, posted_flag);
    case Registration::kSupplierGone:
      // The printout made for it ends its print job unregistered.
      if (mode != CaptureMode::kRegisterOnly) program.ws().printer().Close();
      ShowErrorNotFound(program.ws());
      return false;
  }

  if (mode != CaptureMode::kRegisterOnly) {
    const Key answer = AskKeyOnStatusRow(program.ws(), "Desea reimprimir ? (S/N)", kReprintAnswerColumn);
    if (answer == 'S') PrintPurchaseDocument(program, build, document, CaptureMode::kReprint);
    // The document and its reprint are one print job.
    program.ws().printer().Close();
  }
  program.screen().Beep();
  return true;
}

}  // namespace compras
