// The on-screen query programs.
#ifndef COMPRAS_QUERIES_REGISTER_H_
#define COMPRAS_QUERIES_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterQueryPrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_QUERIES_REGISTER_H_
