#include "reports/report_selection.h"

#include "common/dates.h"

namespace compras {

std::string ReportDateText(std::string_view date) {
  DateParts parts = ValidateDate(date);
  return parts.day2 + "-" + MonthAbbrev(date) + "-" + parts.year2;
}

std::string ReportDateTextOrBlank(std::string_view date) { return std::string(ReportDateCharsOrBlank(date).view()); }

ReportDateChars ReportDateCharsOrBlank(std::string_view date) {
  static constexpr std::string_view kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  ReportDateChars out;
  out.chars.fill(' ');
  if (date.size() < 6) return out;
  for (std::size_t i = 0; i < 6; ++i) {
    if (date[i] < '0' || date[i] > '9') return out;
  }
  const int month = (date[2] - '0') * 10 + (date[3] - '0');
  const int day = (date[4] - '0') * 10 + (date[5] - '0');
  if (month < 1 || month > 12 || day < 1 || day > 31) return out;
  const std::string_view name = kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3);
  out.chars = {date[4], date[5], '-', name[0], name[1], name[2], '-', date[0], date[1]};
  return out;
}

}  // namespace compras
