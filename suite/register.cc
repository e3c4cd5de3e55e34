#include "suite/register.h"

#include "suite/espera.h"
#include "suite/fm6alm.h"

namespace compras {

void RegisterSuitePrograms(ProgramRegistry& registry) {
  registry.Register(kBackgroundPainterPath, FactoryOf<BackgroundPainter>());
  registry.Register(kInstallNoticePath, FactoryOf<InstallNotice>());
}

}  // namespace compras
