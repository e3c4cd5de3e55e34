#include "common/numeric_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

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

// Texts of blanks and digits alone are read without strtod: the value must
// be the one strtod reads from the digits, up to the longest numbers and past
// them (more than 15 digits go the general way).
TEST(NumericValue, DigitsAndBlanksReadAsStrtodReadsTheDigits) {
  std::mt19937_64 random(20241231);
  const char alphabet[] = "0123456789 ";
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 22, ' ');
    for (char& c : text) c = alphabet[random() % 11];
    if (i % 2 == 0) text.resize(std::min<std::size_t>(text.size(), 3));
    std::string digits;
    for (char c : text) {
      if (c != ' ') digits.push_back(c);
    }
    const double expected = digits.empty() ? 0 : std::strtod(digits.c_str(), nullptr);
    ASSERT_EQ(NumericValue(text), expected) << '"' << text << '"';
  }
  EXPECT_EQ(NumericValue("999999999999999"), 999999999999999.0);
  EXPECT_EQ(NumericValue("9007199254740993"), 9007199254740992.0);  // rounded as strtod rounds
  EXPECT_EQ(NumericValue(" 0 7"), 7);
  EXPECT_FALSE(std::signbit(NumericValue("000")));
}

TEST(NumericValue, NoNegativeZeroAndNoInfinity) {
  EXPECT_FALSE(std::signbit(NumericValue("-0.000")));
  EXPECT_EQ(NumericValue("1E999"), 0);
}

}  // namespace
}  // namespace compras
