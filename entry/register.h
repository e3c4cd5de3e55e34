// The programs of the system entry: the sign-on and the three main menu
// builds.
#ifndef COMPRAS_ENTRY_REGISTER_H_
#define COMPRAS_ENTRY_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterEntryPrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_ENTRY_REGISTER_H_
