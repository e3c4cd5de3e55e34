// SRCCOM, the supplier search program: a small program that another program
// starts as a child so the user can pick a supplier by name. The caller puts
// the place of its name field and the index mode into the hand-over record
// (record 1 of "PARPRV.ALM", common/records/supplier_lookup_params.h), starts
// the program and reads the answer from the same record.
//
// It differs from an ordinary program: it asks no password, paints no
// background and no header, and draws its window over the caller's screen
// (the caller saves its screen before and restores it after). Its error
// handler has no printer branch, as it prints nothing. The window is the
// supplier name window of every program (common/supplier_search.h); with
// index mode 1 an empty entry lists the name index as the previous search
// on this workstation left it. The supplier capacity is read from record 1
// of the company file.
//
// The answer: the number field of the picked index record and 1, or two
// blanks and 0 when nothing was picked. A failed sort ends the program
// without an answer, so the caller reads back the zeros it wrote.
#ifndef COMPRAS_MAINTENANCE_SUPPLIER_SEARCH_PROGRAM_H_
#define COMPRAS_MAINTENANCE_SUPPLIER_SEARCH_PROGRAM_H_

#include "common/records/supplier_lookup_params.h"
#include "common/system_program.h"
#include "common/supplier_search.h"

namespace compras {

class SupplierSearchProgram : public SystemProgram {
 public:
  explicit SupplierSearchProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void Search();
  SupplierLookupParams ReadParams();
  void WriteAnswer(const SupplierPick& pick);
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_SUPPLIER_SEARCH_PROGRAM_H_
