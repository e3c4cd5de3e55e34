// Dates as the system types and stores them: six digit characters "aammdd"
// (two-digit year, month 01-12, day 01-31), compared as text. A date is
// checked only for its form and ranges: the day is not compared with the
// length of the month, so the 31st of February of any year is accepted.
#ifndef COMPRAS_COMMON_DATES_H_
#define COMPRAS_COMMON_DATES_H_

#include <string>
#include <string_view>

namespace compras {

// The parts of a checked date. `err_flag` is false for a valid date; the
// parts are set whenever the first six characters are digits.
struct DateParts {
  std::string year2;   // "aa"
  std::string month2;  // "mm"
  std::string day2;    // "dd"
  bool err_flag = true;
};

// Checks `date_text` ("aammdd"): characters 1 to 6 must be digits (a shorter
// text fails), the month 01-12 and the day 01-31. No beep: callers beep or
// show "Invalido...".
DateParts ValidateDate(std::string_view date_text);

// The date test that splits before it compares: year characters 1-2,
// month 3-4, day 5-6 (shorter parts when the text is shorter), each
// compared as two-character text with "00"-"99", "01"-"12" and "01"-"31".
// No character is tested for being a digit, so "1a0101" passes ("1a" lies
// between "00" and "99" as text) and "9a0101" fails; the parts are always
// set.
DateParts ValidateDateParts(std::string_view date_text);

// The day number of `date_text` ("aammdd"), which counts the days so that
// two consecutive dates differ by 1: years 00 to 50 are 2000 to 2050, 51 to
// 99 are 1951 to 1999 (the pivot is 50); a year divisible by 4 has its
// 29th of February. The parts are read as numbers are typed ("1a" is 1); a
// month outside 01-12 counts no days before it.
long DayNumberFromDate(std::string_view date_text);

// The three-letter month of `date_text` ("aammdd"): "Ene" ... "Dic". A month
// outside 01-12 (callers pass only valid dates) gives three blanks.
std::string MonthAbbrev(std::string_view date_text);

// A two-digit year widened to four as the header shows it: "20" in front of a
// year below "80", "19" in front of any other. A year that is not two
// characters long is returned as it is.
std::string WidenYear(std::string_view year);

}  // namespace compras

#endif  // COMPRAS_COMMON_DATES_H_
