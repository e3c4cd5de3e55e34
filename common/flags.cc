/*
 * Changes and reads single characters in two small flag files that share one channel. The state
 * file is opened and closed inside each call, while the suite file stays open between calls until
 * CloseFlagFile runs. The suite file must therefore be closed before a state routine opens the
 * channel. Suite flag changes go through ChangeFlag, which checks the number and then rewrites the
 * record through UpdateRecord.
 */
#include "common/flags.h"

#include <string>

#include "common/locked_update.h"
#include "platform/errors.h"

namespace compras {
namespace {

void WriteSystemState(Program& program, std::uint8_t state) {
  RecordFile& file = program.channels().Open(kSystemStateChannel, kSystemStateFileName, sizeof(SystemStateFlag));
  SystemStateFlag record = file.Get<SystemStateFlag>(1);
  record.state.set(state);
  file.Put(1, record);
  program.channels().Close(kSystemStateChannel);
}

// Takes whatever is open on the channel as the suite file, without looking at its name, so the
// caller must not leave another file there.
RecordFile& FlagFile(Program& program) {
  if (program.channels().IsOpen(kSystemFlagsChannel)) return program.channels()[kSystemFlagsChannel];
  return program.channels().Open(kSystemFlagsChannel, kSystemFlagsFileName, sizeof(SystemFlags));
}

void CheckFlagNumber(int flag_number) {
  if (flag_number < 1 || flag_number > kSystemFlagCount) {
    throw SystemError(kErrIllegalFunctionCall, kSystemFlagsChannel,
                      "flag number " + std::to_string(flag_number) + " outside 1-104");
  }
}

void ChangeFlag(Program& program, int flag_number, std::uint8_t value) {
  // Checked before the file is touched, so a bad number does not even open the channel.
  CheckFlagNumber(flag_number);
  UpdateRecord<SystemFlags>(FlagFile(program), 1, [&](SystemFlags& record) {
    // Flags count from 1 and bytes from 0: flag 97 is byte 96.
    record.flags.bytes[flag_number - 1] = static_cast<char>(value);
  });
}

}  // namespace

void MarkSystemLeft(Program& program) { WriteSystemState(program, kSystemLeft); }

void MarkSystemInside(Program& program) { WriteSystemState(program, kSystemInside); }

std::uint8_t ReadSystemFlag(Program& program) {
  RecordFile& file = program.channels().Open(kSystemStateChannel, kSystemStateFileName, sizeof(SystemStateFlag));
  std::uint8_t state = file.Get<SystemStateFlag>(1).state.get();
  program.channels().Close(kSystemStateChannel);
  return state;
}

void ClearFlag(Program& program, int flag_number) { ChangeFlag(program, flag_number, kFlagDown); }

void SetFlag(Program& program, int flag_number) { ChangeFlag(program, flag_number, kFlagUp); }

int ReadFlag(Program& program, int flag_number) {
  CheckFlagNumber(flag_number);
  char c = FlagFile(program).Get<SystemFlags>(1).flags.bytes[flag_number - 1];
  return (c >= '0' && c <= '9') ? c - '0' : 0;
}

void CloseFlagFile(Program& program) { program.channels().Close(kSystemFlagsChannel); }

void ClearFlagAndClose(Program& program, int flag_number) {
  ClearFlag(program, flag_number);
  CloseFlagFile(program);
}

void ClearPurchasesChangedFlags(Program& program) {
  for (int flag : kPurchasesChangedFlags) ClearFlagAndClose(program, flag);
}

}  // namespace compras
