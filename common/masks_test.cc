#include "common/masks.h"

#include <gtest/gtest.h>

namespace compras {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};

TEST(FormatMask, OneField) {
  const MaskCase cases[] = {
      {"###,###.##", 1234.5, "  1,234.50"},
      {"###,###.##", 0, "      0.00"},
      {"###,###.##", 999999.99, "999,999.99"},
      {"###,###.##", -1234.5, " -1,234.50"},
      {"###,###.##", 0.5, "      0.50"},
      {"###.#%", 12.34, " 12.3%"},
      {"###.##", 12.345, " 12.35"},     // half away from zero as it reads
      {"###.##", -12.345, "-12.35"},
      {"#.##", 1.005, "1.01"},           // 1.005 is just below in binary
      {"#.##", 2.675, "2.68"},
      {"#.##", 0.125, "0.13"},           // exact in binary: the half goes away from zero
      {"#.##", 0.005, "0.01"},
      {"#.##", 9.995, "%10.00"},         // the carry runs through every digit
      {"##.##", -99.995, "%-100.00"},
      {"#####.####", 1e-20, "    0.0000"},
      {"#.##", -0.5, "-.50"},            // the 0 gives way to the sign
      {"#.##", -0.001, "0.00"},          // rounds to zero: no sign
      {"###", 12.5, " 13"},
      {"###", -12.5, "-13"},
      {"###", 0.4, "  0"},
      {"#", 9.5, "%10"},                 // rounding carries out of the field
      {"##.##", 123.456, "%123.46"},     // printed whole after "%"
      {"###", -123, "%-123"},            // the sign needs a position too
      {"#,###", 12345678, "%12,345,678"},
      {"##,###.####", 1234.56789, " 1,234.5679"},
      {"#######.###", 0.0005, "      0.001"},
      {"########", 1e10, "%10000000000"},
      {".##", 0.25, ".25"},
      {".##", 1.25, "%1.25"},
      {"HOJA: ###", 7, "HOJA:   7"},
      {"TC:###.####", 19.5, "TC: 19.5000"},
      {"IVA ##.##%:", 15, "IVA 15.00%:"},
      {"TOTAL: #### INSUMOS", 12, "TOTAL:   12 INSUMOS"},
      {"###,###.## M.N.", 50, "     50.00 M.N."},
      {"COSTO: ###,###,###.##", 1234567.891, "COSTO:   1,234,567.89"},
      {"S:##", 3, "S: 3"},
      {"Sin campos", 5, "Sin campos"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatMask(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

TEST(FormatMask, OverflowShiftsTheRestOfTheText) {
  EXPECT_EQ(FormatMask("S:## fin", 123), "S:%123 fin");
}

TEST(FormatMask, TwoFields) {
  EXPECT_EQ(FormatMask("######  ####.####", 12, 3.25), "    12     3.2500");
  EXPECT_EQ(FormatMask("#### ####", 1, 2), "   1    2");
  EXPECT_EQ(FormatMask("#### ####", -1, 12345), "  -1 %12345");
}

TEST(FormatMask, OneValueForTwoFieldsStopsBeforeTheSecond) {
  EXPECT_EQ(FormatMask("#### a ####", 1), "   1 a ");
}

TEST(FormatMask, LiteralTextWithAccents) {
  // Code page 437 bytes pass through unchanged.
  std::string mask = "fu\x82 hace: #### DIAS";
  EXPECT_EQ(FormatMask(mask, 30), "fu\x82 hace:   30 DIAS");
}

}  // namespace
}  // namespace compras
