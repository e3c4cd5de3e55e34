// SUPCOM, the supplier maintenance ("Alta de proveedores"): adds, renames
// and deletes suppliers. A supplier is a number of the supplier file, 1 to
// the supplier capacity of the company record; a free number has status
// 255. The program keeps the company's count of suppliers in use and mirrors
// every change into the supplier directory file, which other systems of the
// suite keep more data in.
//
// The screen: the supplier number at row 7, column 10 ("0000" takes the
// first free number, F8 the name window), then for a supplier in use the
// choice "<1> baja" (1 deletes, Enter renames), then the name at row 9,
// column 10. Esc at the number ends the program.
//
// Several workstations may maintain suppliers while others post purchases,
// so every change is a locked read-change-write of the one record it
// touches (common/locked_update.h): an add takes the number only if it is
// still free; a rename or a delete changes the status and the name of a
// supplier still in use and keeps the month totals and the last purchase
// date a capture may have posted meanwhile; the count in use changes in the
// company record as it is in the file. A renamed supplier's directory record
// keeps every byte but its status and its name; a directory record never
// written, or free, is written whole.
#ifndef COMPRAS_MAINTENANCE_SUPPLIER_MAINTENANCE_H_
#define COMPRAS_MAINTENANCE_SUPPLIER_MAINTENANCE_H_

#include <string>
#include <string_view>

#include "common/suite_programs.h"  // kSupplierMaintenancePath
#include "common/system_program.h"

namespace compras {

class SupplierMaintenanceProgram : public SystemProgram {
 public:
  explicit SupplierMaintenanceProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void Maintain();
  void DrawScreen();
  void EmptyFields();
  // The number prompt and what follows for one supplier; false when the
  // user leaves the program.
  bool OneSupplier();
  // An existing supplier: delete, rename or back.
  void ExistingSupplier(int n, const std::string& name);
  // The name prompt; `current` is the name it starts with.
  void NamePrompt(int n, std::string current, bool is_new);
  void Save(int n, const std::string& name, bool is_new);
  void Delete(int n);
  // The first free number, 0 when every number is in use.
  int FirstFreeNumber(int capacity);
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_SUPPLIER_MAINTENANCE_H_
