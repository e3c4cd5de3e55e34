#include "common/data_files.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/item_code.h"
#include "common/records/slot_index.h"
#include "common/records/stock_movement.h"
#include "common/records/title_record.h"
#include "common/records/warehouse.h"
#include "platform/errors.h"

namespace compras {
namespace {

DataFileName Names(const SystemProgram& program) { return DataFileName::FromSignOn(program.sign_on); }

RecordFile& Open(SystemProgram& program, const FileSlot& slot, const std::string& name) {
  return program.channels().Open(slot.channel, name, slot.record_length);
}

}  // namespace

RecordFile& OpenItemFile(SystemProgram& program) {
  return Open(program, kItemFile, Names(program).ItemFileName());
}

RecordFile& OpenTitleFile(SystemProgram& program) {
  return Open(program, kTitleFile, Names(program).TitleFileName());
}

RecordFile& OpenTitleFile19(SystemProgram& program) {
  return Open(program, kDocumentTitleFile, Names(program).TitleFileName());
}

RecordFile& OpenDocumentTaxFile(SystemProgram& program) {
  return Open(program, kDocumentTaxFile, Names(program).DocumentTaxFileName());
}

RecordFile& OpenKardexFile(SystemProgram& program) {
  return Open(program, kKardexFile, Names(program).KardexFileName());
}

RecordFile& OpenSpecialTaxRateFile(SystemProgram& program) {
  return Open(program, kSpecialTaxRateFile, Names(program).SpecialTaxRateFileName());
}

ItemLookup ReadItemByCode(SystemProgram& program, std::string_view code) {
  ItemLookup found;
  found.record_number = ItemFileRecordOf(program.dims, code);
  if (found.record_number == 0) return found;
  found.item = program.channels()[kItemFileChannel].Get<ItemRecord>(found.record_number);
  found.missing = !found.item.Exists();
  return found;
}

std::uint64_t CompanyRecordNumber(const SystemProgram& program) {
  // 0 or less (a sign-on record never written) is record 0, which the file
  // refuses as a bad record number.
  int n = program.sign_on.company_record;
  return n > 0 ? static_cast<std::uint64_t>(n) : 0;
}

CompanyRecord ReadCompanyRecord(SystemProgram& program) {
  return program.channels()[kCompanyFileChannel].Get<CompanyRecord>(CompanyRecordNumber(program));
}

namespace {

// A record never written reads as zero bytes. Its status reads as the
// registered one, but it holds nothing that a counter could write over.
template <class R>
bool NeverWritten(const R& record) {
  const R blank{};
  return std::memcmp(&blank, &record, sizeof record) == 0;
}

bool HoldsRegisteredMovement(const StockMovement& m) { return m.status.get() == kInUseMark && !NeverWritten(m); }

// Records 1 and 2 carry the counters whether or not they hold documents, so
// their counter bytes say nothing of a document.
bool HoldsRegisteredDocument(const PurchaseDocument& r) {
  PurchaseDocument without_counter = r;
  without_counter.counter = Int16{};
  return r.IsRegistered() && !NeverWritten(without_counter);
}

// The data error of a counter that cannot be right: outside what its file
// holds, or naming a record in use (a counter set back).
[[noreturn]] void DamagedCounter(int place, const std::string& what) {
  throw SystemError(kErrBadRecordNumber, place, what);
}

// Raises the data error of a counter that cannot give `count` more numbers
// exactly. Past 2^24 the single-precision counter loses the +1 and would
// give the same number twice; a negative one would give movement 1 again.
void CheckMovementCounter(const CompanyRecord& r, std::uint64_t count) {
  const double last = r.last_movement_number.get();
  if (!(last >= 0) || last + static_cast<double>(count) > static_cast<double>(kMaxMovementNumber)) {
    char stored[32];
    std::snprintf(stored, sizeof stored, "%.9g", last);
    throw SystemError(kErrOverflow, kCompanyFileChannel,
                      std::string("El contador de movimientos no admite otro: ") + stored);
  }
}

// The same for the kardex records the next `count` numbers name: none may
// hold a registered movement.
// They are read in one read.
void CheckMovementRecordsFree(SystemProgram& program, std::uint64_t last, std::uint64_t count) {
  std::vector<StockMovement> records(count);
  program.channels()[kKardexFileChannel].ReadRecords(
      last + 1, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(records.data()), count * sizeof(StockMovement)));
  for (std::uint64_t i = 0; i < count; ++i) {
    if (HoldsRegisteredMovement(records[i])) {
      DamagedCounter(kKardexFileChannel, "El movimiento " + std::to_string(last + 1 + i) + " ya esta registrado");
    }
  }
}

}  // namespace

std::uint64_t TakeMovementNumber(SystemProgram& program) {
  CompanyRecord written = UpdateCompanyRecord(program, [&](CompanyRecord& r) {
    CheckMovementCounter(r, 1);
    CheckMovementRecordsFree(program, r.LastMovementNumber(), 1);
    r.last_movement_number.set(static_cast<double>(r.LastMovementNumber() + 1));
  });
  return written.LastMovementNumber();
}

void CheckMovementNumbersLeft(SystemProgram& program, std::uint64_t count) {
  if (count == 0) return;
  UpdateCompanyRecord(program, [&](CompanyRecord& company) {
    CheckMovementCounter(company, count);
    CheckMovementRecordsFree(program, company.LastMovementNumber(), count);
    return false;  // nothing to write
  });
}

int DocumentCapacity(SystemProgram& program) {
  return program.channels()[kPurchaseDocumentFileChannel]
      .Get<PurchaseDocument>(kDocumentCapacityRecord)
      .counter.get();
}

int LastDocumentNumber(SystemProgram& program) {
  return program.channels()[kPurchaseDocumentFileChannel]
      .Get<PurchaseDocument>(kLastDocumentNumberRecord)
      .counter.get();
}

int TakeDocumentNumber(SystemProgram& program) {
  RecordFile& documents = program.channels()[kPurchaseDocumentFileChannel];
  // The capacity (record 1) is read before the lock: it only ever grows, so
  // a number within it then is within it still. The slot the number would
  // take is read under the lock, where no other workstation can take it.
  const int capacity = DocumentCapacity(program);
  int n = 0;
  UpdateRecord<PurchaseDocument>(documents, kLastDocumentNumberRecord, [&](PurchaseDocument& counter) {
    const int last = counter.counter.get();
    if (last < 0 || last > capacity) {
      DamagedCounter(kPurchaseDocumentFileChannel,
                  "Ultimo documento " + std::to_string(last) + " fuera de 0 a " + std::to_string(capacity));
    }
    if (last == capacity) return false;
    const int next = last + 1;
    const PurchaseDocument slot = next == static_cast<int>(kLastDocumentNumberRecord)
                                      ? counter
                                      : documents.Get<PurchaseDocument>(static_cast<std::uint64_t>(next));
    if (HoldsRegisteredDocument(slot)) {
      DamagedCounter(kPurchaseDocumentFileChannel, "El documento " + std::to_string(next) + " ya esta registrado");
    }
    counter.counter.set(next);
    n = next;
    return true;
  });
  return n;
}

std::optional<std::string> ReadWarehouseName(RecordFile& titles, int n) {
  if (n < 1 || n > kWarehouseCount) return std::nullopt;
  TitleRecord title = titles.Get<TitleRecord>(WarehouseTitleRecordNumber(n));
  if (title.IsBlank()) return std::nullopt;
  return title.title.str();
}

SubcategoryRecord ReadSubcategory(SystemProgram& program, int k) {
  return program.channels()[kCategoryFileChannel].Get<SubcategoryRecord>(
      SubcategoryRecordNumber(static_cast<int>(SlotIndex(k, kSubcategoryCount)) + 1));
}

SelectionNameRecord ReadSelectionName(SystemProgram& program, int n) {
  return program.channels()[kCategoryFileChannel].Get<SelectionNameRecord>(
      SelectionNameRecordNumber(static_cast<int>(SlotIndex(n, kSelectionCount)) + 1));
}

SupplierRecord ReadSupplier(SystemProgram& program, int n) {
  // A number below 1 is record 0, a bad record number for the file.
  return program.channels()[kSupplierFileChannel].Get<SupplierRecord>(n > 0 ? static_cast<std::uint64_t>(n) : 0);
}

}  // namespace compras
