// The readers and writers of the shared data files: the routines that open
// the company files derived from the ItemFileName, the item lookup by code,
// and the reads and locked changes of the shared counters and settings.
//
// Every routine takes the running program: the channels are its channel
// table, the file names come from its sign-on values, the item dimensions
// from its SystemParameters. Files are opened on their fixed channels
// (common/file_set.h); opening a channel that is already open is a data
// error, as for any other open. Every change of a shared record goes through
// UpdateRecord (common/locked_update.h).
#ifndef COMPRAS_COMMON_DATA_FILES_H_
#define COMPRAS_COMMON_DATA_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_set.h"
#include "common/locked_update.h"
#include "common/records/category_records.h"
#include "common/records/company_record.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "platform/files.h"

namespace compras {

// --- Company files derived from the ItemFileName ------------------------------

// The item file, channel 7, 123-byte records. Programs that use items open
// it once at start-up.
RecordFile& OpenItemFile(SystemProgram& program);
// The title file on channel 16, and on channel 19 for the capture, order,
// reprint and document-query programs. Opened once and kept open.
RecordFile& OpenTitleFile(SystemProgram& program);
RecordFile& OpenTitleFile19(SystemProgram& program);
// The document tax file, channel 21, 8-byte records.
RecordFile& OpenDocumentTaxFile(SystemProgram& program);
// The kardex (stock movement) file, channel 20, 46-byte records.
RecordFile& OpenKardexFile(SystemProgram& program);
// The special-tax rate file, channel 28, 8-byte records.
RecordFile& OpenSpecialTaxRateFile(SystemProgram& program);

// --- Items ------------------------------------------------------------------------

// What ReadItemByCode finds: the slot's record number (ItemRecNo), the item
// record read from channel 7, and whether the slot holds no item (ErrFlag).
struct ItemLookup {
  std::uint64_t record_number = 0;
  ItemRecord item{};
  bool missing = true;
};

// Reads the item file slot of `code` (channel 7, opened by OpenItemFile).
// The type is character 1 ("1", "2", any other digit is type 3), the group
// characters 2-3, the number 4-7. The item is missing when its slot is free
// (status 255). Callers check the code with ValidateItemCode first; a code
// that is not seven digits, or that has no slot (group or number 0), is
// reported missing without reading anything (record number 0).
ItemLookup ReadItemByCode(SystemProgram& program, std::string_view code);

// --- The company record -------------------------------------------------------------

// The company's record number in the company file (from the sign-on record).
std::uint64_t CompanyRecordNumber(const SystemProgram& program);

// The company record, read without a lock (channel 4).
CompanyRecord ReadCompanyRecord(SystemProgram& program);

// Changes the company record under its lock: the change is applied to the
// record as it is in the file now. Returns the record as written.
template <class Change>
CompanyRecord UpdateCompanyRecord(SystemProgram& program, Change&& change) {
  return UpdateRecord<CompanyRecord>(program.channels()[kCompanyFileChannel], CompanyRecordNumber(program),
                                     std::forward<Change>(change));
}

// Takes the next stock-movement number: the movement counter of the company
// record goes up by 1 under the record's lock; returns the new number, the
// kardex record the caller then writes under a lock of its own. A counter
// that cannot give a new number exactly (at kMaxMovementNumber or past it,
// or negative: a damaged record) raises SystemError kErrOverflow and
// nothing is written. So does, with kErrBadRecordNumber, a new number whose
// kardex record (channel 20, open) holds a registered movement: a counter
// set back never writes over a movement.
std::uint64_t TakeMovementNumber(SystemProgram& program);

// Raises the same errors, having written nothing, when the counter cannot
// give `count` more numbers: a writer of several movements checks this
// before it writes anything, so it never stops halfway through. The check is
// made under the counter's lock (nothing is written): a movement another
// workstation is writing meanwhile has a number it took before, at most the
// counter then, so it never lies among the records checked and is never
// taken for a counter set back.
void CheckMovementNumbersLeft(SystemProgram& program, std::uint64_t count);

// --- The document counters (records 1 and 2 of the purchase document file) ----------

// The highest document number allowed (record 1, position 656), read
// without a lock.
int DocumentCapacity(SystemProgram& program);
// The last document number used (record 2, position 656).
int LastDocumentNumber(SystemProgram& program);
// Takes the next document number under the lock of record 2: the last
// number goes up by 1, every other byte of record 2 (document 2) is kept.
// Returns the new number, or 0 with nothing written when the file is full
// (the last number at the capacity: another workstation may have filled it
// since the caller looked).
// A damaged counter never hands out a number that is in use: a last number
// below 0 or past the capacity, or a next slot that holds a registered
// document (the counter set back), raises SystemError kErrBadRecordNumber
// under the lock, before anything is written.
int TakeDocumentNumber(SystemProgram& program);

// --- Names ------------------------------------------------------------------------------

// The name of warehouse n (1 to 9) from an open title file (channel 16 or
// 19), or nothing when its title is blank (the warehouse does not exist) or
// n is not 1 to 9.
std::optional<std::string> ReadWarehouseName(RecordFile& titles, int n);

// Subcategory k (1 to 10) and selection name n (1 to 20) of the category
// file (channel 2); another number is a data error.
SubcategoryRecord ReadSubcategory(SystemProgram& program, int k);
SelectionNameRecord ReadSelectionName(SystemProgram& program, int n);

// --- Suppliers ------------------------------------------------------------------------------

// Supplier n, record n of the supplier file (channel 14), without a lock.
SupplierRecord ReadSupplier(SystemProgram& program, int n);

// Changes supplier n under its lock (purchases of a month, a name, a new
// supplier in a free number). Returns the record as written.
template <class Change>
SupplierRecord UpdateSupplier(SystemProgram& program, int n, Change&& change) {
  return UpdateRecord<SupplierRecord>(program.channels()[kSupplierFileChannel],
                                      n > 0 ? static_cast<std::uint64_t>(n) : 0, std::forward<Change>(change));
}

}  // namespace compras

#endif  // COMPRAS_COMMON_DATA_FILES_H_
