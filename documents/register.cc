#include "documents/register.h"

#include "documents/order_program.h"
#include "documents/words_programs.h"

namespace compras {

void RegisterDocumentPrograms(ProgramRegistry& registry) {
  // The words programs answer under both directories their callers use.
  registry.Register(kWordsProgramPath, FactoryOf<CurrencyWordsProgram>());
  registry.Register(kWordsProgramOldPath, FactoryOf<CurrencyWordsProgram>());
  registry.Register(kDollarWordsProgramPath, FactoryOf<DollarWordsProgram>());
  registry.Register(kDollarWordsProgramOldPath, FactoryOf<DollarWordsProgram>());
  registry.Register(kOrderProgramPath, FactoryOf<OrderProgram>());
}

}  // namespace compras
