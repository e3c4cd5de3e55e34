// The purchase documents' programs.
#ifndef COMPRAS_DOCUMENTS_REGISTER_H_
#define COMPRAS_DOCUMENTS_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterDocumentPrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_REGISTER_H_
