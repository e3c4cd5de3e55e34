#include "common/item_check.h"

#include <gtest/gtest.h>

namespace compras {
namespace {

ItemDimensions Dims() {
  ItemDimensions d;
  d.groups = {0, 10, 5, 2};
  d.items = {0, 500, 200, 30};
  return d;
}

struct CodeCase {
  const char* code;
  bool valid;
};

TEST(IsValidItemCode, Table) {
  const CodeCase cases[] = {
      {"1010001", true},   // a group's title record passes
      {"1100500", true},   {"2050200", true}, {"3020030", true}, {"2030007", true},
      {"1110001", false},  // group above G(1)
      {"1000001", false},  // group 00
      {"1010000", false},  // number 0000
      {"1010501", false},  // number above I(1)
      {"3020031", false},  {"4010001", false},  // type 4
      {"0010001", false},  {"101001", false},   // six characters
      {"10100011", false}, {"", false},
      {"101001X", false},  // a letter where a digit belongs
      {"1011E01", false},  // an exponent is no digit
      {" 010001", false},  {"1 10001", false}, {"-010001", false}, {"10+0001", false},
  };
  ItemDimensions dims = Dims();
  for (const CodeCase& c : cases) EXPECT_EQ(IsValidItemCode(c.code, dims), c.valid) << c.code;
}

TEST(ValidateItemCode, BeepsOnlyWhenInvalid) {
  Screen screen;
  ItemDimensions dims = Dims();
  EXPECT_FALSE(ValidateItemCode("1010001", dims, screen));
  EXPECT_EQ(screen.beep_count(), 0);
  EXPECT_TRUE(ValidateItemCode("4010001", dims, screen));
  EXPECT_TRUE(ValidateItemCode("101001", dims, screen));
  EXPECT_TRUE(ValidateItemCode("101001X", dims, screen));
  EXPECT_EQ(screen.beep_count(), 3);
}

TEST(ValidateItemCode, TitleRecordNeedsOnlyOneGroupAndOneItem) {
  Screen screen;
  ItemDimensions dims;
  dims.groups = {0, 1, 0, 0};
  dims.items = {0, 1, 0, 0};
  EXPECT_FALSE(ValidateItemCode("1010001", dims, screen));
  EXPECT_TRUE(ValidateItemCode("2010001", dims, screen));  // no groups of type 2
}

}  // namespace
}  // namespace compras
