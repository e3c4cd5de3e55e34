// The system state flag ("SISTEMA.PRU") and the suite's flags
// ("DIRAVE.RUV"), both on channel 11 (layouts in common/records/flags.h).
//
// The state flag is written "1" whenever the user leaves the purchasing
// system (the menu's exits, a refused program password) and "0" by the
// sign-on; each routine opens channel 11, does its one read or write and
// closes it.
//
// The purchasing system only lowers suite flags: 97, 100 and 101 after it
// registered, changed or deleted purchases. ClearFlag, SetFlag and ReadFlag
// open "DIRAVE.RUV" on channel 11 when it is not open and leave it open;
// CloseFlagFile closes it. A flag is changed under the lock of record 1,
// re-read and written back at once, so a change made by another workstation
// in between is never undone.
#ifndef COMPRAS_COMMON_FLAGS_H_
#define COMPRAS_COMMON_FLAGS_H_

#include <array>
#include <cstdint>

#include "common/records/flags.h"
#include "platform/program.h"

namespace compras {

// "SISTEMA.PRU". REQUIRES: channel 11 closed.
void MarkSystemLeft(Program& program);    // writes "1"
void MarkSystemInside(Program& program);  // writes "0" (sign-on only)
// The stored character: '0', '1', or 0 when the file was never written.
std::uint8_t ReadSystemFlag(Program& program);

// "DIRAVE.RUV". A flag number outside 1..104 (which the system never uses)
// is kErrIllegalFunctionCall and changes nothing.
// REQUIRES: channel 11 closed or holding "DIRAVE.RUV".
void ClearFlag(Program& program, int flag_number);
void SetFlag(Program& program, int flag_number);
// The numeric value of character `flag_number`: 1 for "1", 0 for "0" (and 0
// for anything that is not a digit, as a never-written file holds).
int ReadFlag(Program& program, int flag_number);
void CloseFlagFile(Program& program);
void ClearFlagAndClose(Program& program, int flag_number);

// The flags lowered after purchases were registered, changed or deleted, in
// the order they are lowered.
constexpr std::array<int, 3> kPurchasesChangedFlags = {97, 100, 101};
// ClearFlagAndClose for each of them, in that order.
void ClearPurchasesChangedFlags(Program& program);

}  // namespace compras

#endif  // COMPRAS_COMMON_FLAGS_H_
