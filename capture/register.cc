#include "capture/register.h"

#include "capture/capture_document.h"
#include "capture/form_painters.h"

namespace compras {

void RegisterCapturePrograms(ProgramRegistry& registry) {
  registry.Register(kHeaderFormPainterPath, FactoryOf<HeaderFormPainter>());
  registry.Register(kImportHeaderFormPainterPath, FactoryOf<ImportHeaderFormPainter>());
  registry.Register(kImportPartPainterPath, FactoryOf<ImportPartPainter>());
  registry.Register(kGridRulesPainterPath, FactoryOf<GridRulesPainter>());
}

}  // namespace compras
