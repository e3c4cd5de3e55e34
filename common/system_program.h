// An ordinary program of the purchasing system: a platform Program with the
// program-wide values that the common library's routines share (the sign-on
// values, the item dimensions, the program's screen buffer, titles and texts).
// Common routines take the program and their own values as arguments.
#ifndef COMPRAS_COMMON_SYSTEM_PROGRAM_H_
#define COMPRAS_COMMON_SYSTEM_PROGRAM_H_

#include <array>
#include <string>

#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// G(T) and I(T) of the SystemParameters, for item types T = 1..3 (index 0
// unused).
struct ItemDimensions {
  std::array<int, 4> groups{};
  std::array<int, 4> items{};
};

// What OpenSystemFiles takes from the SignOnRecord.
struct SignOnValues {
  int company_record = 0;
  std::string company_name;  // the significant characters only
  std::string gte;
  std::string work_day;    // "01".."31"
  std::string work_month;  // "Ene".."Dic"
  std::string work_year;   // two digits; DrawHeader widens it to four
  std::array<std::string, 9> file_names;  // trailing blanks removed
  std::string work_date;   // "aammdd"
};

class SystemProgram : public Program {
 public:
  explicit SystemProgram(Workstation& ws) : Program(ws) {}

  ItemDimensions dims;
  SignOnValues sign_on;
  ScreenBuffer screen_buffer;  // SaveScreenBuffer / RestoreScreenBuffer
  std::string system_title;    // DrawHeader
  std::string option_title;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_SYSTEM_PROGRAM_H_
