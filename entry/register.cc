/*
 * Registers the sign-on under two paths and the main menu under three, so that the path started
 * decides which menu build runs.
 */
#include "entry/register.h"

#include <memory>

#include "common/suite_programs.h"
#include "entry/main_menu.h"
#include "entry/sign_on.h"

namespace compras {
namespace {

// The build is captured by value because the factory runs after this call has returned.
ProgramFactory MenuOf(MenuBuild build) {
  return [build](Workstation& ws) -> std::unique_ptr<Program> { return std::make_unique<MainMenu>(ws, build); };
}

}  // namespace

void RegisterEntryPrograms(ProgramRegistry& registry) {
  registry.Register(kSignOnProgramPath, FactoryOf<SignOnProgram>());
  registry.Register(PurchasingProgramPath("ZORCOM"), FactoryOf<SignOnProgram>());
  registry.Register(kMainMenuPath, MenuOf(MenuBuild::kMnucom));
  registry.Register(kMainMenu2Path, MenuOf(MenuBuild::kMnucom2));
  registry.Register(kMainMenu4Path, MenuOf(MenuBuild::kMnucom4));
}

}  // namespace compras
