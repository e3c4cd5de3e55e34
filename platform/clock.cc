#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace compras {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// A two-digit year below 80 is of the 2000s, any other of the 1900s.
int WidenYear(int yy) { return yy < 80 ? 2000 + yy : 1900 + yy; }

// "aammdd" as a date, or nothing when it is not a real date.
bool ParseShortDate(const std::string& text, CalendarDate& date) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto two = [&](int at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  date.year = WidenYear(two(0));
  date.month = two(2);
  date.day = two(4);
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

}  // namespace

Clock::Clock(const Settings& settings) {
  CalendarDate date;
  if (auto fixed = settings.Get("COMPRAS_FECHA"); fixed && ParseShortDate(*fixed, date)) fixed_ = *fixed;
}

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
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", date.year % 100, date.month, date.day);
  return text;
}

}  // namespace compras
