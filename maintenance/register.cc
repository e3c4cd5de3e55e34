#include "maintenance/register.h"

#include <memory>

#include "common/records/supplier_lookup_params.h"
#include "common/suite_programs.h"
#include "maintenance/payables_transfer.h"
#include "maintenance/supplier_maintenance.h"
#include "maintenance/supplier_search_program.h"

namespace compras {

void RegisterMaintenancePrograms(ProgramRegistry& registry) {
  registry.Register(kSupplierMaintenancePath, FactoryOf<SupplierMaintenanceProgram>());
  registry.Register(kSupplierSearchPath, FactoryOf<SupplierSearchProgram>());
  for (auto [name, build] : {std::pair{kAptcomName, kAptcomBuild}, std::pair{kAptcom2Name, kAptcom2Build}}) {
    registry.Register(PurchasingProgramPath(name), [build](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<PayablesTransferProgram>(ws, build);
    });
  }
}

}  // namespace compras
