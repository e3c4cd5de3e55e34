/*
 * Checks the rounding helpers and the amount texts with tables of worked cases. Results are
 * compared exactly, without a tolerance, because a rounded amount is a whole number held in a
 * double. Signed zero and NaN have tests of their own, since == cannot tell -0 from 0 and NaN
 * equals nothing.
 */
#include "common/money.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace compras {
namespace {

struct RoundCase {
  double amount;
  double expected;
};

TEST(RoundToCents, Table) {
  const RoundCase cases[] = {
      {0.005, 0},      // half a cent plus the constant stays below 1
      {0.0051, 1},     {-0.004, 0},    {-0.006, -1},
      {0.125, 12},     // 12.5 cents: an exact half goes toward zero
      {-0.125, -12},   {0.1251, 13},   {1234.5, 123450}, {1234.567, 123457},
      {-1234.567, -123457}, {0, 0},    {19.99, 1999},    {0.07, 7},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(RoundToCents(c.amount), c.expected) << c.amount;
}

TEST(RoundToCents, NeverNegativeZero) {
  // -0.4 less the constant is about -0.9, which truncates to -0; adding 0.0 in RoundScaled clears
  // the sign.
  EXPECT_FALSE(std::signbit(RoundToCents(-0.004)));
}

// The rounding truncates without the library's trunc: the same result for
// every magnitude, whole numbers past 2^52, infinities and NaN included.
TEST(RoundToCents, TruncatesAsTheLibraryDoesAtEveryMagnitude) {
  // 4503599627370495.5 is the last half below 2^52, where the integer conversion is still used;
  // the next values take the other branch.
  std::vector<double> values = {0.0, -0.0, 0.3, -0.3, 0.9999999, 1e15, -1e15, 4503599627370495.5,
                                4503599627370496.0, 9007199254740993.0, -9007199254740993.0, 1e300,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  // Growing by 1.37 each time sweeps from a thousandth to 1e18, crossing 2^52 in both signs.
  for (double v = 1e-3; v < 1e18; v *= 1.37) {
    values.push_back(v + 0.5);
    values.push_back(-v - 0.25);
  }
  for (double v : values) EXPECT_EQ(money_internal::Truncated(v), std::trunc(v)) << v;
  EXPECT_TRUE(std::isnan(money_internal::Truncated(std::nan(""))));
}

TEST(RoundedToCents, TheAmountAtWholeCents) {
  // Dividing the whole cents by 100 gives the double nearest to the decimal literal, so exact
  // comparison works here too.
  const RoundCase cases[] = {{1234.567, 1234.57}, {-1234.567, -1234.57}, {0.125, 0.12}, {0.1251, 0.13},
                             {19.99, 19.99},      {-0.004, 0},            {0, 0}};
  for (const RoundCase& c : cases) EXPECT_EQ(RoundedToCents(c.amount), c.expected) << c.amount;
  EXPECT_FALSE(std::signbit(RoundedToCents(-0.004)));
}

TEST(RoundToTenThousandths, Table) {
  const RoundCase cases[] = {
      {0.00005, 0},  {0.000051, 1},   {-0.00004, 0},      {-0.00006, -1},
      {1.23455, 12345},  // exact half in decimal, just below in binary: toward zero
      {1.23456, 12346},  {-1.23456, -12346}, {1.5, 15000}, {0, 0},
  };
  for (const RoundCase& c : cases)
    EXPECT_EQ(RoundToTenThousandths(c.amount), c.expected) << c.amount;
}

// `scaled` is the whole number expected beside the text, in cents or ten-thousandths according to
// the test.
struct TextCase {
  double amount;
  const char* text;
  double scaled;
};

TEST(CentsText, Table) {
  const TextCase cases[] = {
      {-12.34, "-12.34", -1234}, {0.4, ".40", 40},         {0.05, ".05", 5},
      {0, ".00", 0},             {1234.5, "1234.50", 123450}, {-1234.5, "-1234.50", -123450},
      {-0.004, ".00", 0},        {1000000, "1000000.00", 100000000},
  };
  for (const TextCase& c : cases) {
    RoundedAmount r = CentsText(c.amount);
    EXPECT_EQ(r.text, c.text) << c.amount;
    EXPECT_EQ(r.amount, c.scaled) << c.amount;
  }
}

TEST(TenThousandthsText, Table) {
  const TextCase cases[] = {
      {1.5, "1.5000", 15000},   {0.0005, ".0005", 5},     {0, ".0000", 0},
      {0.05, ".0500", 500},     {-2.25, "-2.2500", -22500}, {123.45678, "123.4568", 1234568},
  };
  for (const TextCase& c : cases) {
    RoundedAmount r = TenThousandthsText(c.amount);
    EXPECT_EQ(r.text, c.text) << c.amount;
    EXPECT_EQ(r.amount, c.scaled) << c.amount;
  }
}

}  // namespace
}  // namespace compras
