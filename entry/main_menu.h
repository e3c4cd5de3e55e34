// The main menu \ZORCOM2\MNUCOM and its builds MNUCOM2 and MNUCOM4: the
// purchasing system's home screen. It starts every interactive program of the
// system as a child from its pull-down boxes or its function-key bar, takes
// control back when the child ends, and hands over to the outside system when
// the user leaves.
//
// An item that names a program closes all files, starts the program and,
// when it ends (or when no such program exists), shows its box again over
// the restored menu screen with the same item highlighted. A bar key F1 to F7
// starts its program and then begins the menu anew (files reopened,
// selections back to 1, the password asked again). Esc goes back one box;
// Esc in the main box, or F8 anywhere, leaves the system: the state flag
// becomes "1", the backup reminder runs, and the menu hands over to the
// outside system. A refused menu password hands over at once.
#ifndef COMPRAS_ENTRY_MAIN_MENU_H_
#define COMPRAS_ENTRY_MAIN_MENU_H_

#include <array>
#include <string>
#include <string_view>

#include "common/system_program.h"
#include "entry/menu_engine.h"
#include "entry/menu_tree.h"

namespace compras {

inline constexpr std::string_view kMainMenuPath = "\\ZORCOM2\\MNUCOM";
inline constexpr std::string_view kMainMenu2Path = "\\ZORCOM2\\MNUCOM2";
inline constexpr std::string_view kMainMenu4Path = "\\ZORCOM2\\MNUCOM4";

class MainMenu : public SystemProgram {
 public:
  MainMenu(Workstation& ws, MenuBuild build) : SystemProgram(ws), tree_(MenuTreeOf(build)) {}
  void Run() override;

 private:
  enum class Outcome { kBack, kRestart, kLeave };

  // Files, password, screen; false when the password was refused.
  bool Start();
  Outcome MainLoop();
  Outcome Submenu(BoxId id);
  Outcome BarKey(int n);
  [[noreturn]] void Leave();
  [[noreturn]] void HandOverAfterRefusal();
  MenuChoice Show(BoxId id);
  void StartProgram(std::string_view name);

  const MenuTree& tree_;
  std::array<MenuState, kMenuStateCount> states_{};
  std::array<ScreenBuffer, kMenuDepths> buffers_{};
};

}  // namespace compras

#endif  // COMPRAS_ENTRY_MAIN_MENU_H_
