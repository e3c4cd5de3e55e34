/*
 * Draws the totals box on a fresh Screen and compares its cells with a picture of each form, frame
 * included. Rule and Cells give both sides as UTF-8, so the pictures can be read in the source.
 * Besides the text, the tests check the edge colours, the parts left out when their values are
 * blank or zero, the change of amount mask, and an amount too wide for its place.
 */
#include "queries/browse_totals_box.h"

#include <gtest/gtest.h>

#include <string>

#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace compras {
namespace {

std::string Rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// Rows and columns count from 1. The row is cut while it is still one byte per cell and converted
// after, because a frame character takes three bytes in UTF-8 and cutting later would split it.
std::string Cells(const Screen& s, int row, int col, int count) {
  return Cp437ToUtf8(s.RowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count)));
}

TEST(BrowseTotalsBoxTest, FormAWithCodeQuantityAndUnit) {
  Screen s;
  BrowseTotals t;
  t.code = "1010002";
  t.title = "TORNILLO DE ACERO";
  t.amount = 1234.5;
  t.count = 3;
  t.count_word = "Facturas";
  t.quantity = 12.5;
  t.unit = "PZA ";
  // Form A is 5 rows by 40 columns, so from (16, 38) the box ends at row 20 and column 77.
  BrowseTotalsBox(s, 16, 38, TotalsBoxForm::kA, t);
  EXPECT_EQ(Cells(s, 16, 38, 40), "┌" + Rule(38) + "┐");
  EXPECT_EQ(Cells(s, 17, 38, 40), "│1010002 TORNILLO DE ACERO             │");
  EXPECT_EQ(Cells(s, 18, 38, 40), "│Importe     1,234.50       3 Facturas │");
  EXPECT_EQ(Cells(s, 19, 38, 40), "│Cantidad       12.50  PZA " + std::string(12, ' ') + "│");
  EXPECT_EQ(Cells(s, 20, 38, 40), "└" + Rule(38) + "┘");
  // Lit top and left, shaded right and bottom.
  EXPECT_EQ(s.at(16, 38).attr, kFace);
  EXPECT_EQ(s.at(17, 38).attr, kFace);
  // The corners where a lit edge meets a shaded one, (16, 77) and (20, 38), keep the lit colour.
  EXPECT_EQ(s.at(16, 77).attr, kFace);
  for (int row = 17; row <= 19; ++row) EXPECT_EQ(s.at(row, 77).attr, kShadow) << row;
  EXPECT_EQ(s.at(20, 38).attr, kFace);
  EXPECT_EQ(s.at(20, 39).attr, kShadow);
  EXPECT_EQ(s.at(20, 77).attr, kShadow);
  EXPECT_EQ(s.at(18, 50).attr, kFace);
  EXPECT_EQ(s.attr(), kNormal);
}

TEST(BrowseTotalsBoxTest, FormAWithoutCodeQuantityOrUnitKeepsTheTemplate) {
  Screen s;
  BrowseTotals t;
  t.title = "      GRAN TOTAL";
  t.amount = 55;
  t.count = 2;
  t.count_word = "Registros";
  BrowseTotalsBox(s, 10, 22, TotalsBoxForm::kA, t);
  EXPECT_EQ(Cells(s, 11, 22, 40), "│              GRAN TOTAL              │");
  EXPECT_EQ(Cells(s, 12, 22, 40), "│Importe        55.00       2 Registros│");
  // A quantity of 0 and the default unit of four blanks leave this row empty between its edges.
  EXPECT_EQ(Cells(s, 13, 22, 40), "│" + std::string(38, ' ') + "│");
}

TEST(BrowseTotalsBoxTest, FormBAndFormC) {
  Screen s;
  BrowseTotals t;
  t.title = "      GRAN TOTAL";
  t.amount = 0.5;
  t.count = 12345;
  BrowseTotalsBox(s, 10, 21, TotalsBoxForm::kB, t);
  EXPECT_EQ(Cells(s, 10, 21, 40), "┌" + Rule(38) + "┐");
  EXPECT_EQ(Cells(s, 12, 21, 40), "│Importe         0.50   12345 Registros│");
  EXPECT_EQ(Cells(s, 13, 21, 40), "└" + Rule(38) + "┘");
  EXPECT_EQ(s.at(13, 60).attr, kShadow);

  Screen c;
  t.number = 17;
  // The amount of 0.5 is still the one set for form B.
  t.title = "PAPELERIA DEL CENTRO";
  t.count = 4;
  BrowseTotalsBox(c, 10, 22, TotalsBoxForm::kC, t);
  EXPECT_EQ(Cells(c, 10, 22, 37), "┌" + Rule(35) + "┐");
  // The number fills columns 23 to 26 and the title starts at 28, so its 30 characters end at 57,
  // just before the edge at 58.
  EXPECT_EQ(Cells(c, 11, 22, 37), "│  17 PAPELERIA DEL CENTRO          │");
  EXPECT_EQ(Cells(c, 12, 22, 37), "│Importe         0.50     4 Facturas│");
  EXPECT_EQ(Cells(c, 13, 22, 37), "└" + Rule(35) + "┘");
  for (int row = 11; row <= 12; ++row) EXPECT_EQ(c.at(row, 58).attr, kShadow) << row;

  Screen no_number;
  t.number = 0;
  BrowseTotalsBox(no_number, 10, 22, TotalsBoxForm::kC, t);
  EXPECT_EQ(Cells(no_number, 11, 22, 6), "│     ");
}

TEST(BrowseTotalsBoxTest, AmountsAboveNineMillionLoseTheirSeparators) {
  struct Case {
    double amount;
    const char* text;
  } cases[] = {
      {9999999.99, "9,999,999.99"},
      {10000000.00, " 10000000.00"},
      {123456789.5, "123456789.50"},
  };
  // The limit itself keeps its separators, as only amounts above it change mask. Both masks are 12
  // characters wide, so the same cells are read for each case.
  for (const Case& c : cases) {
    Screen s;
    BrowseTotals t;
    t.amount = c.amount;
    BrowseTotalsBox(s, 10, 21, TotalsBoxForm::kB, t);
    EXPECT_EQ(Cells(s, 12, 30, 12), c.text) << c.amount;
  }
}

// A damaged movement can sum to nearly the largest stored value: the amount
// shows its overflow form over the rest of its row, up to column 80, and the
// next row of the box is what it would be for any amount.
TEST(BrowseTotalsBoxTest, AHugeAmountShowsItsOverflowFormWithinItsRow) {
  auto box = [](double amount) {
    Screen s;
    BrowseTotals t;
    t.code = "1010002";
    t.amount = amount;
    t.count = 3;
    t.count_word = "Facturas";
    t.quantity = 12.5;
    t.unit = "PZA ";
    BrowseTotalsBox(s, 16, 38, TotalsBoxForm::kA, t);
    return s;
  };
  const Screen usual = box(1);
  const Screen huge = box(3.1790878233470455e37);
  EXPECT_EQ(Cells(huge, 18, 39, 23), "Importe %31790878233470");
  // The count is printed after the amount, so it covers five of the digits that ran over its
  // place.
  EXPECT_EQ(Cells(huge, 18, 62, 5), "    3");
  EXPECT_EQ(Cells(huge, 18, 77, 4), "0000");  // the amount's digits, over the box's edge
  EXPECT_EQ(huge.RowText(19), usual.RowText(19));
}

}  // namespace
}  // namespace compras
