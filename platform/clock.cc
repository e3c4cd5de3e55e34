#include "platform/clock.h"

#include <ctime>
#include <string>

#include "platform/errors.h"

namespace compras {
namespace {

constexpr const char* kDateSetting = "COMPRAS_FECHA";

// A two-digit year below 80 is of the 2000s, any other of the 1900s.
int WidenYear(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

// "aammdd" as a date, as the system's date check takes it: six digits, month
// 01 to 12, day 01 to 31 whatever the month.
bool ParseShortDate(const std::string& text, CalendarDate& date) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  date.year = WidenYear(two(0));
  date.month = two(2);
  date.day = two(4);
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

// The setting's date, empty when there is none.
std::string FixedDate(const Settings& settings) {
  std::string fixed = settings.Get(kDateSetting).value_or("");
  CalendarDate date;
  if (!fixed.empty() && !ParseShortDate(fixed, date)) {
    throw SystemError(kErrIllegalFunctionCall, 0,
                      std::string(kDateSetting) + "=" + fixed +
                          " no es una fecha aammdd (seis cifras, mes 01 a 12, día 01 a 31)");
  }
  return fixed;
}

}  // namespace

void CheckDateSetting(const Settings& settings) { FixedDate(settings); }

Clock::Clock(const Settings& settings) : fixed_(FixedDate(settings)) {}

CalendarDate Clock::Today() const {
  CalendarDate date;
  if (!fixed_.empty() && ParseShortDate(fixed_, date)) return date;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string Clock::TodayShort() const {
  if (!fixed_.empty()) return fixed_;
  CalendarDate date = Today();
  // Each part is of two digits: the year's last two, month 1-12, day 1-31.
  std::string text;
  for (int part : {date.year % 100, date.month, date.day}) {
    text.push_back(static_cast<char>('0' + part / 10));
    text.push_back(static_cast<char>('0' + part % 10));
  }
  return text;
}

}  // namespace compras
