#include "reports/report_selection.h"

#include "common/dates.h"

namespace compras {

std::string ReportDateText(std::string_view date) {
  DateParts parts = ValidateDate(date);
  return parts.day2 + "-" + MonthAbbrev(date) + "-" + parts.year2;
}

std::string ReportDateTextOrBlank(std::string_view date) {
  if (ValidateDate(date).err_flag) return std::string(9, ' ');
  return ReportDateText(date);
}

}  // namespace compras
