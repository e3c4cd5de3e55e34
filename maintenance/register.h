// The maintenance programs: the supplier maintenance and search, the file
// enlargement, the working period and exchange rate, the backup warning,
// the recalculation and the payables transfer's two builds.
#ifndef COMPRAS_MAINTENANCE_REGISTER_H_
#define COMPRAS_MAINTENANCE_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterMaintenancePrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_REGISTER_H_
