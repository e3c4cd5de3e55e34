// Adding a supplier and renaming one, as the supplier maintenance, the
// order program and the correction program do it at their supplier
// prompts. Several workstations may do either while others post purchases
// to the same suppliers, so the one write is a locked read-change-write of
// the supplier record as it is in the file now (common/locked_update.h):
//
//   - a new supplier takes number n only while n is still free: status in
//     use, the name, no last purchase date, twelve months of 0 (the counter
//     of records 1 and 2 kept); then the company's count of suppliers in use
//     goes up by 1, under the company record's lock, as the count is in the
//     file. A number taken meanwhile shows "Ya existe..." and nothing is
//     written.
//   - a rename changes only the status and the name of a supplier still in
//     use, so a purchase posted to it meanwhile (its month, its last date)
//     stays. A supplier deleted meanwhile shows "No existe..." and nothing
//     is written.
//
//   if (!SaveSupplier(program, n, name, SupplierSave::kNew)) ... back to the supplier prompt ...
#ifndef COMPRAS_COMMON_SUPPLIER_SAVE_H_
#define COMPRAS_COMMON_SUPPLIER_SAVE_H_

#include <string_view>

#include "common/system_program.h"

namespace compras {

enum class SupplierSave {
  kNew,     // a supplier in a free number
  kRename,  // a new name for a supplier in use
};

// Writes supplier n's name as `kind` says; whether it was written. A refusal
// has shown its message and waited for its key.
// REQUIRES: the supplier file and the company file are open (channels 14
// and 4); 1 <= n <= the supplier capacity.
bool SaveSupplier(SystemProgram& program, int n, std::string_view name, SupplierSave kind);

// The company's count of suppliers in use changed by `by`, under the
// company record's lock, as the count is in the file now.
void ChangeSuppliersInUse(SystemProgram& program, int by);

}  // namespace compras

#endif  // COMPRAS_COMMON_SUPPLIER_SAVE_H_
