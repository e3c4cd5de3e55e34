// Whether the user typed the value: the capture's unit-cost prompt tells a
// cost typed again as it was from a cost accepted as shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/headless_workstation_test.h"
#include "common/line_editor.h"

namespace compras {
namespace {

TEST(LineEditorEdited, TellsATypedValueFromOneAcceptedAsShown) {
  // "SameTextTypedAgain" counts as edited because the first '1' empties the field before the rest
  // is typed, although the text ends as it began. Keys that only move the cursor, or that find
  // nothing to delete, leave the flag false.
  const struct {
    const char* name;
    std::vector<Key> keys;
    bool edited;
  } cases[] = {
      {"EnterAtOnce", {kEnter}, false},
      {"SameTextTypedAgain", {'1', '0', '0', '.', '0', '0', '0', '0', kEnter}, true},
      {"CursorMovedOnly", {kEnd, kLeft, kHome, kEnter}, false},
      {"Backspace", {kEnd, kBackspace, kEnter}, true},
      {"BackspaceAtStartChangesNothing", {kBackspace, kEnter}, false},
      {"Del", {kDel, kEnter}, true},
      {"DelAtEndChangesNothing", {kEnd, kDel, kEnter}, false},
      {"OverwriteAfterIns", {kIns, '7', kEnter}, true},
      {"EscAtOnce", {kEsc}, false},
  };
  for (const auto& c : cases) {
    test::HeadlessWorkstation hw;
    hw.console().Append(c.keys);
    hw.screen().SetAttr(kInput);
    std::string text = "100.0000";
    // The field is two cells wider than the text, so neither End nor the eight typed characters
    // fill it and end the edit before Enter.
    EditResult r = LineEditor(hw.ws(), 59, 6, 10, text);
    EXPECT_EQ(r.edited, c.edited) << c.name;
  }
}

TEST(LineEditorEdited, ACharacterRefusedInAFullFieldChangesNothing) {
  test::HeadlessWorkstation hw;
  // Right comes first so that the '5' is inserted instead of replacing the value; all six cells
  // are taken, so it is refused.
  hw.console().Append(std::vector<Key>{kRight, '5', kEnter});
  std::string text = "aammdd";
  EXPECT_FALSE(LineEditor(hw.ws(), 36, 8, 6, text).edited);
  EXPECT_EQ(text, "aammdd");
}

}  // namespace
}  // namespace compras
