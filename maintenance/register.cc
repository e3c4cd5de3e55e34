/*
 * Ties the path of each maintenance program to a factory, so that the registry can build that
 * program for a workstation once its path is asked for. Nothing is constructed or run while
 * registering.
 */
#include "maintenance/register.h"

#include <memory>

#include "common/records/supplier_lookup_params.h"
#include "common/suite_programs.h"
#include "maintenance/backup_warning.h"
#include "maintenance/payables_transfer.h"
#include "maintenance/period_and_rate.h"
#include "maintenance/purchase_recalculation.h"
#include "maintenance/supplier_counters.h"
#include "maintenance/supplier_file_enlargement.h"
#include "maintenance/supplier_maintenance.h"
#include "maintenance/supplier_search_program.h"

namespace compras {

void RegisterMaintenancePrograms(ProgramRegistry& registry) {
  registry.Register(kSupplierMaintenancePath, FactoryOf<SupplierMaintenanceProgram>());
  registry.Register(kSupplierSearchPath, FactoryOf<SupplierSearchProgram>());
  registry.Register(kSupplierFileEnlargementPath, FactoryOf<SupplierFileEnlargementProgram>());
  registry.Register(kWorkingPeriodPath, FactoryOf<WorkingPeriodProgram>());
  registry.Register(kExchangeRatePath, FactoryOf<ExchangeRateProgram>());
  registry.Register(kBackupWarningPath, FactoryOf<BackupWarningProgram>());
  registry.Register(kPurchaseRecalculationPath, FactoryOf<PurchaseRecalculationProgram>());
  registry.Register(kSupplierCountersPath, FactoryOf<SupplierCountersProgram>());
  // The transfer's constructor takes a build beside the workstation, so these two entries need a
  // lambda of their own where the others use FactoryOf. The lambda captures the build by value:
  // the factory is called after the loop, when the loop's own variable is gone.
  for (auto [name, build] : {std::pair{kAptcomName, kAptcomBuild}, std::pair{kAptcom2Name, kAptcom2Build}}) {
    registry.Register(PurchasingProgramPath(name), [build](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<PayablesTransferProgram>(ws, build);
    });
  }
}

}  // namespace compras
