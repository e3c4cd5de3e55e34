/*
 * Runs LineEditor on a headless workstation fed with scripted keys and pastes, then checks the
 * text, the ending key, the first-key state and the screen. A table covers the keys one edit at a
 * time, and separate tests cover pastes, colours, the cursor and the insert mode. When the script
 * runs out, the next read throws ScriptEnded; some tests rely on this to look at the screen in the
 * middle of an edit. Where an edit ends by itself, the count of keys left shows how far it read.
 */
#include "common/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/headless_workstation_test.h"
#include "platform/keys.h"

namespace compras {
namespace {

struct EditCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* name;
  std::string text;  // shown at the start
  int len;
  int kind;
  std::vector<Key> keys;  // the whole script: the edit must end exactly on its last key
  std::string result;
  Key key;
  // Tells a real Enter (2) from a field that ended because it was full (1); `key` is kEnter in
  // both cases.
  int first_key;
};

// Builds a script from characters followed by special keys. The cast keeps bytes above 127 as keys
// 128 to 255 where char is signed; they would otherwise turn negative.
std::vector<Key> K(std::string_view chars, std::vector<Key> then = {}) {
  std::vector<Key> keys;
  for (char c : chars) keys.push_back(static_cast<unsigned char>(c));
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// An edit ends by itself when the cursor passes the last cell, not when the text is full: "abcd"
// in four cells stays open at the start, but End closes it at once. In "OverwriteToLastCellEnds"
// three Rights put the cursor at 3, 'z' replaces the 'd' and moves it to 4, and the edit ends
// without Enter. PgDn does nothing visible yet counts as the first key, so 'x' is inserted; Tab
// does not count, so 'x' still replaces the text.
const EditCase kCases[] = {
    {"FirstPrintableKeyReplacesText", "aammdd", 6, 1, K("24", {kEnter}), "24", kEnter, 2},
    {"FullFieldEndsByItself", "aammdd", 6, 1, K("240115"), "240115", kEnter, 1},
    {"InsertRefusedInFullField", "aammdd", 6, 1, {kRight, '5', kEnter}, "aammdd", kEnter, 2},
    {"OverwriteAfterIns", "aammdd", 6, 1, {kRight, kIns, '5', kEnter}, "a5mmdd", kEnter, 2},
    {"OverwriteAtEndAppends", "ab", 4, 1, {kIns, kEnd, 'c', kEnter}, "abc", kEnter, 2},
    {"OverwriteToLastCellEnds", "abcd", 4, 1, {kIns, kRight, kRight, kRight, 'z'}, "abcz", kEnter, 1},
    {"EndInFullFieldEnds", "aammdd", 6, 1, {kEnd}, "aammdd", kEnter, 1},
    {"RightToLastCellOfFullFieldEnds", "abc", 3, 1, {kRight, kRight, kRight}, "abc", kEnter, 1},
    {"EditingKeyFirstKeepsText", "abc", 6, 1, {kEnd, 'x', kEnter}, "abcx", kEnter, 2},
    {"OtherExtendedKeyFirstKeepsText", "abc", 6, 1, {kPgDn, 'x', kEnter}, "xabc", kEnter, 2},
    {"RightStopsAtEndOfText", "abc", 6, 1, {kEnd, kRight, 'x', kEnter}, "abcx", kEnter, 2},
    {"LeftStopsAtStart", "abc", 6, 1, {kLeft, 'x', kEnter}, "xabc", kEnter, 2},
    {"LeftAndRightInside", "abc", 6, 1, {kRight, kRight, kLeft, 'x', kEnter}, "axbc", kEnter, 2},
    {"HomeGoesToStart", "abc", 6, 1, {kEnd, kHome, 'x', kEnter}, "xabc", kEnter, 2},
    {"BackspaceRemovesBeforeCursor", "abc", 6, 1, {kEnd, kBackspace, kEnter}, "ab", kEnter, 2},
    {"BackspaceAtStartDoesNothing", "abc", 6, 1, {kBackspace, kEnter}, "abc", kEnter, 2},
    {"DelRemovesUnderCursor", "abc", 6, 1, {kRight, kDel, kEnter}, "ac", kEnter, 2},
    {"DelAtEndDoesNothing", "abc", 6, 1, {kEnd, kDel, kEnter}, "abc", kEnter, 2},
    {"InsertInFullFieldRefusedAtStart", "abcd", 4, 1, {kHome, 'x', kEnter}, "abcd", kEnter, 2},
    {"ControlCharacterIgnored", "abc", 6, 1, {kTab, 'x', kEnter}, "x", kEnter, 2},
    {"EnterAtOnceKeepsValue", "1234", 6, 1, {kEnter}, "1234", kEnter, 2},
    {"LeadingBlankRemoved", " 123", 6, 1, {kEnter}, "123", kEnter, 2},
    {"OnlyOneLeadingBlankRemoved", "  12", 6, 2, {kEnter}, " 12", kEnter, 2},
    {"KindThreeKeepsLeadingBlank", " 123", 6, 3, {kEnter}, " 123", kEnter, 2},
    {"BlanksOnlyBecomeEmpty", "      ", 6, 3, {kEnter}, "", kEnter, 2},
    {"TrailingBlanksRemoved", "ab   ", 6, 1, {kEnter}, "ab", kEnter, 2},
    {"LongerTextCutToField", "abcdefgh", 4, 1, {kEnter}, "abcd", kEnter, 2},
    {"NegativeAmountKept", "-12.34", 10, 1, {kEnter}, "-12.34", kEnter, 2},
    {"CodePage437Letter", "", 6, 1, {0xA4, kEnter}, "\xA4", kEnter, 2},
    {"EscFirst", "abc", 6, 1, {kEsc}, "abc", kEsc, 1},
    {"EscReturnsTextAsEdited", "abc", 6, 1, K("xy", {kEsc}), "xy", kEsc, 1},
    {"Up", "abc", 6, 1, {kUp}, "abc", kUp, 1},
    {"Down", "abc", 6, 1, {kDown}, "abc", kDown, 1},
    {"F1", "abc", 6, 1, {kF1}, "abc", kF1, 1},
    {"F8AfterTyping", "abc", 6, 1, {'7', kF8}, "7", kF8, 1},
    {"F10", "abc", 6, 1, {kF10}, "abc", kF10, 1},
};

class LineEditorTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorTest, Keys) {
  const EditCase& c = GetParam();
  test::HeadlessWorkstation hw;
  hw.console().Append(c.keys);
  hw.screen().SetAttr(kInput);
  std::string text = c.text;
  // The column comes before the row in this call, while the screen helpers of the tests take the
  // row first.
  EditResult r = LineEditor(hw.ws(), 21, 6, c.len, text, c.kind);
  EXPECT_EQ(text, c.result);
  EXPECT_EQ(r.key, c.key);
  EXPECT_EQ(r.first_key, c.first_key);
  // An edit that ended too early would leave keys here; one that wanted more would already have
  // thrown ScriptEnded.
  EXPECT_EQ(hw.console().keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A paste goes into the field being edited and no further: what does not
// fit is dropped with one beep, and the keys after the paste are left for
// whoever reads next.
TEST(LineEditor, APasteIsTypedIntoThisFieldOnly) {
  // In "LongPasteIsCutAndEndsTheField" four of the eleven characters fit, the other seven are
  // dropped with a single beep, and the full field ends the edit with both later keys unread.
  // Where the shown text must survive the paste, an editing key comes first, since a paste
  // replaces the value just as a typed character does.
  const struct {
    const char* name;
    std::string text;
    int len;
    std::vector<Key> before;
    std::string paste;
    std::vector<Key> after;
    std::string result;
    int first_key;
    int beeps;
    std::size_t keys_left;
  } cases[] = {
      {"ShortPasteThenEnter", "aammdd", 6, {}, "24", {kEnter}, "24", kFirstKeyEnter, 0, 0},
      {"PasteThatFillsTheFieldEndsIt", "", 4, {}, "abcd", {'z'}, "abcd", kFirstKeyOther, 0, 1},
      {"LongPasteIsCutAndEndsTheField", "", 4, {}, "1234 5678 9", {'1', kEnter}, "1234", kFirstKeyOther, 1, 2},
      {"PasteAfterTheShownText", "abc", 6, {kEnd}, "defghij", {kEsc}, "abcdef", kFirstKeyOther, 1, 1},
      {"ControlBytesOfThePasteAreDropped", "", 6, {}, "1\r2\t3\n", {kEnter}, "123", kFirstKeyEnter, 0, 0},
      {"OverwriteModeWritesOverTheText", "abcd", 4, {kIns}, "xy", {kEnter}, "xycd", kFirstKeyEnter, 0, 0},
      {"FullFieldTakesNothing", "abcd", 4, {kHome}, "x", {kEnter}, "abcd", kFirstKeyEnter, 1, 0},
  };
  for (const auto& c : cases) {
    test::HeadlessWorkstation hw;
    hw.console().Append(c.before);
    hw.console().AppendPaste(c.paste);
    hw.console().Append(c.after);
    std::string text = c.text;
    const EditResult r = LineEditor(hw.ws(), 21, 6, c.len, text);
    EXPECT_EQ(text, c.result) << c.name;
    // Holds for every case, also the one with Esc in its script: "def" fills that field, so the
    // edit ends before Esc is read.
    EXPECT_EQ(r.key, kEnter) << c.name;
    EXPECT_EQ(r.first_key, c.first_key) << c.name;
    EXPECT_EQ(hw.screen().beep_count(), c.beeps) << c.name;
    EXPECT_EQ(hw.console().keys_left(), c.keys_left) << c.name;
  }
}

TEST(LineEditor, ShowsTheFieldBlinkingAtTheEnd) {
  test::HeadlessWorkstation hw;
  hw.Type("12");
  hw.Press(kEnter);
  hw.screen().SetAttr(kInput);
  std::string text = "aammdd";
  LineEditor(hw.ws(), 21, 6, 6, text);
  // Reads one cell more on each side of the field, to show that the blanks cover the old text.
  EXPECT_EQ(hw.Text(6, 20, 8), " 12     ");
  for (int col = 21; col <= 26; ++col) EXPECT_EQ(hw.AttrAt(6, col), kMessage) << col;
  EXPECT_EQ(hw.AttrAt(6, 27), kNormal);
  EXPECT_FALSE(hw.screen().cursor_visible());
  EXPECT_EQ(hw.screen().attr(), kNormal);
}

TEST(LineEditor, EditsInTheCallersColourWithTheCursorAtThePosition) {
  test::HeadlessWorkstation hw;
  hw.Press(kEnd);
  hw.screen().SetAttr(kInput);
  std::string text = "abc";
  // The script holds only End, so the second read throws and the screen stays as drawn for it,
  // with the cursor still shown at column 21 + 3 = 24.
  EXPECT_THROW(LineEditor(hw.ws(), 21, 6, 6, text), ScriptEnded);
  // What was shown while the next key was awaited.
  EXPECT_EQ(hw.Text(6, 21, 6), "abc   ");
  for (int col = 21; col <= 26; ++col) EXPECT_EQ(hw.AttrAt(6, col), kInput) << col;
  EXPECT_TRUE(hw.screen().cursor_visible());
  EXPECT_EQ(hw.screen().cursor_shape(), CursorShape::kInsert);
  EXPECT_EQ(hw.screen().cursor_row(), 6);
  EXPECT_EQ(hw.screen().cursor_col(), 24);
}

TEST(LineEditor, InsShowsTheOverwriteCursor) {
  test::HeadlessWorkstation hw;
  hw.Press(kIns);
  std::string text = "abc";
  EXPECT_THROW(LineEditor(hw.ws(), 21, 6, 6, text), ScriptEnded);
  EXPECT_EQ(hw.screen().cursor_shape(), CursorShape::kOverwrite);
  // Ins changes the mode without moving the cursor, which stays on the first cell.
  EXPECT_EQ(hw.screen().cursor_col(), 21);
}

TEST(LineEditor, FirstPrintableKeyShowsTheEmptiedField) {
  test::HeadlessWorkstation hw;
  hw.Type("2");
  std::string text = "aammdd";
  EXPECT_THROW(LineEditor(hw.ws(), 21, 6, 6, text), ScriptEnded);
  // The '2' empties the field before it is inserted, and the padding blanks out what was left of
  // "aammdd".
  EXPECT_EQ(hw.Text(6, 21, 6), "2     ");
  EXPECT_EQ(hw.screen().cursor_col(), 22);
}

TEST(LineEditor, InsertModeAtTheStartOfEveryEdit) {
  // Both edits share one workstation, and the first ends in overwrite mode. The second must insert
  // again and give "axbc"; a mode carried over would give "axc".
  test::HeadlessWorkstation hw;
  hw.Press(kIns);
  hw.Press(kEnter);
  std::string text = "abc";
  LineEditor(hw.ws(), 21, 6, 6, text);
  hw.Press(kRight);
  hw.Type("x");
  hw.Press(kEnter);
  LineEditor(hw.ws(), 21, 6, 6, text);
  EXPECT_EQ(text, "axbc");
}

}  // namespace
}  // namespace compras
