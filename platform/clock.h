// The computer's date, or COMPRAS_FECHA=aammdd for a fixed one.
//
// The setting passes the system's own date check: six digits, month 01 to
// 12, day 01 to 31, any year (so "240231" is accepted, as the system's
// programs accept it). Any other non-empty setting is refused when the clock
// is made, so a mistyped date stops the start instead of the computer's date
// being used quietly.
#ifndef COMPRAS_PLATFORM_CLOCK_H_
#define COMPRAS_PLATFORM_CLOCK_H_

#include <string>

#include "platform/settings.h"

namespace compras {

struct CalendarDate {
  int year;   // four digits
  int month;  // 1-12
  int day;    // 1-31 (a fixed date may be the 31st of any month)
};

// Raises SystemError kErrIllegalFunctionCall, naming the setting and its
// value, when COMPRAS_FECHA is set, not empty, and not such a date.
void CheckDateSetting(const Settings& settings);

class Clock {
 public:
  // Throws as CheckDateSetting.
  explicit Clock(const Settings& settings);
  CalendarDate Today() const;
  // Today as "aammdd": the setting itself when there is one.
  std::string TodayShort() const;

 private:
  std::string fixed_;  // "aammdd" from the setting, or empty
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_CLOCK_H_
