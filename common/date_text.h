// A stored date ("aammdd") as the screens and printed documents show it: the
// day, the month's abbreviation and the two-digit year joined by "-"
// ("240315" shows "15-Mar-24"), or run together where a cell has no room
// for the dashes ("15Mar24").
#ifndef COMPRAS_COMMON_DATE_TEXT_H_
#define COMPRAS_COMMON_DATE_TEXT_H_

#include <string>
#include <string_view>

namespace compras {

// REQUIRES: a date that passed ValidateDate (a shorter text shows what it
// has, with three blanks for a month outside 01-12).
std::string DayMonthYearText(std::string_view date, std::string_view separator = "-");

}  // namespace compras

#endif  // COMPRAS_COMMON_DATE_TEXT_H_
