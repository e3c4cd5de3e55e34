// Stand-in for the outside system VORNA (VORNA2, and VORNA4 after the fourth
// menu build), which takes over when the user leaves the purchasing menu.
//
// It tells the user that the purchasing system was left and offers two ways
// on. Enter goes back to purchasing: it writes "FECHVRN.PRU" (the
// workstation's own file) with the working date of the sign-on record and
// hands over to the sign-on, which is then a quick re-entry (a hand-over, so
// leaving and coming back any number of times never nests programs). Esc
// ends the session. From the moment it starts until Enter, "FECHVRN.PRU"
// holds blanks, so a session ended here - by Esc or otherwise - leaves no
// date behind and the next start of the sign-on is a full one with logo and
// password, although the menu left the state flag "1".
#ifndef COMPRAS_SUITE_OUTSIDE_SYSTEM_H_
#define COMPRAS_SUITE_OUTSIDE_SYSTEM_H_

#include <string>
#include <string_view>

#include "common/system_program.h"

namespace compras {

class OutsideSystem : public SystemProgram {
 public:
  // `title` names the build on the header ("SISTEMA VORNA").
  OutsideSystem(Workstation& ws, std::string_view title) : SystemProgram(ws), title_(title) {}
  void Run() override;

 private:
  // The sign-on record's working date when `going_back`, else blanks.
  void WriteEntryDate(bool going_back);
  void DrawScreen();

  std::string title_;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_OUTSIDE_SYSTEM_H_
