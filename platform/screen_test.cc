/*
 * Each screen test draws on a fresh Screen, then checks the cells, cursor, colour, beeps or
 * version through the public interface. Text is compared either as raw code page 437 bytes or,
 * where accents and line graphics matter, after conversion to UTF-8. Offsets into RowText count
 * from 0 while columns count from 1, so substr(77) begins at column 78. Expected text often ends
 * in a space, to show that nothing was written past it.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace compras {
namespace {

std::string Row(const Screen& s, int row) { return Cp437ToUtf8(s.RowText(row)); }

// Padding comes before conversion because one code page byte is one cell, while its UTF-8 form may
// take several bytes; padding afterwards would miscount the columns.
std::string Padded(std::string_view cp, int width = Screen::kCols) {
  std::string out(cp);
  out.resize(static_cast<std::size_t>(width), ' ');
  return Cp437ToUtf8(out);
}

TEST(Attr, ColourPairs) {
  struct Case {
    int fg, bg;
    std::uint8_t attr;
    int shown_fg, shown_bg;
    bool blink;
  };
  // Worked through for 16 on 15: blink gives 0x80, 15 & 7 = 7 gives 0x70 and 16 & 15 = 0 gives the
  // foreground, together 0xF0. Reading it back yields 0 on 7 blinking, not the numbers passed in.
  const Case cases[] = {
      {7, 0, 0x07, 7, 0, false},   // normal text
      {15, 7, 0x7F, 15, 7, false}, // face of a box
      {0, 7, 0x70, 0, 7, false},   // shadow
      {15, 1, 0x1F, 15, 1, false}, // the cell being typed into
      {16, 15, 0xF0, 0, 7, true},  // blinking black on light grey
      {4, 7, 0x74, 4, 7, false},   // key letter
      {31, 8, 0x8F, 15, 0, true},  // 16 + 15 blinking; background 8 shows as 0
  };
  for (const Case& c : cases) {
    std::uint8_t a = Attr(c.fg, c.bg);
    EXPECT_EQ(a, c.attr) << c.fg << " on " << c.bg;
    EXPECT_EQ(AttrForeground(a), c.shown_fg);
    EXPECT_EQ(AttrBackground(a), c.shown_bg);
    EXPECT_EQ(AttrBlink(a), c.blink);
  }
}

TEST(Screen, StartsBlankInNormalColour) {
  Screen s;
  // ASSERT ends the test at the first wrong cell, where EXPECT could report all 2000.
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', Attr(7, 0)}));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
  EXPECT_FALSE(s.cursor_visible());
}

TEST(Screen, LocateClamps) {
  Screen s;
  s.Locate(0, 100);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 80);
  s.Locate(30, -2);
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(Screen, PrintAtWritesInCurrentColourAndMovesCursor) {
  Screen s;
  s.SetColor(15, 7);
  // Sixteen characters from column 2 fill columns 2 to 17, so column 18 keeps its old colour and
  // is where the cursor stops.
  s.PrintAt(23, 2, "Está imprimiendo"_cp);
  EXPECT_EQ(Row(s, 23), Padded(" Está imprimiendo"_cp));
  EXPECT_EQ(s.at(23, 2).attr, Attr(15, 7));
  EXPECT_EQ(s.at(23, 1).attr, Attr(7, 0));
  EXPECT_EQ(s.at(23, 18).attr, Attr(7, 0));
  EXPECT_EQ(s.cursor_row(), 23);
  EXPECT_EQ(s.cursor_col(), 18);
}

TEST(Screen, PrintAtWrapsToTheNextRow) {
  Screen s;
  // Columns 78 to 80 take "abc"; "de" goes on in columns 1 and 2 of row 6, leaving the cursor at
  // column 3.
  s.PrintAt(5, 78, "abcde");
  EXPECT_EQ(s.RowText(5).substr(77), "abc");
  EXPECT_EQ(s.RowText(6).substr(0, 3), "de ");
  EXPECT_EQ(s.cursor_row(), 6);
  EXPECT_EQ(s.cursor_col(), 3);
}

TEST(Screen, PrintInRowDropsWhatPassesColumn80) {
  const struct {
    int row, col;
    const char* text;
    const char* row_end;  // columns 73-80 afterwards
  } cases[] = {
      {5, 78, "abcde", "     abc"},
      {5, 73, "abcdefgh", "abcdefgh"},
      {25, 79, "yzw", "      yz"},
      {5, 90, "abc", "       a"},  // a column past the edge is clamped, as PrintAt does
  };
  for (const auto& c : cases) {
    Screen s;
    // The neighbouring row is marked first: the row below, or row 24 when the case is on row 25.
    // Text running on would overwrite the mark below, and a scroll would replace the one in row
    // 24.
    s.PrintAt(c.row + (c.row < 25 ? 1 : -1), 1, "next");
    s.PrintInRow(c.row, c.col, c.text);
    EXPECT_EQ(s.RowText(c.row).substr(72), c.row_end) << c.text;
    EXPECT_EQ(s.RowText(c.row + (c.row < 25 ? 1 : -1)).substr(0, 5), "next ") << c.text;
  }
}

TEST(Screen, PrintAtLastCellNeverScrolls) {
  Screen s;
  s.PrintAt(1, 1, "top");
  // Writing the last cell carries the internal position to row 26, which PrintAt brings back to
  // (25, 80). The "top" in row 1 would be gone if that had scrolled.
  s.PrintAt(25, 80, "X");
  EXPECT_EQ(s.at(25, 80).ch, 'X');
  EXPECT_EQ(s.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 80);
  // Text past the last cell is dropped, still without scrolling.
  s.PrintAt(25, 79, "yzw");
  EXPECT_EQ(s.RowText(25).substr(78), "yz");
  EXPECT_EQ(s.RowText(1).substr(0, 3), "top");
  EXPECT_EQ(s.cursor_col(), 80);
}

TEST(Screen, PrintAtShowsControlBytesAsCharacters) {
  Screen s;
  s.PrintAt(3, 1, "\r\n\a\x18");
  EXPECT_EQ(s.at(3, 1).ch, '\r');
  EXPECT_EQ(s.at(3, 2).ch, '\n');
  EXPECT_EQ(s.at(3, 3).ch, '\a');
  EXPECT_EQ(s.at(3, 4).ch, 0x18);
  EXPECT_EQ(s.beep_count(), 0);
  EXPECT_EQ(Cp437ToUtf8(s.RowText(3).substr(3, 1)), "↑");
}

TEST(Screen, FillRepeatsACharacter) {
  Screen s;
  s.SetColor(0, 7);
  s.Fill(10, 5, 3, 0xC4);
  EXPECT_EQ(Cp437ToUtf8(s.RowText(10).substr(3, 5)), " ─── ");
  EXPECT_EQ(s.at(10, 7).attr, Attr(0, 7));
  EXPECT_EQ(s.cursor_col(), 8);
  // A count of zero writes no cell, though it still moves the cursor to the given place.
  s.Fill(11, 5, 0, 'x');
  EXPECT_EQ(s.RowText(11), std::string(80, ' '));
}

TEST(Screen, PrintIsTeletype) {
  Screen s;
  s.Locate(3, 5);
  // "ab" starts at column 5 and CR LF leads to row 4. The bare LF after "cd" also returns to
  // column 1, so "ef" starts row 5 there. The lone CR then lets "G" overwrite "e", and BEL is
  // counted without moving the cursor.
  s.Print("ab\r\ncd\nef\rG\a");
  EXPECT_EQ(s.RowText(3).substr(0, 7), "    ab ");
  EXPECT_EQ(s.RowText(4).substr(0, 3), "cd ");
  EXPECT_EQ(s.RowText(5).substr(0, 3), "Gf ");
  EXPECT_EQ(s.cursor_row(), 5);
  EXPECT_EQ(s.cursor_col(), 2);
  EXPECT_EQ(s.beep_count(), 1);
}

TEST(Screen, PrintWrapsPastColumn80) {
  Screen s;
  s.Locate(7, 79);
  // The wrap happens as soon as "y" fills column 80, before "z" is read.
  s.Print("xyz");
  EXPECT_EQ(s.RowText(7).substr(78), "xy");
  EXPECT_EQ(s.at(8, 1).ch, 'z');
  EXPECT_EQ(s.cursor_row(), 8);
  EXPECT_EQ(s.cursor_col(), 2);
}

TEST(Screen, PrintScrollsAtTheBottom) {
  Screen s;
  // Numbering the rows makes a shift by one visible. The space in the expected "row 2 " tells it
  // from "row 20" to "row 25".
  for (int r = 1; r <= Screen::kRows; ++r) s.PrintAt(r, 1, "row " + std::to_string(r));
  s.SetColor(15, 1);
  s.Locate(25, 1);
  s.Print("\nnew");
  EXPECT_EQ(s.RowText(1).substr(0, 6), "row 2 ");
  EXPECT_EQ(s.RowText(24).substr(0, 7), "row 25 ");
  EXPECT_EQ(s.RowText(25).substr(0, 4), "new ");
  // The new row is blank in the current colour.
  EXPECT_EQ(s.at(25, 80), (Cell{' ', Attr(15, 1)}));
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 4);
}

TEST(Screen, PrintToTheLastCellScrolls) {
  Screen s;
  s.PrintAt(1, 1, "first");
  s.PrintAt(2, 1, "second");
  s.Locate(25, 80);
  // "Z" is stored in row 25 first; advancing past column 80 then scrolls, which carries it to row
  // 24 and pushes "first" off the top.
  s.Print("Z");
  EXPECT_EQ(s.RowText(1).substr(0, 7), "second ");
  EXPECT_EQ(s.at(24, 80).ch, 'Z');
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_col(), 1);
}

TEST(Screen, ClearBlanksInCurrentColour) {
  Screen s;
  // This leaves the cursor at (4, 8) and cells in 7 on 0, so both the homing and the recolouring
  // by Clear can be seen.
  s.PrintAt(4, 4, "text");
  s.SetColor(15, 1);
  s.Clear();
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) ASSERT_EQ(s.at(r, c), (Cell{' ', Attr(15, 1)}));
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 1);
}

// A raised box as the system draws it: face and lit edges in 15 on 7, the
// shadow edges again in 0 on 7.
void DrawBox(Screen& s, int top, int left, int bottom, int right) {
  s.SetColor(15, 7);
  s.PrintAt(top, left, "┌"_cp);
  // The span between the corners is right - left - 1 cells: for columns 20 and 60, 39 cells in
  // columns 21 to 59.
  s.Fill(top, left + 1, right - left - 1, 0xC4);
  s.PrintAt(top, right, "┐"_cp);
  for (int r = top + 1; r < bottom; ++r) {
    s.PrintAt(r, left, "│"_cp);
    s.Fill(r, left + 1, right - left - 1, ' ');
  }
  // The right edge below the corner was left undrawn so far; it and the whole bottom row are drawn
  // in the shadow colour.
  s.SetColor(0, 7);
  for (int r = top + 1; r < bottom; ++r) s.PrintAt(r, right, "│"_cp);
  s.PrintAt(bottom, left, "└"_cp);
  s.Fill(bottom, left + 1, right - left - 1, 0xC4);
  s.PrintAt(bottom, right, "┘"_cp);
  // The colour ends as 7 on 0 whatever the caller had set.
  s.SetColor(7, 0);
}

TEST(Screen, SaveAndRestoreAroundABox) {
  Screen s;
  // A varied picture: every row different, several colours.
  for (int r = 1; r <= Screen::kRows; ++r) {
    s.SetColor(r % 16, r % 8);
    // Eighty bytes fill a row exactly, with letters from B in row 1 to Z in row 25. On row 25
    // PrintAt stops at the last cell, so the picture does not scroll.
    s.PrintAt(r, 1, std::string(80, static_cast<char>('A' + r)));
  }
  s.SetColor(16, 15);
  s.Locate(23, 40);
  // A copy of the whole object serves as the reference, independent of the Save and Restore being
  // tested.
  Screen before = s;
  ScreenBuffer saved;
  s.Save(saved);
  DrawBox(s, 6, 20, 10, 60);
  EXPECT_EQ(Cp437ToUtf8(s.RowText(6).substr(19, 3)), "┌──");
  EXPECT_EQ(s.at(10, 60).attr, Attr(0, 7));
  // Cursor and colour now differ from those at the time of the save, so a Restore that brought
  // either back would be caught.
  s.Locate(8, 30);
  s.SetColor(7, 0);
  s.Restore(saved);
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) ASSERT_EQ(s.at(r, c), before.at(r, c)) << r << "," << c;
  // Restoring moves neither the cursor nor the colour.
  EXPECT_EQ(s.cursor_row(), 8);
  EXPECT_EQ(s.cursor_col(), 30);
  EXPECT_EQ(s.attr(), Attr(7, 0));
}

TEST(Screen, SaveLaysOutCharacterThenAttribute) {
  Screen s;
  s.SetColor(15, 1);
  s.PrintAt(1, 1, "A");
  s.PrintAt(25, 80, "ñ"_cp);
  ScreenBuffer b;
  s.Save(b);
  EXPECT_EQ(b.bytes[0], 'A');
  EXPECT_EQ(b.bytes[1], 0x1F);
  EXPECT_EQ(b.bytes[2], ' ');
  EXPECT_EQ(b.bytes[3], 0x07);
  // Cell (25, 80) has index 24 * 80 + 79 = 1999, so its character is byte 3998 and its attribute
  // byte 3999.
  EXPECT_EQ(b.bytes[3998], 0xA4);
  EXPECT_EQ(b.bytes[3999], 0x1F);
}

TEST(Screen, TwoSavesKeepTheSecond) {
  Screen s;
  ScreenBuffer b;
  s.PrintAt(1, 1, "first");
  s.Save(b);
  s.Clear();
  s.PrintAt(2, 1, "second");
  // The second save writes every byte of the buffer, blanks included, so no trace of "first" may
  // remain in row 1.
  s.Save(b);
  s.Clear();
  s.Restore(b);
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.RowText(2).substr(0, 7), "second ");
}

TEST(Screen, VersionGrowsWithEveryChange) {
  Screen s;
  ScreenBuffer b;
  s.Save(b);
  std::uint64_t v = s.version();
  // Each call also moves the baseline to the present version, so the next check sees only what was
  // done since this one.
  auto changed = [&] {
    bool grew = s.version() > v;
    v = s.version();
    return grew;
  };
  s.PrintAt(1, 1, "x");
  EXPECT_TRUE(changed());
  s.Print("y");
  EXPECT_TRUE(changed());
  s.Fill(2, 2, 3, 'z');
  EXPECT_TRUE(changed());
  s.Locate(5, 5);
  EXPECT_TRUE(changed());
  s.ShowCursor(CursorShape::kOverwrite);
  EXPECT_TRUE(changed());
  s.HideCursor();
  EXPECT_TRUE(changed());
  s.Beep();
  EXPECT_TRUE(changed());
  s.Clear();
  EXPECT_TRUE(changed());
  s.Restore(b);
  EXPECT_TRUE(changed());
  // The version grows when the writable at() is called, before the assignment and whether or not
  // the value differs.
  s.at(3, 3).ch = 'q';
  EXPECT_TRUE(changed());
  // Reading does not count.
  (void)s.RowText(3);
  // On a non-const Screen even a read through at() picks the writable overload and bumps the
  // version; the const reference selects the read-only one.
  const Screen& cs = s;
  (void)cs.at(3, 3);
  s.Save(b);
  EXPECT_FALSE(changed());
}

TEST(Screen, CursorShapes) {
  Screen s;
  s.ShowCursor(CursorShape::kInsert);
  EXPECT_TRUE(s.cursor_visible());
  EXPECT_EQ(s.cursor_shape(), CursorShape::kInsert);
  // The shape can be changed while the cursor is showing, without hiding it in between.
  s.ShowCursor(CursorShape::kOverwrite);
  EXPECT_EQ(s.cursor_shape(), CursorShape::kOverwrite);
  s.HideCursor();
  EXPECT_FALSE(s.cursor_visible());
}

}  // namespace
}  // namespace compras
