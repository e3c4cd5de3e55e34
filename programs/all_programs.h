// Every program of the system and of the sibling systems' stand-ins, by path.
// This is the one place that knows them all.
#ifndef COMPRAS_PROGRAMS_ALL_PROGRAMS_H_
#define COMPRAS_PROGRAMS_ALL_PROGRAMS_H_

#include "platform/program.h"

namespace compras {

void RegisterAllPrograms(ProgramRegistry& registry);
// A registry holding every program, built once.
const ProgramRegistry& AllPrograms();

}  // namespace compras

#endif  // COMPRAS_PROGRAMS_ALL_PROGRAMS_H_
