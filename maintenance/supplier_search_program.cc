/*
 * Runs one supplier search for a calling program: the request is read from the hand-over record,
 * the name window runs, and the outcome goes back into that same record. Start-up must come first,
 * because the capacity is read through a company file channel that is not opened here.
 */
#include "maintenance/supplier_search_program.h"

#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/records/company_record.h"
#include "common/start_up.h"

namespace compras {
namespace {

// The supplier capacity is the company file's first record, whichever
// company the sign-on record names.
constexpr std::uint64_t kCapacityCompanyRecord = 1;

}  // namespace

void SupplierSearchProgram::Run() {
  RunWithErrorHandler(*this, [this] { Search(); }, ErrorHandlerOptions::WithoutPrinter());
}

void SupplierSearchProgram::Search() {
  StartUp(*this, StartUpOptions::Ordinary(0));
  const SupplierLookupParams params = ReadParams();
  const int capacity =
      channels()[kCompanyFileChannel].Get<CompanyRecord>(kCapacityCompanyRecord).supplier_capacity.get();
  // Any mode other than kReuseNameIndex, even an unexpected value, rebuilds the index.
  const NameIndexUse use =
      params.index_mode.get() == kReuseNameIndex ? NameIndexUse::kReuseWhenEmptyEntry : NameIndexUse::kRebuild;
  const SupplierPick pick = SearchSupplierByName(*this, {params.row.get(), params.col.get()}, capacity, use);
  WriteAnswer(pick);
  channels().CloseAll();
}

SupplierLookupParams SupplierSearchProgram::ReadParams() {
  RecordFile& file = channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof(SupplierLookupParams));
  const SupplierLookupParams params = file.Get<SupplierLookupParams>(1);
  // Closed before the search, since WriteAnswer opens the same channel again.
  channels().Close(kSupplierLookupChannel);
  return params;
}

void SupplierSearchProgram::WriteAnswer(const SupplierPick& pick) {
  RecordFile& file = channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof(SupplierLookupParams));
  // Put replaces the whole record, so it is read again to keep the caller's row, column and mode.
  SupplierLookupParams params = file.Get<SupplierLookupParams>(1);
  if (pick.picked) {
    params.chosen_supplier = pick.code;
    params.chosen_flag.set(kSupplierPicked);
  } else {
    // Blanks differ from the zero bytes a caller's set(0) leaves, so "nothing picked" can be told
    // from "no answer".
    params.chosen_supplier.bytes = {' ', ' '};
    params.chosen_flag.set(0);
  }
  file.Put(1, params);
  channels().Close(kSupplierLookupChannel);
}

}  // namespace compras
