/*
 * Checks stored dates, numbers their days and names their months and years. The functions share no
 * state and do not call each other: MonthAbbrev and DayNumberFromDate run no validation first, so
 * each copes with short or odd text itself.
 */
#include "common/dates.h"

#include <array>
#include <cmath>

#include "common/numeric_value.h"

namespace compras {

DateParts ValidateDate(std::string_view date_text) {
  DateParts parts;
  for (std::size_t i = 0; i < 6; ++i) {
    // Leaves the parts empty and err_flag at its initial true.
    if (i >= date_text.size() || date_text[i] < '0' || date_text[i] > '9') return parts;
  }
  parts.year2 = std::string(date_text.substr(0, 2));
  parts.month2 = std::string(date_text.substr(2, 2));
  parts.day2 = std::string(date_text.substr(4, 2));
  // All six are digits, so comparing as text compares the numbers.
  bool valid = parts.month2 >= "01" && parts.month2 <= "12" && parts.day2 >= "01" &&
               parts.day2 <= "31";
  parts.err_flag = !valid;
  return parts;
}

DateParts ValidateDateParts(std::string_view date_text) {
  auto part = [&](std::size_t at) {
    // A missing part becomes empty text, which sorts below each lower bound and so fails.
    return at < date_text.size() ? std::string(date_text.substr(at, 2)) : std::string();
  };
  DateParts parts;
  parts.year2 = part(0);
  parts.month2 = part(2);
  parts.day2 = part(4);
  const bool valid = parts.year2 >= "00" && parts.year2 <= "99" && parts.month2 >= "01" &&
                     parts.month2 <= "12" && parts.day2 >= "01" && parts.day2 <= "31";
  parts.err_flag = !valid;
  return parts;
}

long DayNumberFromDate(std::string_view date_text) {
  // The days before each month in a common year.
  static constexpr std::array<int, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  auto part = [&](std::size_t at) {
    return at < date_text.size() ? NumericValue(date_text.substr(at, 2)) : 0.0;
  };
  const double yy = part(0);
  const double mm = part(2);
  const double dd = part(4);
  const double year = (yy >= 0 && yy <= 50) ? yy + 2000 : yy + 1900;
  const int month = static_cast<int>(mm);
  // Divisibility by 4 is enough: years run from 1951 to 2050 for digit pairs, and 2000 is a leap
  // year.
  const bool leap = mm > 2 && std::fmod(year, 4) == 0;
  const int before = (month >= 1 && month <= 12 && month == mm) ? kDaysBefore[static_cast<std::size_t>(month - 1)] : 0;
  // The quarter days make the floor step by 366 after a leap year: 2023, 2024 and 2025 give 18628,
  // 18993 and 19359. January and February need no correction, later months of a leap year add 1.
  return static_cast<long>(std::floor(year * 365.25 - 720272.25)) + before + static_cast<long>(dd) + (leap ? 1 : 0);
}

std::string MonthAbbrev(std::string_view date_text) {
  static constexpr std::string_view kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  if (date_text.size() < 4) return "   ";
  char tens = date_text[2];
  char units = date_text[3];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return "   ";
  int month = (tens - '0') * 10 + (units - '0');
  if (month < 1 || month > 12) return "   ";
  // Three letters per month: "03" starts at offset 6, "Mar".
  return std::string(kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3));
}

std::string WidenYear(std::string_view year) {
  if (year.size() != 2) return std::string(year);
  return (year < "80" ? "20" : "19") + std::string(year);
}

}  // namespace compras
