// The stand-ins for the programs of the sibling systems.
#ifndef COMPRAS_SUITE_REGISTER_H_
#define COMPRAS_SUITE_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterSuitePrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_SUITE_REGISTER_H_
