// SupplierLookupParams, record 1 of "PARPRV.ALM" (10-byte records, channel 55
// on both sides): the hand-over between a program that lets the user pick a
// supplier by name and the supplier search program \ZORCOM2\SRCCOM.
//
// The caller writes the place of the name field, the index mode, and zeros
// for the answer; closes the file; starts SRCCOM; reopens the file and reads
// the answer. SRCCOM writes the chosen supplier (two blanks when nothing was
// picked) and the chosen flag. The name "PARPRV.ALM" carries no drive: the
// file system keeps it in the workstation's own directory, so two
// workstations searching at the same moment never take each other's pick.
#ifndef COMPRAS_COMMON_RECORDS_SUPPLIER_LOOKUP_PARAMS_H_
#define COMPRAS_COMMON_RECORDS_SUPPLIER_LOOKUP_PARAMS_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kSupplierLookupChannel = 55;
constexpr std::string_view kSupplierLookupFileName = "PARPRV.ALM";
constexpr std::string_view kSupplierSearchPath = "\\ZORCOM2\\SRCCOM";

// Index mode 1: with no name typed, list the name index the previous search
// left; any other value rebuilds it.
constexpr int kReuseNameIndex = 1;
constexpr int kRebuildNameIndex = 0;
// Chosen flag.
constexpr int kSupplierPicked = 1;

struct SupplierLookupParams {
  Int16 row;              // 1  screen row of the name field
  Int16 col;              // 3  screen column of the name field
  Int16 index_mode;       // 5
  Int16 chosen_supplier;  // 7  written 0 by the caller; the answer (two blanks: none)
  Int16 chosen_flag;      // 9  written 0 by the caller; 1 when a supplier was picked
};
COMPRAS_RECORD_SIZE(SupplierLookupParams, 10);
COMPRAS_FIELD_AT(SupplierLookupParams, row, 1);
COMPRAS_FIELD_AT(SupplierLookupParams, col, 3);
COMPRAS_FIELD_AT(SupplierLookupParams, index_mode, 5);
COMPRAS_FIELD_AT(SupplierLookupParams, chosen_supplier, 7);
COMPRAS_FIELD_AT(SupplierLookupParams, chosen_flag, 9);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SUPPLIER_LOOKUP_PARAMS_H_
