/*
 * Checks the bytes sent to the printer and the print questions shown on the screen. The first half
 * builds lines with PrintLine and compares both their bytes and their count of positions with
 * PrintPositions, which counts again from the finished bytes. The second half queues keys in a
 * HeadlessWorkstation, calls one question or notice, and then looks at the live screen and at the
 * copies the console took at each read or delay. Keys have to be queued before the call, because
 * the call itself consumes them.
 */
#include "common/print_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/headless_workstation_test.h"
#include "platform/cp437.h"

namespace compras {
namespace {

using namespace std::string_literals;

// The s suffix keeps the zero byte of the normal mode in the expected string; a plain literal
// would end before it. The last two modes have printable numbers, "(" being 40 and "H" 72.
TEST(PrintModeTest, CodeIsEscapeBangNumber) {
  EXPECT_EQ(PrintModeCode(kPrintModeEmphasized), "\x1b!\x08"s);
  EXPECT_EQ(PrintModeCode(kPrintModeNormal), "\x1b!\x00"s);
  EXPECT_EQ(PrintModeCode(kPrintModeDoubleWidthEmphasized), "\x1b!(");
  EXPECT_EQ(PrintModeCode(kPrintModeItalicEmphasized), "\x1b!H");
}

// The escape takes no position, but the "!" after it takes one, and so does a mode number that is
// itself a printing character. Mode 8 therefore counts 1, while "(" counts 2.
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

// At fills with blanks up to the position before its column, counting what mode codes take. After
// "AB", column 5 needs two blanks; after an emphasized code, which takes 1, it needs three. A
// column already passed adds no blanks and cuts nothing, so "G" at column 3 follows "ABCDEF"
// directly. A number too wide for its mask is written whole after a "%": 123 in "##" fills columns
// 2 to 5 and the next field starts at 6.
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
      {"MaskedNumber", PrintLine().Mode(kPrintModeCondensed).At(5, Mask("##,###.##"), -1234.5).At(16, "Z"),
       "\x1b!\x04   -1,234.50  Z"},
      {"MaskWithControlBytes", PrintLine().At(3, Mask("\x1b!(##%"), 7).At(9, "Z"), "  \x1b!( 7% Z"},
      {"OverflowingNumber", PrintLine().At(2, Mask("##"), 123).At(6, "Z"), " %123Z"},
      {"NegativeOverflowingNumber", PrintLine().At(2, Mask("##.#"), -12.34).At(8, "Z"), " %-12.3Z"},
      {"NumberNextToAHalf", PrintLine("A").At(3, Mask("#.##"), 1.005).At(8, "Z"), "A 1.01 Z"},
      {"NotANumber", PrintLine().At(2, Mask("###"), std::numeric_limits<double>::infinity()).At(7, "Z"),
       " %inf Z"},
      {"MaskWithTextAroundItsField", PrintLine().Mode(kPrintModeCondensedDoubleStrike).At(5, Mask("#####  Facturas"), 12).At(22, "Z"),
       "\x1b!\x14      12  Facturas  Z"},
      {"TextWithControlBytes", PrintLine().Text("A\x1b!\x04" "B").At(5, "C"), "A\x1b!\x04" "B C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line.bytes(), c.bytes);
    // The line keeps its own running count, which must agree with a fresh count over the expected
    // bytes, control bytes inside masks and texts included.
    EXPECT_EQ(c.line.positions(), PrintPositions(c.bytes));
  }
}

// Clearing has to reset the count along with the bytes. The first line takes 22 positions (1 for
// the mode, 18 blanks, 3 letters); if that count stayed, column 3 would look passed and "X" would
// get no blanks.
TEST(PrintLineTest, ClearedLineStartsAgainAtColumnOne) {
  PrintLine line;
  line.Mode(kPrintModeCondensed).At(20, "ABC");
  line.Clear();
  EXPECT_EQ(line.bytes(), "");
  EXPECT_EQ(line.positions(), 0);
  line.At(3, "X");
  EXPECT_EQ(line.bytes(), "  X");
}

TEST(PrintLineTest, LongLineGrowsAndAClearedLineIsMadeAgainTheSame) {
  const Mask money("##,###,###,###.##");
  auto make = [&](PrintLine& line, int fields) {
    line.Mode(kPrintModeCondensed);
    // Fields start 20 columns apart and take 18 positions each, 17 for the mask and one for the
    // rule, so two blanks normally separate them. The first starts one column late because the
    // mode code has already taken column 1.
    for (int i = 0; i < fields; ++i) line.At(1 + 20 * i, money, -1234567.891 * i).Text("\xb3");
  };
  PrintLine line;
  make(line, 40);  // some 800 bytes
  std::string expected = "\x1b!\x04";
  for (int i = 0; i < 40; ++i) {
    const std::string text = FormatMask("##,###,###,###.##", -1234567.891 * i) + "\xb3";
    const int taken = static_cast<int>(expected.size()) - 2;  // the escape and the mode number take none
    // For the first field 20 * i - taken is 0 - 1; without the max, the cast would turn that into
    // an enormous length. The second field has 19 positions before it and gets one blank.
    expected += std::string(static_cast<std::size_t>(std::max(0, 20 * i - taken)), ' ') + text;
  }
  EXPECT_EQ(line.bytes(), expected);
  EXPECT_EQ(line.positions(), PrintPositions(expected));
  line.Clear();
  // A shorter line made in the reused object must equal one made in a new object, so nothing of
  // the 40 earlier fields may show through.
  make(line, 2);
  PrintLine fresh;
  make(fresh, 2);
  EXPECT_EQ(line.bytes(), fresh.bytes());
  EXPECT_EQ(line.positions(), fresh.positions());

  // The same steps through a writer, on a line begun before it, growing
  // while it writes, a value too wide for its field among them.
  PrintLine written("AB");
  {
    // The writer lives in its own block, so it is gone before the line's bytes are read below.
    PrintLine::Writer w(written);
    w.Mode(kPrintModeCondensed);
    // Field 7 takes 31 positions for 1e20 instead of 17 and runs past the column of the next
    // field. Fields 8 to 13 then follow without blanks, each regaining two positions, until field
    // 14 stands on its column 281 again.
    for (int i = 0; i < 40; ++i) w.At(1 + 20 * i, money, i == 7 ? 1e20 : -1234567.891 * i).Text("\xb3");
  }
  PrintLine stepped("AB");
  stepped.Mode(kPrintModeCondensed);
  for (int i = 0; i < 40; ++i) stepped.At(1 + 20 * i, money, i == 7 ? 1e20 : -1234567.891 * i).Text("\xb3");
  EXPECT_EQ(written.bytes(), stepped.bytes());
  EXPECT_EQ(written.positions(), stepped.positions());
  // Comparing the two lines would miss an error they share, so the count is also checked against
  // the bytes themselves.
  EXPECT_EQ(written.positions(), PrintPositions(written.bytes()));
  EXPECT_NE(written.bytes().find("%100,000,000,000,000,000,000.00"), std::string_view::npos);
}

// Long runs must give the same count as short ones: 150 rule bytes take 150, the "!" of a mode
// code adds one, and the line end adds none. The byte 0x1f is the last one below the blank, and 37
// of them take nothing.
TEST(PrintPositionsTest, LongTextsCountEveryPrintingByte) {
  const std::string rule(150, '\xcd');
  EXPECT_EQ(PrintPositions(rule), 150);
  EXPECT_EQ(PrintPositions("\x1b!\x04" + rule + "\r\n"), 151);
  EXPECT_EQ(PrintPositions(std::string(37, '\x1f') + "A"), 1);
}

// --- On the screen ------------------------------------------------------------------

using test::BufferAttr;
using test::BufferText;
using test::HeadlessWorkstation;

// Appends the character n times because it is several bytes in UTF-8, which the repeating
// constructor of std::string cannot take.
std::string Rule(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// One key is enough, with no Enter after it. A character comes back in key with edit_key at
// kEnter; an editing key leaves key empty and is told by edit_key. Even "x" is returned, as
// judging the answer is left to the caller.
TEST(AskBeforePrintingTest, FirstKeyEndsTheQuestion) {
  struct Case {
    std::vector<Key> keys;
    std::string key;
    Key edit_key;
  } cases[] = {
      {{'1'}, "1", kEnter}, {{'C'}, "C", kEnter}, {{'x'}, "x", kEnter}, {{kEnter}, "", kEnter},
      {{kEsc}, "", kEsc},   {{kUp}, "", kUp},     {{kDown}, "", kDown}, {{kF2}, "", kF2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "/" + std::to_string(c.edit_key));
    HeadlessWorkstation hw;
    // One text lies under the box and the other on row 23, which the question blanks, so both show
    // whether the screen was restored.
    hw.screen().PrintAt(15, 50, "debajo");
    hw.screen().PrintAt(23, 5, "ayuda");
    for (Key k : c.keys) hw.Press(k);
    PrintQuestion q = AskBeforePrinting(hw.ws());
    EXPECT_EQ(q.key, c.key);
    EXPECT_EQ(q.edit_key, c.edit_key);
    EXPECT_EQ(hw.console().keys_left(), 0u);
    EXPECT_EQ(hw.Text(15, 50, 6), "debajo");  // the screen is back
    EXPECT_EQ(hw.Text(23, 5, 5), "ayuda");
    EXPECT_EQ(hw.screen().attr(), kShadow);
  }
}

TEST(AskBeforePrintingTest, TheBox) {
  HeadlessWorkstation hw;
  hw.Press('1');
  AskBeforePrinting(hw.ws());
  ASSERT_EQ(hw.console().screens_at_read().size(), 1u);
  // The box is gone once the call returns, so it is examined in the copy taken while the key was
  // awaited.
  const ScreenBuffer& b = hw.console().screens_at_read()[0];
  const std::vector<std::string> rows = {
      "┌" + Rule(35) + "┐",
      "│ Antes de imprimir, verifique que: │",
      "│                                   │",
      "│ 1. La impresora esté encendida.   │",
      "│ 2. Tenga el papel adecuado.       │",
      "│                                   │",
      "│    1 = imprimir,  C = cancelar    │",  // the field over the "x" is empty
      "└" + Rule(35) + "┘",
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BufferText(b, 14 + i, 42, 37), rows[i]) << "row " << 14 + i;
  EXPECT_EQ(BufferText(b, 23, 1, 80), std::string(80, ' '));
  EXPECT_EQ(BufferAttr(b, 23, 1), kFace);
  EXPECT_EQ(BufferAttr(b, 14, 42), kFace);
  EXPECT_EQ(BufferAttr(b, 14, 78), kFace);
  EXPECT_EQ(BufferAttr(b, 15, 44), kFace);
  EXPECT_EQ(BufferAttr(b, 20, 44), kInput);
  EXPECT_EQ(BufferAttr(b, 20, 47), kKeyLetter);
  EXPECT_EQ(BufferAttr(b, 20, 62), kKeyLetter);
  EXPECT_EQ(BufferAttr(b, 20, 48), kFace);
  // The right side and the bottom are in the shadow colour, except for the top right and bottom
  // left corners, which belong to the lit edges.
  for (int row = 15; row <= 20; ++row) EXPECT_EQ(BufferAttr(b, row, 78), kShadow) << row;
  EXPECT_EQ(BufferAttr(b, 21, 42), kFace);
  for (int col = 43; col <= 78; ++col) EXPECT_EQ(BufferAttr(b, 21, col), kShadow) << col;
}

// An invalid answer shows a message that takes one more key before the question is asked again.
// With Enter, "x", "1", the Enter is invalid, the "x" only dismisses the message and the "1"
// prints. In the last case the first Esc dismisses and the second goes back.
TEST(AskPrintCancelBackTest, CallersAnswers) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    PrintAnswer answer;
    int invalid_messages;
  } cases[] = {
      {"Print", {'1'}, PrintAnswer::kPrint, 0},
      {"Cancel", {'C'}, PrintAnswer::kCancel, 0},
      {"CancelLowerCase", {'c'}, PrintAnswer::kCancel, 0},
      {"Back", {kEsc}, PrintAnswer::kBack, 0},
      {"BackWithUp", {kUp}, PrintAnswer::kBack, 0},
      {"EnterAloneIsInvalid", {kEnter, 'x', '1'}, PrintAnswer::kPrint, 1},
      {"OtherCharacterIsInvalid", {'2', kEnter, 'x', kEnter, 'C'}, PrintAnswer::kCancel, 2},
      {"DownIsInvalid", {kDown, kEsc, kEsc}, PrintAnswer::kBack, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorkstation hw;
    for (Key k : c.keys) hw.Press(k);
    EXPECT_EQ(AskPrintCancelBack(hw.ws()), c.answer);
    EXPECT_EQ(hw.console().keys_left(), 0u);
    EXPECT_EQ(hw.screen().beep_count(), c.invalid_messages);
    int shown = 0;
    // Each message waits for a key, so it appears in exactly one of the copies taken at a read.
    for (const ScreenBuffer& b : hw.console().screens_at_read())
      if (BufferText(b, 23, 2, 11) == "Invalido...") ++shown;
    EXPECT_EQ(shown, c.invalid_messages);
  }
}

TEST(PrintProgressTest, BoxPercentageAndClearing) {
  HeadlessWorkstation hw;
  Screen& s = hw.screen();
  ShowPrintProgressBox(s);
  EXPECT_EQ(hw.Text(17, 53, 26), "┌" + Rule(24) + "┐");
  EXPECT_EQ(hw.Text(18, 53, 26), "│                        │");
  // The box is drawn with 999.99 holding the place of the figure.
  EXPECT_EQ(hw.Text(19, 53, 26), "│ Imprimiendo... 999.99% │");
  EXPECT_EQ(hw.Text(20, 53, 26), "│                        │");
  EXPECT_EQ(hw.Text(21, 53, 26), "└" + Rule(24) + "┘");
  EXPECT_EQ(hw.AttrAt(19, 60), kFace);
  EXPECT_EQ(hw.AttrAt(17, 78), kFace);
  EXPECT_EQ(hw.AttrAt(19, 78), kShadow);
  EXPECT_EQ(hw.AttrAt(21, 53), kFace);
  EXPECT_EQ(hw.AttrAt(21, 54), kShadow);

  PreparePrintProgress(s);
  EXPECT_EQ(s.attr(), kFace);
  EXPECT_EQ(s.cursor_row(), kPrintProgressRow);
  EXPECT_EQ(s.cursor_col(), kPrintProgressCol);
  // Only the figure is rewritten, at a fixed width with two decimals: 12.345 gives " 12.35%" and
  // 100 gives "100.00%", so the right border stays where it was.
  ShowPrintProgress(s, 12.345);
  EXPECT_EQ(hw.Text(19, 53, 26), "│ Imprimiendo...  12.35% │");
  ShowPrintProgress(s, 100);
  EXPECT_EQ(hw.Text(19, 53, 26), "│ Imprimiendo... 100.00% │");
  EXPECT_EQ(hw.AttrAt(19, 70), kFace);

  ClearPrintProgressBox(s);
  for (int row = 17; row <= 21; ++row) {
    EXPECT_EQ(hw.Text(row, 53, 26), std::string(26, ' '));
    EXPECT_EQ(hw.AttrAt(row, 53), kFace);
    // Column 78 was in the shadow colour while the box stood, so this shows that colours are
    // cleared as well as characters.
    EXPECT_EQ(hw.AttrAt(row, 78), kFace);
  }
  EXPECT_EQ(s.attr(), kShadow);
}

// Each check takes at most one waiting key, and only "P" leads to a second read for the answer.
// With "x" and "P" queued, the "x" is used up and the "P" stays for the next check. After a pause,
// "C" in either case cancels and the other keys tried resume.
TEST(CheckPrintPauseTest, OnlyCapitalPPauses) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    PrintState state;
    std::size_t keys_read;
  } cases[] = {
      {"NoKey", {}, PrintState::kNoPause, 0},
      {"LowerCaseP", {'p'}, PrintState::kNoPause, 1},
      {"OtherKey", {kEnter}, PrintState::kNoPause, 1},
      {"OneKeyPerCheck", {'x', 'P'}, PrintState::kNoPause, 1},
      {"PauseThenEnter", {'P', kEnter}, PrintState::kResume, 2},
      {"PauseThenOther", {'P', 'x'}, PrintState::kResume, 2},
      {"PauseThenCancel", {'P', 'C'}, PrintState::kCancel, 2},
      {"PauseThenCancelLowerCase", {'P', 'c'}, PrintState::kCancel, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessWorkstation hw;
    for (Key k : c.keys) hw.Press(k);
    EXPECT_EQ(CheckPrintPause(hw.ws()), c.state);
    EXPECT_EQ(hw.console().keys_left(), c.keys.size() - c.keys_read);
    EXPECT_EQ(hw.screen().beep_count(), c.state == PrintState::kCancel ? 1 : 0);
  }
}

TEST(CheckPrintPauseTest, PauseAsksThenResumesWithTheBusyNotice) {
  HeadlessWorkstation hw;
  hw.Press('P');
  hw.Press(kEnter);
  EXPECT_EQ(CheckPrintPause(hw.ws()), PrintState::kResume);
  // Two keys are consumed but only one copy is taken: looking for the "P" does not count as a
  // waiting read, asking for the answer does.
  ASSERT_EQ(hw.console().screens_at_read().size(), 1u);
  const ScreenBuffer& asked = hw.console().screens_at_read()[0];
  EXPECT_EQ(BufferText(asked, 23, 1, 80),
            " <Enter> para continuar   <C> para cancelar" + std::string(37, ' '));
  EXPECT_EQ(BufferAttr(asked, 23, 2), kMessage);
  // The answer cell stands at column 45, one blank after the question's text, which ends at column
  // 43.
  EXPECT_EQ(BufferAttr(asked, 23, 45), kInput);
  EXPECT_EQ(BufferAttr(asked, 23, 46), kMessage);
  EXPECT_EQ(hw.Row(23), " Está imprimiendo, Favor de esperar...  P=parar " + std::string(32, ' '));
  EXPECT_EQ(hw.AttrAt(23, 2), kMessage);
  EXPECT_EQ(hw.screen().attr(), kNormal);
}

TEST(CheckPrintPauseTest, CancelShowsTheCancelNoticeForAMoment) {
  HeadlessWorkstation hw;
  hw.Press('P');
  hw.Press('c');
  EXPECT_EQ(CheckPrintPause(hw.ws()), PrintState::kCancel);
  // The notice is already wiped when the call returns, so it can be seen only in the copy taken
  // during the delay.
  ASSERT_EQ(hw.console().screens_at_delay().size(), 1u);
  // The blanks after the notice cover the end of the longer question that stood on the same row.
  EXPECT_EQ(BufferText(hw.console().screens_at_delay()[0], 23, 2, 43), "La impresión fué cancelada...              ");
  EXPECT_EQ(hw.screen().beep_count(), 1);
  EXPECT_EQ(hw.Row(23), std::string(80, ' '));
}

// Unlike CheckPrintPause, this one leaves row 23 blank after resuming and cancels without a
// notice, a delay or a beep.
TEST(CheckPauseTest, OwnPromptAndNoMessages) {
  struct Case {
    std::vector<Key> keys;
    PrintState state;
  } cases[] = {
      {{}, PrintState::kNoPause},
      {{'p'}, PrintState::kNoPause},
      {{'P', kEnter}, PrintState::kResume},
      {{'P', 'C'}, PrintState::kCancel},
      {{'P', 'c'}, PrintState::kCancel},
  };
  for (const Case& c : cases) {
    HeadlessWorkstation hw;
    for (Key k : c.keys) hw.Press(k);
    EXPECT_EQ(CheckPause(hw.ws()), c.state);
    EXPECT_EQ(hw.console().keys_left(), 0u);
    EXPECT_EQ(hw.Row(23), std::string(80, ' '));
    EXPECT_EQ(hw.screen().beep_count(), 0);
    EXPECT_TRUE(hw.console().screens_at_delay().empty());
    // The cases with two keys are those that pause; the others never ask, so they have no copy to
    // examine.
    if (c.keys.size() == 2) {
      ASSERT_EQ(hw.console().screens_at_read().size(), 1u);
      const ScreenBuffer& asked = hw.console().screens_at_read()[0];
      EXPECT_EQ(BufferText(asked, 23, 1, 36), "  <Enter> continuar   <C> cancelar  ");
      EXPECT_EQ(BufferAttr(asked, 23, 36), kInput);
      EXPECT_EQ(hw.AttrAt(23, 1), kFace);
      EXPECT_EQ(hw.screen().attr(), kNormal);
    }
  }
}

}  // namespace
}  // namespace compras
