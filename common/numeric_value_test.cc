#include "common/numeric_value.h"

#include <cmath>

#include <gtest/gtest.h>

namespace compras {
namespace {

TEST(NumericValue, ReadsAsTheFieldsAreRead) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"", 0},          {"   ", 0},         {"abc", 0},        {"12", 12},
      {" 12", 12},      {"1 2", 12},        {"12abc", 12},     {"1,500", 1},
      {"-3", -3},       {"+4.5", 4.5},      {"- 7", -7},       {".05", 0.05},
      {"12.3.4", 12.3}, {"100.0000", 100},  {"1E2", 100},      {"2d-1", 0.2},
      {"5E", 5},        {"-", 0},           {".", 0},          {"16.555", 16.555},
      {"-0", 0},        {"9999.99", 9999.99},
  };
  for (const auto& c : cases) EXPECT_EQ(NumericValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumericValue, NoNegativeZeroAndNoInfinity) {
  EXPECT_FALSE(std::signbit(NumericValue("-0.000")));
  EXPECT_EQ(NumericValue("1E999"), 0);
}

}  // namespace
}  // namespace compras
