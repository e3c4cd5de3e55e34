// The report programs of the purchasing system, by their paths.
#ifndef COMPRAS_REPORTS_REGISTER_H_
#define COMPRAS_REPORTS_REGISTER_H_

#include "platform/program.h"

namespace compras {

void RegisterReportPrograms(ProgramRegistry& registry);

}  // namespace compras

#endif  // COMPRAS_REPORTS_REGISTER_H_
