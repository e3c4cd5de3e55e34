// The program-wide values that start-up reads from the configuration records
// and every later routine uses: the item dimensions of the SystemParameters
// and the sign-on values of the SignOnRecord. Plain values, no files.
#ifndef COMPRAS_COMMON_SYSTEM_VALUES_H_
#define COMPRAS_COMMON_SYSTEM_VALUES_H_

#include <array>
#include <string>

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

}  // namespace compras

#endif  // COMPRAS_COMMON_SYSTEM_VALUES_H_
