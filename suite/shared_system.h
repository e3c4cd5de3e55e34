// Stand-ins for two programs of the shared system (\RIROZA2\) that the
// purchasing system starts as children and waits for:
//
//   VIAVRN  the shared system's day-opening check, run by the sign-on before
//           it writes the sign-on record. The stand-in has nothing to check:
//           it ends at once, drawing nothing.
//   BKWPRU  the backup reminder, run by the menus when the user leaves the
//           purchasing system: a notice on the status line for a moment,
//           then the row is blank again.
#ifndef COMPRAS_SUITE_SHARED_SYSTEM_H_
#define COMPRAS_SUITE_SHARED_SYSTEM_H_

#include <string_view>

#include "platform/program.h"

namespace compras {

inline constexpr std::string_view kBackupReminderText = " Recuerde respaldar sus archivos...";

class DayOpeningCheck : public Program {
 public:
  using Program::Program;
  void Run() override {}
};

class BackupReminder : public Program {
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_SHARED_SYSTEM_H_
