// Program passwords: each ordinary program asks for its own password from
// "PSWACC.PRU" (record = its ProgramNumber) when it starts.
//
// A stored password of five blanks asks nothing. Otherwise a raised box at
// row 6, column 57 shows "Clave de acceso:" and exactly five keystrokes are
// read without echo; Esc, Enter and the extended keys count as keystrokes
// like any other (an extended key never matches). There is one attempt; the
// five keystrokes must equal the stored characters exactly, case and blanks
// included. The screen is saved before and restored after, so the box
// leaves no trace. Neither the typed nor the stored password is shown,
// logged or kept: both are wiped from memory after the comparison.
#ifndef COMPRAS_COMMON_PROGRAM_PASSWORD_H_
#define COMPRAS_COMMON_PROGRAM_PASSWORD_H_

#include "common/flags.h"
#include "common/records/program_password.h"
#include "common/system_program.h"
#include "platform/program.h"

namespace compras {

// The record of each program in "PSWACC.PRU". The sign-on, the capture
// dispatcher, the supplier search, the supplier-counter program, item
// maintenance, the recalculation, the backup warning, the amount-in-words
// programs and the form painters ask no password.
namespace program_number {
constexpr int kMnucom = 4;
constexpr int kMnucom2 = 4;
constexpr int kMnucom4 = 4;
constexpr int kQamcom = 63;
constexpr int kQitcom = 64;
constexpr int kQdccom = 65;
constexpr int kSupcom = 66;
constexpr int kLspcom = 67;
constexpr int kLsccom = 68;
constexpr int kL22com = 69;
constexpr int kL23com = 69;
constexpr int kL26com = 69;
constexpr int kL27com = 69;
constexpr int kL25com = 70;
constexpr int kL12com = 71;
constexpr int kL11com = 72;
constexpr int kOrdcom = 73;
constexpr int kL01com = 74;
constexpr int kRpdcom = 74;
constexpr int kLctcom = 75;
constexpr int kPercom = 76;
constexpr int kXrtcom = 77;
constexpr int kGrwcom = 78;
constexpr int kAptcom = 80;
constexpr int kAptcom2 = 80;
constexpr int kK00com = 81;
constexpr int kK01com = 81;
constexpr int kK02com = 81;
constexpr int kK03com = 81;
constexpr int kModcom = 82;
constexpr int kQctcom = 83;
constexpr int kQspcom = 84;
constexpr int kLdscom = 85;
constexpr int kLamcom = 86;
constexpr int kL24com = 288;
constexpr int kLslcom = 322;
}  // namespace program_number

enum class PasswordCheck { kGranted, kRefused };

// Where and how the question is asked.
enum class PasswordBox {
  kRaised,  // the raised box at row 6, column 57 described above
  // The themed screens' box (common/screen_theme.h): rows 7 to 11, columns
  // 29 to 50 in 14 on 4, "Clave de acceso:" at 9,31 and the key cell "█" in
  // 7 on 7 at 9,48, where the cursor waits; left in 7 on 0 with
  // foreground 15.
  kThemed,
};

// Asks the program's password (record `program_number` of "PSWACC.PRU",
// opened on channel 41 and closed again). Leaves the colour 7 on 0 when it
// drew the box; the screen is restored, the cursor stays where the input
// cell was.
// REQUIRES: channel 41 closed.
[[nodiscard]] PasswordCheck AskProgramPassword(SystemProgram& program, int program_number,
                                               PasswordBox box = PasswordBox::kRaised);

// What an ordinary program does when its password is refused: closes all
// files, marks the system as left ("1" in "SISTEMA.PRU") and ends the
// program (throws ProgramEnd). The menus do not use it: they hand over to
// the outside system instead.
[[noreturn]] void EndAfterRefusedPassword(Program& program);

// The password step of the prologue: asks, and on a refusal ends the program
// through EndAfterRefusedPassword.
void RequireProgramPassword(SystemProgram& program, int program_number, PasswordBox box = PasswordBox::kRaised);

}  // namespace compras

#endif  // COMPRAS_COMMON_PROGRAM_PASSWORD_H_
