// GRWCOM, the supplier file enlargement ("Aumentar proveedores"): raises
// the supplier capacity of the company record, appending empty slots to
// the supplier file. It never lowers it.
//
// The slots and the new capacity are one locked change of the company
// record: under its lock the capacity is read as the file holds it then,
// every slot from that capacity + 1 to the new one is written empty (status
// 255, blank name and date, 0 at position 38, twelve zero months), except a
// slot that already holds a supplier in use (status 0 and a name), which
// is kept; then the new capacity is stored and the lock let go. So two
// enlargements at once never write a slot twice and never lower the
// capacity: the second finds the first's capacity and adds only what lies
// beyond it, or, when its entry is no longer greater, is refused with a
// beep. A crash or a full disk in the middle leaves the capacity as it was
// and extra empty slots past it, which a later enlargement writes again.
// Every other field of the company record (the capture's movement counter,
// the suppliers in use) is kept as the file holds it.
//
// An entry that is not greater than the capacity, or above 32767 (the
// capacity is a 16-bit integer), is refused with a beep.
#ifndef COMPRAS_MAINTENANCE_SUPPLIER_FILE_ENLARGEMENT_H_
#define COMPRAS_MAINTENANCE_SUPPLIER_FILE_ENLARGEMENT_H_

#include <string_view>

#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kSupplierFileEnlargementPath = "\\ZORCOM2\\GRWCOM";

class SupplierFileEnlargementProgram : public SystemProgram {
 public:
  explicit SupplierFileEnlargementProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void DrawScreen();
  void ShowCapacity(int capacity);
  // Appends the slots up to `wanted` under the company record's lock; the
  // capacity stored, or 0 when the file's capacity was no longer below it.
  int Enlarge(int wanted);
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_SUPPLIER_FILE_ENLARGEMENT_H_
