// An ordinary program of the purchasing system: a platform Program with the
// program-wide values that the common library's routines share (the sign-on
// values, the item dimensions, the program's screen buffer, titles and texts).
// Common routines take the program and their own values as arguments.
#ifndef COMPRAS_COMMON_SYSTEM_PROGRAM_H_
#define COMPRAS_COMMON_SYSTEM_PROGRAM_H_

#include <array>
#include <memory>
#include <string>

#include "common/system_values.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

class SystemProgram : public Program {
 public:
  explicit SystemProgram(Workstation& ws) : Program(ws) {}

  ItemDimensions dims;
  SignOnValues sign_on;
  ScreenBuffer screen_buffer;  // SaveScreenBuffer / RestoreScreenBuffer
  std::string system_title;    // DrawHeader
  std::string option_title;
  // The 40-character colour string of the system parameters, as stored
  // (the themed screens read their colours from it: common/screen_theme.h).
  std::string colour_settings;
  // The central error handler once start-up has installed it (the program
  // owns it; set_failure_handler points the program's files at it).
  std::unique_ptr<FailureHandler> error_handler;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_SYSTEM_PROGRAM_H_
