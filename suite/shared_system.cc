/*
 * Shows the backup reminder as a timed notice, then ends.
 */
#include "suite/shared_system.h"

#include "common/messages.h"

namespace compras {

void BackupReminder::Run() { ShowTimedNotice(ws(), kBackupReminderText); }

}  // namespace compras
