// PERCOM and XRTCOM: the two one-field programs that change one value of
// the company record each. PERCOM sets the working period "aamm" (position
// 49) of company record 1, whatever company the sign-on names; XRTCOM the
// default exchange rate (position 420) of the sign-on's company record.
// Each shows the value, asks for a new one, stores every valid entry at
// once (a beep) and asks again; Esc or Up at the prompt ends the program.
//
// A store is a locked re-read-change-write of the one field: whatever
// another workstation changed in the record meanwhile (a capture's movement
// counter, the suppliers in use) is kept.
//
// PERCOM compares the parts as text: characters 1-2 between "00" and "99",
// 3-4 between "01" and "12" ("1A12" is stored, "93" is refused). XRTCOM
// refuses a rate above 999999.9999 and stores any other, a negative one or
// 0 (an empty entry) included.
#ifndef COMPRAS_MAINTENANCE_PERIOD_AND_RATE_H_
#define COMPRAS_MAINTENANCE_PERIOD_AND_RATE_H_

#include <string_view>

#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kWorkingPeriodPath = "\\ZORCOM2\\PERCOM";
inline constexpr std::string_view kExchangeRatePath = "\\ZORCOM2\\XRTCOM";

class WorkingPeriodProgram : public SystemProgram {
 public:
  explicit WorkingPeriodProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;
};

class ExchangeRateProgram : public SystemProgram {
 public:
  explicit ExchangeRateProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;
};

// Whether `period` passes PERCOM's text comparisons.
bool IsWorkingPeriod(std::string_view period);

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_PERIOD_AND_RATE_H_
