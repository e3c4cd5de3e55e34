#include "reports/report_selection.h"

#include "common/dates.h"

namespace compras {

namespace {

bool SixDigits(std::string_view date) {
  if (date.size() < 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  return true;
}

// "dd-Mmm-aa" of a date of six digits, the month's three letters as
// MonthAbbrev gives them (blanks outside 01-12). A report makes one for
// each of its lines: made in place, without the parts' texts.
std::string DigitDateText(std::string_view date) {
  static constexpr std::string_view kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  const int month = (date[2] - '0') * 10 + (date[3] - '0');
  const std::string_view name =
      month >= 1 && month <= 12 ? kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3) : "   ";
  std::string text(9, '-');
  text[0] = date[4];
  text[1] = date[5];
  text.replace(3, 3, name);
  text[7] = date[0];
  text[8] = date[1];
  return text;
}

}  // namespace

std::string ReportDateText(std::string_view date) {
  if (SixDigits(date)) return DigitDateText(date);
  return "-" + MonthAbbrev(date) + "-";
}

std::string ReportDateTextOrBlank(std::string_view date) {
  if (!SixDigits(date)) return std::string(9, ' ');
  const std::string_view month = date.substr(2, 2);
  const std::string_view day = date.substr(4, 2);
  if (month < "01" || month > "12" || day < "01" || day > "31") return std::string(9, ' ');
  return DigitDateText(date);
}

}  // namespace compras
