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

// The test without a digit test: only the text ranges of the three parts.
TEST(ValidateDateParts, ComparesThePartsAsTextOnly) {
  const DateCase cases[] = {
      {"240115", false}, {"000101", false}, {"991231", false},
      {"240231", false},  // no month lengths
      {"1a0101", false},  // "1a" lies between "00" and "99" as text
      {"9a0101", true},   // "9a" lies above "99"
      {"24-115", true},   // month "-1" sorts below "01"
      {"241301", true},  {"240001", true}, {"240100", true}, {"240132", true},
      {"24011", false},   // day "1" lies between "01" and "31" as text
      {"2401", true},     // no day at all
      {"", true},         {"      ", true}, {"aammdd", true},
      {"0:0101", false},  // ":" follows the digits in the code page
  };
  for (const DateCase& c : cases) EXPECT_EQ(ValidateDateParts(c.text).err_flag, c.err) << c.text;
  const DateParts p = ValidateDateParts("1a0230");
  EXPECT_EQ(p.year2, "1a");
  EXPECT_EQ(p.month2, "02");
  EXPECT_EQ(p.day2, "30");
  EXPECT_EQ(ValidateDateParts("93").month2, "");
}

TEST(DayNumberFromDate, CountsTheDaysBetweenTwoDates) {
  struct Span {
    const char* from;
    const char* to;
    long days;
  };
  const Span spans[] = {
      {"960228", "960301", 2},  // 1996 is a leap year
      {"970228", "970301", 1},  {"970831", "970901", 1}, {"991231", "000101", 1},
      {"001231", "010101", 1},  // 2000 is a leap year (divisible by 4)
      {"500101", "510101", -36160},  // "50" is 2050, "51" 1951
      {"240101", "250101", 366}, {"230101", "240101", 365},
      {"930101", "930101", 0},
  };
  for (const Span& s : spans) {
    EXPECT_EQ(DayNumberFromDate(s.to) - DayNumberFromDate(s.from), s.days) << s.from << " to " << s.to;
  }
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
