#include "documents/purchase_correction.h"

#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/capture_text.h"
#include "capture/posting.h"
#include "common/data_files.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/locked_update.h"
#include "common/money.h"
#include "common/month_totals_gate.h"
#include "common/records/item_accumulators.h"
#include "common/records/supplier_record.h"
#include "platform/shutdown.h"

namespace compras {
namespace {

// One item line to take back: its item's record and its quantity.
struct LineReversal {
  std::uint64_t item_record = 0;
  double quantity = 0;
};

// What the cancellation of a document takes back, and where.
struct Reversal {
  int warehouse = 0;  // 1 to 9
  int month = 0;      // 1 to 12, of the document's date
  int supplier = 0;   // 1 to the capacity
  double subtotal = 0;
  std::vector<LineReversal> lines;
};

// The fields a reversal is made of: another workstation's correction of
// any of them between the check and the write makes the check run again.
bool SameReversalFields(const PurchaseDocument& a, const PurchaseDocument& b) {
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return same(a.invoice_date, b.invoice_date) && same(a.supplier_number, b.supplier_number) &&
         same(a.class_amounts, b.class_amounts) && same(a.line_codes, b.line_codes) &&
         same(a.line_quantities, b.line_quantities) && same(a.receiving_warehouse, b.receiving_warehouse);
}

// The reversal of `document`, or nothing when it cannot be taken back: a
// receiving warehouse that is not 1 to 9, a date that is not a date (its
// month would be no slot), a supplier outside 1 to the capacity. A blank
// date is the working date's.
std::optional<Reversal> ReversalOf(SystemProgram& program, const PurchaseDocument& document, int capacity) {
  Reversal r;
  const char warehouse = document.receiving_warehouse.ch();
  if (warehouse < '1' || warehouse > '9') return std::nullopt;
  r.warehouse = warehouse - '0';
  // A blank date is the working date, as the correction shows it and a
  // save writes it back.
  std::string_view stored_date = document.invoice_date.view();
  if (IsBlankText(stored_date)) stored_date = program.sign_on.work_date;
  const DateParts date = ValidateDate(stored_date);
  if (date.err_flag) return std::nullopt;
  r.month = (date.month2[0] - '0') * 10 + (date.month2[1] - '0');
  r.supplier = document.supplier_number.get();
  if (r.supplier < 1 || r.supplier > capacity) return std::nullopt;
  r.subtotal = RoundedToCents(document.Subtotal());
  for (int i = 1; i <= kDocumentLineCount; ++i) {
    if (!document.LineHasItem(i)) continue;
    const std::optional<ItemLookup> found =
        ItemOfLine(program, document.line_codes[PurchaseDocument::Index(i)].view(), false);
    if (!found) continue;  // a concept line, or an item deleted since
    r.lines.push_back({found->record_number, document.line_quantities[PurchaseDocument::Index(i)].get()});
  }
  return r;
}

void TakeFromEntries(ItemAccumulators& acc, const Reversal& r, const LineReversal& line) {
  AddToEntries(acc, r.warehouse, r.month, -line.quantity);
}

void TakeFromSupplier(SupplierRecord& supplier, const Reversal& r) {
  MbfDouble& total = supplier.Month(r.month);
  total.set(total.get() - r.subtotal);
}

// Every value the cancellation writes, encoded first into copies of the
// records as they are now: a total that cannot be stored raises its data
// error here, before anything is written. Several lines of one item add up
// in one copy, as they do in the record.
void EncodeEveryValue(SystemProgram& program, const Reversal& r) {
  std::map<std::uint64_t, ItemAccumulators> accumulators;
  RecordFile& file = program.channels()[kItemAccumulatorFileChannel];
  for (const LineReversal& line : r.lines) {
    auto acc = accumulators.find(line.item_record);
    if (acc == accumulators.end()) {
      acc = accumulators.emplace(line.item_record, file.Get<ItemAccumulators>(line.item_record)).first;
    }
    TakeFromEntries(acc->second, r, line);
  }
  SupplierRecord supplier = ReadSupplier(program, r.supplier);
  TakeFromSupplier(supplier, r);
}

}  // namespace

bool IsCorrectable(const PurchaseDocument& document) { return document.IsRegistered() && document.IsPurchase(); }

CorrectionWrite CancelPurchase(SystemProgram& program, std::uint64_t n, int supplier_capacity, bool& changed) {
  RecordFile& documents = program.channels()[kPurchaseDocumentFileChannel];
  // A recalculation of the month totals running now is waited for before
  // the document is read; one that starts meanwhile waits for this.
  MonthTotalsGate gate(program.channels()[kSupplierFileChannel], MonthTotalsGate::Mode::kShared);
  for (;;) {
    const PurchaseDocument checked = documents.Get<PurchaseDocument>(n);
    if (!IsCorrectable(checked)) return CorrectionWrite::kGone;
    const std::optional<Reversal> reversal = ReversalOf(program, checked, supplier_capacity);
    if (!reversal) return CorrectionWrite::kRefused;
    EncodeEveryValue(program, *reversal);

    ShutdownGuard cancelling;
    enum { kFreed, kGone, kChanged } freed = kGone;
    UpdateRecord<PurchaseDocument>(documents, n, [&](PurchaseDocument& r) {
      if (!IsCorrectable(r)) return false;  // cancelled elsewhere meanwhile
      if (!SameReversalFields(r, checked)) {
        freed = kChanged;
        return false;
      }
      r.status.set(kFreeSlotMark);
      freed = kFreed;
      return true;
    });
    if (freed == kFreed) changed = true;
    if (freed == kGone) return CorrectionWrite::kGone;
    if (freed == kChanged) continue;  // checked again as it is now
    for (const LineReversal& line : reversal->lines) {
      UpdateRecord<ItemAccumulators>(program.channels()[kItemAccumulatorFileChannel], line.item_record,
                                     [&](ItemAccumulators& acc) { TakeFromEntries(acc, *reversal, line); });
    }
    UpdateSupplier(program, reversal->supplier, [&](SupplierRecord& supplier) {
      if (!supplier.InUse()) return false;  // freed since: its slot stays free
      TakeFromSupplier(supplier, *reversal);
      return true;
    });
    return CorrectionWrite::kWritten;
  }
}

CorrectionWrite SaveCorrectedHeader(SystemProgram& program, std::uint64_t n, const PurchaseDocument& corrected,
                                    bool& changed) {
  bool written = false;
  UpdateRecord<PurchaseDocument>(program.channels()[kPurchaseDocumentFileChannel], n, [&](PurchaseDocument& r) {
    if (!IsCorrectable(r)) return false;
    r.status.set(kInUseMark);
    r.invoice_number = corrected.invoice_number;
    r.invoice_date = corrected.invoice_date;
    r.supplier_number = corrected.supplier_number;
    r.class_amounts = corrected.class_amounts;
    r.exchange_rate = corrected.exchange_rate;
    r.record_marker.set(kRecordMarker);
    written = true;
    return true;
  });
  if (written) changed = true;
  return written ? CorrectionWrite::kWritten : CorrectionWrite::kGone;
}

}  // namespace compras
