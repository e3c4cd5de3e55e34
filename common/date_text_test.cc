/*
 * Checks the order of the parts, the leading zeros kept in day and year, and the default separator
 * against an empty one.
 */
#include "common/date_text.h"

#include <gtest/gtest.h>

namespace compras {
namespace {

TEST(DayMonthYearText, DayMonthAndYear) {
  EXPECT_EQ(DayMonthYearText("240315"), "15-Mar-24");
  EXPECT_EQ(DayMonthYearText("990101"), "01-Ene-99");
  EXPECT_EQ(DayMonthYearText("051231"), "31-Dic-05");
}

TEST(DayMonthYearText, RunTogether) {
  EXPECT_EQ(DayMonthYearText("240315", ""), "15Mar24");
  EXPECT_EQ(DayMonthYearText("051231", ""), "31Dic05");
}

}  // namespace
}  // namespace compras
