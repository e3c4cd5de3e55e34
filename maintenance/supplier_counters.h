// CNTCOM, the supplier counters: a person who knows the system password
// looks at the number of suppliers in use and the supplier capacity of
// company record 1, beside position 38 of supplier records 2 and 1, and
// overwrites them. Started from outside the system; it opens the nine data
// files from the names of "ZORBAL.ALM", asks no program password, draws no
// header and is built on the plain screen kit (common/plain_screen_kit.h).
//
// The key: four keystrokes, never shown, compared with the four characters
// of the stored password (blanks included); a second wrong key ends the
// program. The date is asked and checked (an empty one is today's) and not
// used. Then the count and the capacity: Esc at either ends the program
// with nothing written; a capacity below 0 is refused with the bell. The
// counters typed, and only those (a field left empty keeps what the file
// holds then), are written by a locked re-read-change-write of company
// record 1, which waits ("pd...") for a lock held elsewhere. A count below
// 0 or above the capacity is written as typed.
#ifndef COMPRAS_MAINTENANCE_SUPPLIER_COUNTERS_H_
#define COMPRAS_MAINTENANCE_SUPPLIER_COUNTERS_H_

#include <memory>
#include <optional>
#include <string_view>

#include "common/plain_screen_kit.h"
#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kSupplierCountersPath = "\\ZORCOM2\\CNTCOM";

class SupplierCountersProgram : public SystemProgram {
 public:
  explicit SupplierCountersProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  bool AskSystemKey();
  void AskDate();
  // The typed value of a counter field; nothing when left empty; Esc ends.
  bool AskCounter(int row, std::optional<int>& value, bool refuse_negative);

  std::unique_ptr<LockWaiter> lock_waiter_;
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_SUPPLIER_COUNTERS_H_
