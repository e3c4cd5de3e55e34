// The program passwords: "PSWACC.PRU", 43-byte records on channel 41, one per
// program, at the record number of the program's ProgramNumber. A password
// of five blanks means the program asks none. The file is kept by the shared
// system; this system only reads it.
#ifndef COMPRAS_COMMON_RECORDS_PROGRAM_PASSWORD_H_
#define COMPRAS_COMMON_RECORDS_PROGRAM_PASSWORD_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kProgramPasswordChannel = 41;
constexpr std::string_view kProgramPasswordFileName = "PSWACC.PRU";
constexpr std::string_view kNoPassword = "     ";

struct ProgramPassword {
  Char reserved_1;       //  1
  Text<7> reserved_2;    //  2
  Text<30> reserved_9;   //  9
  Text<5> password;      // 39  exact characters, case and blanks count
};
COMPRAS_RECORD_SIZE(ProgramPassword, 43);
COMPRAS_FIELD_AT(ProgramPassword, reserved_1, 1);
COMPRAS_FIELD_AT(ProgramPassword, reserved_2, 2);
COMPRAS_FIELD_AT(ProgramPassword, reserved_9, 9);
COMPRAS_FIELD_AT(ProgramPassword, password, 39);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_PROGRAM_PASSWORD_H_
