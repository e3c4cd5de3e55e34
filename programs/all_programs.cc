/*
 * Fills a registry by calling the registration function of each group of programs in turn, and
 * keeps one filled registry for the whole process.
 */
#include "programs/all_programs.h"

#include "capture/register.h"
#include "documents/register.h"
#include "entry/register.h"
#include "maintenance/register.h"
#include "queries/register.h"
#include "reports/register.h"
#include "suite/register.h"

namespace compras {

void RegisterAllPrograms(ProgramRegistry& registry) {
  RegisterSuitePrograms(registry);
  RegisterCapturePrograms(registry);
  RegisterDocumentPrograms(registry);
  RegisterEntryPrograms(registry);
  RegisterMaintenancePrograms(registry);
  RegisterQueryPrograms(registry);
  RegisterReportPrograms(registry);
}

const ProgramRegistry& AllPrograms() {
  // The lambda fills a registry that is const from then on; a local static is initialised once,
  // even when several threads make the first call.
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    RegisterAllPrograms(r);
    return r;
  }();
  return registry;
}

}  // namespace compras
