// The capture dispatcher \ZORCOM2\DSPCOM: the program the menu starts for
// the purchase capture. It opens the system files, reads the capture build
// code of record 1 of the company file and starts that build as a child:
// "\ZORCOM2\K" + code + "COM", where two blanks, "30" and "03" all read
// "00" (so K03COM is never reached). A code that names no program starts
// nothing. It has no screen, no password and no error handler of its own;
// it only waits while another workstation holds the company record's lock.
#ifndef COMPRAS_CAPTURE_DISPATCHER_H_
#define COMPRAS_CAPTURE_DISPATCHER_H_

#include <string>
#include <string_view>

#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kCaptureDispatcherPath = "\\ZORCOM2\\DSPCOM";

// The path of the capture build that a stored build code names.
std::string CaptureBuildPath(std::string_view build_code);

class CaptureDispatcher : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_DISPATCHER_H_
