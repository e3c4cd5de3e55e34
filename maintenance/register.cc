#include "maintenance/register.h"

#include "common/records/supplier_lookup_params.h"
#include "maintenance/supplier_maintenance.h"
#include "maintenance/supplier_search_program.h"

namespace compras {

void RegisterMaintenancePrograms(ProgramRegistry& registry) {
  registry.Register(kSupplierMaintenancePath, FactoryOf<SupplierMaintenanceProgram>());
  registry.Register(kSupplierSearchPath, FactoryOf<SupplierSearchProgram>());
}

}  // namespace compras
