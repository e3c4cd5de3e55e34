/*
 * Fills the registry with one factory per program path. The capture builds share a single program
 * class and differ in the data handed to it, while the dispatcher and the painters each have a
 * class of their own.
 */
#include "capture/register.h"

#include <memory>

#include "capture/capture_document.h"
#include "capture/capture_program.h"
#include "capture/dispatcher.h"
#include "capture/form_painters.h"

namespace compras {

void RegisterCapturePrograms(ProgramRegistry& registry) {
  for (const CaptureBuild* build : kCaptureBuilds) {
    // Captures the pointer by value, since the loop variable is gone when the factory runs; the
    // build itself must outlive the registry's use.
    registry.Register(build->program_path, [build](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<CaptureProgram>(ws, *build);
    });
  }
  registry.Register(kCaptureDispatcherPath, FactoryOf<CaptureDispatcher>());
  registry.Register(kHeaderFormPainterPath, FactoryOf<HeaderFormPainter>());
  registry.Register(kImportHeaderFormPainterPath, FactoryOf<ImportHeaderFormPainter>());
  registry.Register(kImportPartPainterPath, FactoryOf<ImportPartPainter>());
  registry.Register(kGridRulesPainterPath, FactoryOf<GridRulesPainter>());
}

}  // namespace compras
