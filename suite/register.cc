#include "suite/register.h"

#include "suite/espera.h"
#include "suite/fm5alm.h"
#include "suite/fm6alm.h"
#include "suite/fmxalm.h"
#include "suite/itapru.h"
#include "suite/x29alm.h"

namespace compras {

void RegisterSuitePrograms(ProgramRegistry& registry) {
  registry.Register(kBackgroundPainterPath, FactoryOf<BackgroundPainter>());
  registry.Register(kInstallNoticePath, FactoryOf<InstallNotice>());
  registry.Register(kLinesGridPainterPath, FactoryOf<InventoryLinesGridPainter>());
  registry.Register(kClassFramePainterPath, FactoryOf<ClassFramePainter>());
  registry.Register(kWarehouseListPath, FactoryOf<WarehouseList>());
  registry.Register(kItemAdditionPath, FactoryOf<ItemAddition>());
}

}  // namespace compras
