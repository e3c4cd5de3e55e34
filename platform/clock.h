// The computer's date, or COMPRAS_FECHA=aammdd for a fixed one.
#ifndef COMPRAS_PLATFORM_CLOCK_H_
#define COMPRAS_PLATFORM_CLOCK_H_

#include <string>

#include "platform/settings.h"

namespace compras {

struct CalendarDate {
  int year;   // four digits
  int month;  // 1-12
  int day;    // 1-31
};

class Clock {
 public:
  explicit Clock(const Settings& settings);
  CalendarDate Today() const;
  // Today as "aammdd".
  std::string TodayShort() const;

 private:
  std::string fixed_;  // "aammdd" from the setting, or empty
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_CLOCK_H_
