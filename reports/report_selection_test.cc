#include "reports/report_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace compras {
namespace {

// The date text of the report lines, made in place, and the same as a string.
TEST(ReportDateTextTest, ShowsValidDatesAndBlanksTheOthers) {
  const struct {
    std::string_view date;
    std::string_view text;
  } kCases[] = {
      {"240315", "15-Mar-24"}, {"000101", "01-Ene-00"}, {"991231", "31-Dic-99"},
      {"240231", "31-Feb-24"},  // the day is not compared with the month's length
      {"241001", "01-Oct-24"}, {"2403159", "15-Mar-24"},  // characters after the sixth are not read
      {"241301", "         "}, {"240001", "         "}, {"240300", "         "}, {"240332", "         "},
      {"24031", "         "},  {"", "         "},          {"      ", "         "}, {"2a0315", "         "},
      {"24031a", "         "}, {"24 315", "         "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.date));
    EXPECT_EQ(ReportDateCharsOrBlank(c.date).view(), c.text);
    EXPECT_EQ(ReportDateTextOrBlank(c.date), c.text);
  }
  EXPECT_EQ(ReportDateText("240315"), "15-Mar-24");
}

}  // namespace
}  // namespace compras
