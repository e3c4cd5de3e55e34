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

// "dd-Mmm-aa" of a date of six digits written at `out` (9 characters), the
// month's three letters as MonthAbbrev gives them (blanks outside 01-12). A
// report makes one for each of its lines: made in place, without the parts'
// texts.
void PutDigitDate(std::string_view date, char* out) {
  static constexpr std::string_view kMonths = "EneFebMarAbrMayJunJulAgoSepOctNovDic";
  const int month = (date[2] - '0') * 10 + (date[3] - '0');
  const std::string_view name =
      month >= 1 && month <= 12 ? kMonths.substr(static_cast<std::size_t>(month - 1) * 3, 3) : "   ";
  out[0] = date[4];
  out[1] = date[5];
  out[2] = '-';
  name.copy(out + 3, 3);
  out[6] = '-';
  out[7] = date[0];
  out[8] = date[1];
}

std::string DigitDateText(std::string_view date) {
  std::string text(9, ' ');
  PutDigitDate(date, text.data());
  return text;
}

}  // namespace

std::string ReportDateText(std::string_view date) {
  if (SixDigits(date)) return DigitDateText(date);
  return "-" + MonthAbbrev(date) + "-";
}

std::string ReportDateTextOrBlank(std::string_view date) { return std::string(ReportDateCharsOrBlank(date).view()); }

ReportDateChars ReportDateCharsOrBlank(std::string_view date) {
  ReportDateChars out;
  out.chars.fill(' ');
  if (!SixDigits(date)) return out;
  const std::string_view month = date.substr(2, 2);
  const std::string_view day = date.substr(4, 2);
  if (month < "01" || month > "12" || day < "01" || day > "31") return out;
  PutDigitDate(date, out.chars.data());
  return out;
}

}  // namespace compras
