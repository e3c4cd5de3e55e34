// BKWCOM, the backup warning: when the last backup of the data is 3 or more
// days old, a full screen that says how many days have passed, three beeps
// and one key; otherwise nothing is shown. It is started from outside the
// system, asks no password, opens none of the data files and writes
// nothing.
//
// The backup procedure of the suite records its date in record 1 of the
// file "FECHA" + characters 9-12 of the first name of "ZORBAL.PRU" (its
// trailing blanks dropped, as DOS dropped them). A name that is still not a
// DOS name is shown with a message and a key, and nothing is opened. A
// missing file reads as blanks; a date that fails the date test (today's
// or the backup's) counts as 01-Ene-93.
#ifndef COMPRAS_MAINTENANCE_BACKUP_WARNING_H_
#define COMPRAS_MAINTENANCE_BACKUP_WARNING_H_

#include <string_view>

#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kBackupWarningPath = "\\ZORCOM2\\BKWCOM";

class BackupWarningProgram : public SystemProgram {
 public:
  explicit BackupWarningProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void ShowWarning(std::string_view today, std::string_view backup_date, std::string_view backup_time,
                   long days);
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_BACKUP_WARNING_H_
