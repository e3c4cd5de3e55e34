/*
 * Ties each program path to a factory in the caller's registry, so a program can be started by its
 * path alone. A path left out here is not registered by this function.
 */
#include "suite/register.h"

#include <memory>

#include "common/suite_programs.h"
#include "suite/espera.h"
#include "suite/fm5alm.h"
#include "suite/fm6alm.h"
#include "suite/outside_system.h"
#include "suite/shared_system.h"
#include "suite/fmxalm.h"
#include "suite/itapru.h"
#include "suite/x29alm.h"

namespace compras {

void RegisterSuitePrograms(ProgramRegistry& registry) {
  registry.Register(kBackgroundPainterPath, FactoryOf<BackgroundPainter>());
  registry.Register(kInstallNoticePath, FactoryOf<InstallNotice>());
  registry.Register(kDayOpeningPath, FactoryOf<DayOpeningCheck>());
  registry.Register(kBackupReminderPath, FactoryOf<BackupReminder>());
  // OutsideSystem needs a title besides the workstation, and FactoryOf is given no arguments, so a
  // lambda supplies it. Both outside paths build the same class and differ only in that header
  // text.
  registry.Register(kOutsideSystemPath, [](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<OutsideSystem>(ws, "SISTEMA VORNA");
  });
  registry.Register(kOutsideSystem4Path, [](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<OutsideSystem>(ws, "SISTEMA VORNA 4");
  });
  registry.Register(kLinesGridPainterPath, FactoryOf<InventoryLinesGridPainter>());
  registry.Register(kClassFramePainterPath, FactoryOf<ClassFramePainter>());
  registry.Register(kWarehouseListPath, FactoryOf<WarehouseList>());
  registry.Register(kItemAdditionPath, FactoryOf<ItemAddition>());
}

}  // namespace compras
