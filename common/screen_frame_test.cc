/*
 * Exercises the shared screen routines on a headless workstation, then reads characters and colour
 * bytes back cell by cell. HeaderTest puts sign-on values and titles into the program before each
 * of its tests, since DrawHeader takes its texts from there. ScreenSaveTest fills the screen with
 * a pattern first, so that a cell not given back by a restore shows up. Several tests end by
 * checking the colour left in force, because the next routine to print would inherit it.
 */
#include "common/screen_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/headless_workstation_test.h"
#include "common/screen_save.h"

namespace compras {
namespace {

// Besides the two title lengths, the table covers the limits: 78 in 79 gives 0 + 1 = 1, and 90 in
// 79 would come out negative and is held at 1. The even case 10 in 20 gives 5 + 1 = 6.
TEST(CentreColumn, Table) {
  struct Case {
    int length;
    int width;
    int column;
  } cases[] = {{18, 79, 31}, {19, 79, 31}, {0, 79, 40}, {1, 79, 40}, {78, 79, 1},
               {79, 79, 1},  {90, 79, 1},  {10, 20, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(CentreColumn(std::string(static_cast<std::size_t>(c.length), 'x'), c.width), c.column)
        << c.length << " in " << c.width;
}

// An 80-column row of blanks with ASCII texts placed at their columns.
std::string Line(std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string row(80, ' ');
  // Columns count from 1 and string positions from 0, hence col - 1. Each replacement is as long
  // as the text it puts in, so the row stays 80 long; this counts bytes, which is why only ASCII
  // texts fit here.
  for (const auto& [col, text] : parts) row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row;
}

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A reference to the program's own values, so DrawHeader reads what is set here and its
    // widening of the year can be seen afterwards.
    SignOnValues& v = hw_.program().sign_on;
    v.work_day = "05";
    v.work_month = "Ene";
    v.work_year = "79";
    v.company_name = "COMERCIAL DEL NORTE";  // 19 characters
    hw_.program().system_title = "SISTEMA DE COMPRAS";  // 18 characters
    hw_.program().option_title = "CAPTURA";
  }
  test::HeadlessWorkstation hw_;
};

TEST_F(HeaderTest, DrawsDateTitlesAndNotice) {
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.Row(2), Line({{3, "05-Ene-2079"}, {31, "SISTEMA DE COMPRAS"}, {59, "(c) Sistema Compras"}}));
  EXPECT_EQ(hw_.Row(3), Line({{3, "CAPTURA"}, {31, "COMERCIAL DEL NORTE"}, {61, "Der. reservados"}}));
  // The columns are the first and last cell of each text: the 11-character date covers 3 to 13,
  // the title 31 to 48 and the notice 59 to 77. Row 3 is checked in the same way below.
  for (int col : {3, 13, 31, 48, 59, 77}) EXPECT_EQ(hw_.AttrAt(2, col), kFace) << col;
  for (int col : {3, 9, 31, 49, 61, 75}) EXPECT_EQ(hw_.AttrAt(3, col), kFace) << col;
  EXPECT_EQ(hw_.screen().attr(), kNormal);
}

TEST_F(HeaderTest, ThemedHeaderInPairOneWithTheYearWidenedOnce) {
  // Pair 1 is read as foreground 14 and background 01, so the header texts are expected in 14 on 1
  // and the band in 1 on 1.
  const ScreenTheme theme = ScreenColourString("1401");
  struct Case {
    std::string year;
    std::string shown;
  };
  const std::vector<Case> cases = {{"85", "05-Ene-1985"}, {"03", "05-Ene-2003"}, {"1999", "05-Ene-1999"},
                                   {"79", "05-Ene-2079"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    // Set again for each case, because the previous header left its own four-digit year in the
    // program.
    hw_.program().sign_on.work_year = c.year;
    DrawThemedFrame(hw_.screen(), theme);
    DrawHeaderThemed(hw_.program(), theme);
    EXPECT_EQ(hw_.Text(2, 3, 11), c.shown);
    EXPECT_EQ(hw_.AttrAt(2, 3), Attr(14, 1));
    EXPECT_EQ(hw_.AttrAt(3, 61), Attr(14, 1));
    EXPECT_EQ(hw_.Text(2, 2, 1), "█");
    // Column 2 is a band cell just left of the date, which the header texts must leave alone.
    EXPECT_EQ(hw_.AttrAt(2, 2), Attr(1, 1));
    EXPECT_EQ(hw_.screen().attr(), kNormal);
    DrawHeaderThemed(hw_.program(), theme);  // widened once: drawn again, the same
    EXPECT_EQ(hw_.Text(2, 3, 11), c.shown);
  }
}

TEST(ThemedFrameTest, FrameAndShadingKeepTheirFixedColoursUnderABlankTheme) {
  test::HeadlessWorkstation hw;
  Screen& s = hw.screen();
  DrawThemedFrame(s, ScreenColourString(""));
  // The frame leaves another colour in force and FillShadedArea draws in whatever is in force, so
  // the colour is set before the shading.
  s.SetAttr(kNormal);
  FillShadedArea(s, 5, 21, 2, 78);
  std::string rule;
  // The line character takes several bytes in UTF-8, so the rule is built by appending;
  // std::string(78, c) repeats a single char only.
  for (int i = 0; i < 78; ++i) rule += "─";
  EXPECT_EQ(hw.Row(1), "┌" + rule + "┐");
  EXPECT_EQ(hw.Row(22), "└" + rule + "┘");
  EXPECT_EQ(hw.Text(4, 1, 2), "├─");
  EXPECT_EQ(hw.Text(4, 80, 1), "┤");
  EXPECT_EQ(hw.Text(22, 1, 1), "└");
  EXPECT_EQ(hw.Text(21, 80, 1), "│");
  EXPECT_EQ(hw.AttrAt(1, 1), Attr(14, 0));
  EXPECT_EQ(hw.AttrAt(22, 80), Attr(14, 0));
  // Column 79 is the last cell of the band: 78 cells from column 2 end at 2 + 78 - 1.
  EXPECT_EQ(hw.AttrAt(3, 79), Attr(0, 0));  // the band in the blank theme's background
  EXPECT_EQ(hw.Text(21, 2, 1), "░");
  EXPECT_EQ(hw.Text(21, 79, 1), "░");
  EXPECT_EQ(hw.AttrAt(13, 40), kNormal);
  EXPECT_EQ(hw.Text(23, 2, 1), " ");  // nothing below the frame
}

TEST_F(HeaderTest, TitlesOfEighteenAndNineteenCharactersStartAtColumn31) {
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.Text(2, 31, 18), "SISTEMA DE COMPRAS");
  EXPECT_EQ(hw_.Text(3, 31, 19), "COMERCIAL DEL NORTE");
}

TEST_F(HeaderTest, YearBelowEightyIsWidenedOnceToThisCentury) {
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.program().sign_on.work_year, "2079");
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.Text(2, 3, 11), "05-Ene-2079");
}

// 80 is the first two-digit year that goes to 19xx, next to 79 in the test above. The second draw
// shows that a widened year is not widened again.
TEST_F(HeaderTest, YearEightyIsLastCentury) {
  hw_.program().sign_on.work_year = "80";
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.Text(2, 3, 11), "05-Ene-1980");
  DrawHeader(hw_.program());
  EXPECT_EQ(hw_.Text(2, 3, 11), "05-Ene-1980");
}

TEST_F(HeaderTest, LongTitleIsCoveredByTheNotice) {
  hw_.program().system_title = std::string(70, 'T');
  DrawHeader(hw_.program());
  // A 70-character title starts at (79 - 70) / 2 + 1 = 5 and would run to column 74. The notice is
  // drawn last and takes over from column 59, leaving 54 characters, columns 5 to 58.
  EXPECT_EQ(hw_.Text(2, 5, 54), std::string(54, 'T'));
  EXPECT_EQ(hw_.Text(2, 59, 19), "(c) Sistema Compras");
}

TEST(RightsNotice, TwoLinesOfNineteenAndFifteen) {
  test::HeadlessWorkstation hw;
  DrawRightsNotice(hw.screen());
  // One extra column is read on each side, so a notice that is shifted or too long would fail.
  EXPECT_EQ(hw.Text(2, 58, 21), " (c) Sistema Compras ");
  EXPECT_EQ(hw.Text(3, 60, 17), " Der. reservados ");
  EXPECT_EQ(hw.AttrAt(2, 59), kFace);
  EXPECT_EQ(hw.AttrAt(2, 77), kFace);
  EXPECT_EQ(hw.AttrAt(2, 78), kNormal);
  EXPECT_EQ(hw.AttrAt(3, 75), kFace);
  EXPECT_EQ(hw.screen().attr(), kNormal);
}

TEST(RaisedBox, LitTopLeftShadedBottomRight) {
  test::HeadlessWorkstation hw;
  DrawRaisedBox(hw.screen(), 6, 10, 9, 15);
  EXPECT_EQ(hw.Text(6, 10, 6), "┌────┐");
  EXPECT_EQ(hw.Text(7, 10, 6), "│    │");
  EXPECT_EQ(hw.Text(8, 10, 6), "│    │");
  EXPECT_EQ(hw.Text(9, 10, 6), "└────┘");
  // Top edge, left edge and face lit.
  for (int col = 10; col <= 15; ++col) EXPECT_EQ(hw.AttrAt(6, col), kFace) << col;
  // Row 9 is included: the lower left corner stays lit, and the shaded bottom edge starts one
  // column further right.
  for (int row = 7; row <= 9; ++row) EXPECT_EQ(hw.AttrAt(row, 10), kFace) << row;
  EXPECT_EQ(hw.AttrAt(7, 12), kFace);
  // Right edge (below the corner) and bottom edge shaded.
  for (int row = 7; row <= 9; ++row) EXPECT_EQ(hw.AttrAt(row, 15), kShadow) << row;
  for (int col = 11; col <= 15; ++col) EXPECT_EQ(hw.AttrAt(9, col), kShadow) << col;
  EXPECT_EQ(hw.screen().attr(), kNormal);
}

TEST(RaisedBox, AFrameKeepsTheFaceAndDrawsTheSameBorder) {
  test::HeadlessWorkstation framed;
  test::HeadlessWorkstation boxed;
  for (test::HeadlessWorkstation* hw : {&framed, &boxed}) {
    hw->screen().SetAttr(kInput);
    // The pattern reaches one row and two columns beyond the box on each side, so the comparison
    // below also covers cells outside the border.
    for (int row = 5; row <= 10; ++row) hw->screen().PrintAt(row, 8, std::string(10, 'x'));
  }
  DrawRaisedBox(framed.screen(), 6, 10, 9, 15, BoxFace::kKept);
  DrawRaisedBox(boxed.screen(), 6, 10, 9, 15);
  EXPECT_EQ(framed.Text(6, 10, 6), "┌────┐");
  EXPECT_EQ(framed.Text(7, 10, 6), "│xxxx│");
  EXPECT_EQ(framed.Text(8, 10, 6), "│xxxx│");
  EXPECT_EQ(framed.Text(9, 10, 6), "└────┘");
  EXPECT_EQ(framed.AttrAt(7, 12), kInput);  // the face as it was
  for (int row = 5; row <= 10; ++row) {
    for (int col = 8; col <= 17; ++col) {
      // Rows 7 and 8, columns 11 to 14: the face is the one place where the two boxes may differ,
      // so it is left out of the comparison.
      const bool inside = row > 6 && row < 9 && col > 10 && col < 15;
      if (inside) continue;
      EXPECT_EQ(framed.Text(row, col, 1), boxed.Text(row, col, 1)) << row << "," << col;
      EXPECT_EQ(framed.AttrAt(row, col), boxed.AttrAt(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(framed.screen().attr(), kNormal);
}

TEST(WarehouseSelField, BlankBlinkingCellAndBlankName) {
  test::HeadlessWorkstation hw;
  hw.screen().PrintAt(7, 1, std::string(40, 'x'));
  ClearWarehouseSelField(hw.screen());
  // Read from column 10: the x in columns 10, 12 and 33 must survive around the blank cell at 11
  // and the 20 blanks from 13 to 32.
  EXPECT_EQ(hw.Text(7, 10, 24), "x x                    x");
  EXPECT_EQ(hw.AttrAt(7, 11), kMessage);
  EXPECT_EQ(hw.AttrAt(7, 12), kNormal);
  EXPECT_EQ(hw.AttrAt(7, 13), kFace);
  EXPECT_EQ(hw.AttrAt(7, 32), kFace);
  EXPECT_EQ(hw.AttrAt(7, 33), kNormal);
  EXPECT_EQ(hw.screen().attr(), kNormal);
}

// A stand-in for the inventory system's painter.
class TestPainter : public Program {
 public:
  using Program::Program;
  // Prints a mark in the top left corner, which the test can find only if the child ran and drew
  // on the parent's screen.
  void Run() override { screen().PrintAt(1, 1, "FONDO"); }
};

TEST(PaintBackground, RunsThePainterAsAChild) {
  ProgramRegistry registry;
  // The path must be the very one PaintBackground starts, or no program answers and the call
  // returns false.
  registry.Register("\\RIRORU2\\FM6ALM", FactoryOf<TestPainter>());
  test::HeadlessWorkstation hw(&registry);
  EXPECT_TRUE(PaintBackground(hw.ws()));
  EXPECT_EQ(hw.Text(1, 1, 5), "FONDO");
}

TEST(PaintBackground, MissingPainterLeavesTheScreen) {
  test::HeadlessWorkstation hw;
  EXPECT_FALSE(PaintBackground(hw.ws()));
  EXPECT_EQ(hw.Row(1), std::string(80, ' '));
}

class ScreenSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen& s = hw_.screen();
    for (int row = 1; row <= 25; ++row) {
      s.SetColor(row % 16, row % 8);
      // Rows get the letters B to Z, a different one each, so a row restored to the wrong place
      // would be noticed.
      s.PrintAt(row, 1, std::string(80, static_cast<char>('A' + row)));
    }
    // A known colour and cursor position, which the tests compare with after saving and restoring.
    s.SetColor(15, 1);
    s.Locate(12, 34);
  }
  test::HeadlessWorkstation hw_;
};

TEST_F(ScreenSaveTest, BoxDrawnAndRestoredGivesBackEveryCell) {
  Screen& s = hw_.screen();
  // The reference copy is taken straight from Screen, apart from the buffer under test.
  ScreenBuffer before;
  s.Save(before);
  ScreenBuffer buffer;
  SaveScreen(s, buffer);
  EXPECT_EQ(s.cursor_row(), 12);
  EXPECT_EQ(s.cursor_col(), 34);
  DrawRaisedBox(s, 6, 20, 10, 60);
  // Drawing the box changed the colour, and a restore gives back cells only. Colour and cursor are
  // therefore set again first, and the checks at the end show that RestoreScreen left both alone.
  s.SetColor(15, 1);
  s.Locate(12, 34);
  RestoreScreen(s, buffer);
  ScreenBuffer after;
  s.Save(after);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(s.cursor_row(), 12);
  EXPECT_EQ(s.cursor_col(), 34);
  EXPECT_EQ(s.attr(), kInput);
}

TEST_F(ScreenSaveTest, ChildThatClearsTheScreenIsUndone) {
  Screen& s = hw_.screen();
  ScreenBuffer before;
  s.Save(before);
  // Uses the buffer held by the program, where the test above passes its own.
  SaveScreenBuffer(hw_.program());
  s.SetAttr(kNormal);
  s.Clear();
  s.PrintAt(5, 5, "OTRA PANTALLA");
  RestoreScreenBuffer(hw_.program());
  ScreenBuffer after;
  s.Save(after);
  EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(ScreenSaveTest, SecondSaveIntoTheSameBufferKeepsOnlyTheSecondScreen) {
  Screen& s = hw_.screen();
  SaveScreenBuffer(hw_.program());
  s.PrintAt(8, 1, "SEGUNDA");
  ScreenBuffer second;
  s.Save(second);
  SaveScreenBuffer(hw_.program());
  s.PrintAt(8, 1, "TERCERA");
  // Gives back the screen with SEGUNDA: the second save replaced the first, which can no longer be
  // recovered.
  RestoreScreenBuffer(hw_.program());
  ScreenBuffer after;
  s.Save(after);
  EXPECT_EQ(after.bytes, second.bytes);
  EXPECT_EQ(hw_.Text(8, 1, 7), "SEGUNDA");
}

}  // namespace
}  // namespace compras
