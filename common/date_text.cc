/*
 * Rearranges a stored date for display, taking the month's name from MonthAbbrev.
 */
#include "common/date_text.h"

#include <algorithm>

#include "common/dates.h"

namespace compras {

std::string DayMonthYearText(std::string_view date, std::string_view separator) {
  const std::string_view year = date.substr(0, std::min<std::size_t>(2, date.size()));
  // substr throws when it starts past the end, so a shorter text gets an empty day.
  const std::string_view day = date.size() > 4 ? date.substr(4, 2) : std::string_view();
  return std::string(day) + std::string(separator) + MonthAbbrev(date) + std::string(separator) + std::string(year);
}

}  // namespace compras
