#include "common/print_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace compras {
namespace {

using namespace std::string_literals;

TEST(PrintModeTest, CodeIsEscapeBangNumber) {
  EXPECT_EQ(PrintModeCode(kPrintModeEmphasized), "\x1b!\x08"s);
  EXPECT_EQ(PrintModeCode(kPrintModeNormal), "\x1b!\x00"s);
  EXPECT_EQ(PrintModeCode(kPrintModeDoubleWidthEmphasized), "\x1b!(");
  EXPECT_EQ(PrintModeCode(kPrintModeItalicEmphasized), "\x1b!H");
}

TEST(PrintPositionsTest, ControlBytesTakeNone) {
  struct Case {
    std::string bytes;
    int positions;
  } cases[] = {
      {"", 0},
      {"ABC", 3},
      {PrintModeCode(kPrintModeNormal), 1},
      {PrintModeCode(kPrintModeCondensed), 1},
      {PrintModeCode(kPrintModeEmphasized), 1},
      {PrintModeCode(kPrintModeCondensedDoubleStrike), 1},
      {PrintModeCode(kPrintModeDoubleWidthEmphasized), 2},
      {PrintModeCode(kPrintModeItalicEmphasized), 2},
      {"\r\n\f", 0},
      {"\xa4\xb3", 2},  // code page 437 letters and rules take one each
  };
  for (const Case& c : cases) EXPECT_EQ(PrintPositions(c.bytes), c.positions) << c.bytes;
}

TEST(PrintLineTest, ColumnCountsPositionsTaken) {
  struct Case {
    const char* name;
    PrintLine line;
    std::string bytes;
  } cases[] = {
      {"ColumnOneSendsNothing", PrintLine().At(1, "A"), "A"},
      {"ColumnAfterText", PrintLine("AB").At(5, "C"), "AB  C"},
      {"ColumnAfterModeCode", PrintLine().Mode(kPrintModeEmphasized).At(5, "X"),
       std::string("\x1b!\x08") + "   X"},
      {"ColumnAfterWideMode", PrintLine().Mode(kPrintModeDoubleWidthEmphasized).At(5, "X"), "\x1b!(  X"},
      {"ModeInsideLine", PrintLine("AB").Mode(kPrintModeCondensed).At(6, "Z").Mode(kPrintModeNormal).At(9, "Y"),
       "AB\x1b!\x04  Z\x1b!\x00 Y"s},
      {"ColumnAlreadyPassed", PrintLine("ABCDEF").At(3, "G"), "ABCDEFG"},
      {"ColumnJustReached", PrintLine("ABCD").At(5, "E"), "ABCDE"},
      {"FormFeedTakesNone", PrintLine().FormFeed().At(3, "H"), "\f  H"},
      {"Blanks", PrintLine("A").Blanks(2).Text("B").Blanks(0).Blanks(-1), "A  B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line.bytes(), c.bytes);
    EXPECT_EQ(c.line.positions(), PrintPositions(c.bytes));
  }
}

}  // namespace
}  // namespace compras
