#include "common/dates.h"

namespace compras {

DateParts ValidateDate(std::string_view date_text) {
  DateParts parts;
  for (std::size_t i = 0; i < 6; ++i) {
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

std::string MonthAbbrev(std::string_view date_text) {
  static constexpr std::string_view kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  if (date_text.size() < 4) return "   ";
  char tens = date_text[2];
  char units = date_text[3];
  if (tens < '0' || tens > '9' || units < '0' || units > '9') return "   ";
  int month = (tens - '0') * 10 + (units - '0');
  if (month < 1 || month > 12) return "   ";
  return std::string(kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3));
}

std::string WidenYear(std::string_view year) {
  if (year.size() != 2) return std::string(year);
  return (year < "80" ? "20" : "19") + std::string(year);
}

}  // namespace compras
