/*
 * Enters the document programs in the registry, each path with a factory that makes its program
 * for the workstation that starts it. Reprint and query share one class and differ only in the
 * build handed to it.
 */
#include "documents/register.h"

#include <memory>

#include "documents/correction_program.h"
#include "documents/document_show.h"
#include "documents/old_reprint.h"
#include "documents/order_program.h"
#include "documents/words_programs.h"

namespace compras {

void RegisterDocumentPrograms(ProgramRegistry& registry) {
  // The words programs answer under both directories their callers use.
  registry.Register(kWordsProgramPath, FactoryOf<CurrencyWordsProgram>());
  registry.Register(kWordsProgramOldPath, FactoryOf<CurrencyWordsProgram>());
  registry.Register(kDollarWordsProgramPath, FactoryOf<DollarWordsProgram>());
  registry.Register(kDollarWordsProgramOldPath, FactoryOf<DollarWordsProgram>());
  registry.Register(kCorrectionProgramPath, FactoryOf<CorrectionProgram>());
  registry.Register(kOrderProgramPath, FactoryOf<OrderProgram>());
  registry.Register(kOldReprintPath, FactoryOf<OldReprintProgram>());
  for (const DocumentShowBuild* build : {&kReprintBuild, &kDocumentQueryBuild}) {
    // The factory copies the pointer and reads the build at each start, so the build must outlive
    // the registry.
    registry.Register(build->program_path, [build](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<DocumentShowProgram>(ws, *build);
    });
  }
}

}  // namespace compras
