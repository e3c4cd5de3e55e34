// \ZORCOM2\ESPERA: the screen the `compras` command shows while the
// purchasing programs are being installed. It paints the background, says so
// in the work area and, for every key typed until Esc, shows the key's code
// on row 12 ("Tecla: 164" for ñ), which lets a person or a smoke test see
// what the keyboard delivers. Esc ends it.
#ifndef COMPRAS_SUITE_ESPERA_H_
#define COMPRAS_SUITE_ESPERA_H_

#include "platform/program.h"

namespace compras {

inline constexpr const char* kInstallNoticePath = "\\ZORCOM2\\ESPERA";

class InstallNotice : public Program {
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_ESPERA_H_
