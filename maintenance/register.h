// The maintenance programs: the supplier maintenance, the supplier search
// and the payables transfer's two builds.
#ifndef COMPRAS_MAINTENANCE_REGISTER_H_
#define COMPRAS_MAINTENANCE_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterMaintenancePrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_REGISTER_H_
