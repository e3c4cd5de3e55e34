// The purchase capture's programs: the four capture builds and the form
// painters.
#ifndef COMPRAS_CAPTURE_REGISTER_H_
#define COMPRAS_CAPTURE_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterCapturePrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_CAPTURE_REGISTER_H_
