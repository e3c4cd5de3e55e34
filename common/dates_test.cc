#include "common/dates.h"

#include <gtest/gtest.h>

namespace compras {
namespace {

struct DateCase {
  const char* text;
  bool err;
};

class ValidateDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(ValidateDateTest, ChecksFormAndRanges) {
  const DateCase& c = GetParam();
  EXPECT_EQ(ValidateDate(c.text).err_flag, c.err) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ValidateDateTest,
    ::testing::Values(DateCase{"240115", false}, DateCase{"000101", false},
                      DateCase{"991231", false},
                      DateCase{"230229", false},  // the 29th of February of any year
                      DateCase{"240231", false},  // the 31st as well: no month lengths
                      DateCase{"241301", true},   // month 13
                      DateCase{"240001", true},   // month 00
                      DateCase{"240100", true},   // day 00
                      DateCase{"240132", true},   // day 32
                      DateCase{"24-115", true},   // a hyphen
                      DateCase{"24011", true},    // five characters
                      DateCase{"", true}, DateCase{"2401 5", true}, DateCase{"aammdd", true}));

TEST(ValidateDate, GivesTheParts) {
  DateParts p = ValidateDate("790615");
  EXPECT_FALSE(p.err_flag);
  EXPECT_EQ(p.year2, "79");
  EXPECT_EQ(p.month2, "06");
  EXPECT_EQ(p.day2, "15");
}

TEST(MonthAbbrev, EveryMonth) {
  const char* expected[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                            "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
  for (int m = 1; m <= 12; ++m) {
    std::string date = "24" + std::string(m < 10 ? "0" : "") + std::to_string(m) + "01";
    EXPECT_EQ(MonthAbbrev(date), expected[m - 1]) << date;
  }
  EXPECT_EQ(MonthAbbrev("241225"), "Dic");
}

TEST(MonthAbbrev, MonthOutOfRangeGivesBlanks) {
  EXPECT_EQ(MonthAbbrev("241301"), "   ");
  EXPECT_EQ(MonthAbbrev("240001"), "   ");
  EXPECT_EQ(MonthAbbrev("24"), "   ");
}

TEST(WidenYear, BelowEightyIsThisCentury) {
  EXPECT_EQ(WidenYear("79"), "2079");
  EXPECT_EQ(WidenYear("80"), "1980");
  EXPECT_EQ(WidenYear("00"), "2000");
  EXPECT_EQ(WidenYear("2079"), "2079");  // already widened
}

}  // namespace
}  // namespace compras
