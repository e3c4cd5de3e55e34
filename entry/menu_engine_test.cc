// The menu engine: the keys in a box, the highlight, the drawn mark, the
// menu screen frame, the boxes and the function-key bar, cell by cell.
#include "entry/menu_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "entry/entry_test_support.h"
#include "entry/menu_tree.h"
#include "platform/cp437.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using entry_test::BodyProgram;
using entry_test::Repeat;

constexpr const char* kProbe = "\\PRUEBA\\MENU";

class MenuEngineTest : public ::testing::Test {
 protected:
  // Registered once with a body that looks up body_ when it runs, so Run can put in another body
  // for each case without touching the registry.
  MenuEngineTest() {
    BodyProgram::Register(registry_, kProbe, [this](Program& p) { body_(p); });
  }
  HeadlessSession& Session() {
    // Built on first use and again after session_.reset(), which gives a new screen and key script
    // per case. Keys must be queued on the session before Run starts the program.
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
    return *session_;
  }
  // Runs `body` as a program on the session's keys.
  void Run(std::function<void(Program&)> body) {
    // Start comes back after the program has ended, so the bodies may refer to locals of the test,
    // and results written there can be read right after.
    body_ = std::move(body);
    ASSERT_TRUE(Session().Start(kProbe));
  }

  TempInstallation inst_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
  std::function<void(Program&)> body_;
};

const std::vector<std::string_view> kFive = {"1) Uno", "2) Dos", "3) Tres", "4) Cuatro", "5) Cinco"};
// The inner width is 53 - 24 - 1 = 28, columns 25 to 52.
const MenuBox kBox{11, 24, 17, 53};  // five items on rows 12-16

struct KeyCase {
  const char* name;
  int count;
  int start;
  std::vector<Key> keys;
  // Expected both in the returned choice and in the caller's state; the two must agree, also after
  // F keys and Esc.
  int selection;
  Key key;
  std::size_t keys_left;  // a box that accepts at once leaves the rest unread
};

TEST_F(MenuEngineTest, KeysInABox) {
  // With five items '6' lies above '0' + 5 and is passed over, so the Enter after it ends the box
  // on item 2. F5 after Down gives 100 + 5 = 105 although item 4 is highlighted, and the Enter
  // stays unread. A start of 105 is outside 1 to 5 and becomes 1 before the first key.
  const KeyCase cases[] = {
      {"Up on the first of four wraps to the last", 4, 1, {kUp, kEnter}, 4, 0, 0},
      {"Down on the last of four wraps to the first", 4, 4, {kDown, kEnter}, 1, 0, 0},
      {"Down, Down", 5, 1, {kDown, kDown, kEnter}, 3, 0, 0},
      {"Up, Up from the third", 5, 3, {kUp, kUp, kEnter}, 1, 0, 0},
      {"Home", 5, 4, {kHome, kEnter}, 1, 0, 0},
      {"End", 5, 2, {kEnd, kEnter}, 5, 0, 0},
      {"a digit of an item chooses it at once", 5, 1, {'3', kEnter}, 3, 0, 1},
      {"the digit of the last item", 5, 1, {'5', kEnter}, 5, 0, 1},
      {"a digit above the count is ignored", 5, 2, {'6', kEnter}, 2, 0, 0},
      {"zero is ignored", 5, 2, {'0', kEnter}, 2, 0, 0},
      {"F5 whatever is highlighted", 5, 3, {kDown, kF5, kEnter}, 105, 0, 1},
      {"F1", 5, 1, {kF1}, 101, 0, 0},
      {"F8", 3, 2, {kF8}, 108, 0, 0},
      {"F9, F10, PgUp, PgDn, letters, Left, Right are ignored", 5, 2,
       {kF9, kF10, kPgUp, kPgDn, 'a', 'Z', kLeft, kRight, kIns, kDel, kEnter}, 2, 0, 0},
      {"Esc keeps the selection where the highlight is", 5, 1, {kDown, kEsc}, 2, kEsc, 0},
      {"Esc at once", 5, 4, {kEsc, kEnter}, 4, kEsc, 1},
      {"Enter at once", 5, 4, {kEnter}, 4, 0, 0},
      {"a selection outside the box opens on the first item", 5, 105, {kEnter}, 1, 0, 0},
  };
  for (const KeyCase& c : cases) {
    session_.reset();
    for (Key k : c.keys) Session().Press(k);
    MenuChoice choice;
    MenuState state{c.start, false};
    std::vector<std::string_view> items(kFive.begin(), kFive.begin() + c.count);
    Run([&](Program& p) { choice = PullDownMenu(p.ws(), kBox, items, state); });
    EXPECT_EQ(choice.selection, c.selection) << c.name;
    EXPECT_EQ(state.selection, c.selection) << c.name;
    EXPECT_EQ(choice.key, c.key) << c.name;
    // A surplus Enter at the end of a key list shows whether the box stopped earlier: 1 is left
    // when the key before it ended the box, 0 when the box read on.
    EXPECT_EQ(Session().keys_left(), c.keys_left) << c.name;
  }
}

// No session or program here: the two moves need just a Screen and the state.
TEST(MenuMoveTest, OneItemDownOrUpWithWrapAround) {
  struct Case {
    int count;
    int start;
    bool down;
    int selection;
  };
  // With one item both directions come back to it: the row is painted in kFace and then in kInput,
  // so it must end highlighted.
  const Case cases[] = {
      {4, 1, true, 2}, {4, 4, true, 1}, {4, 1, false, 4}, {4, 3, false, 2}, {1, 1, true, 1}, {1, 1, false, 1},
  };
  // Already padded to the inner width, 22 - 10 - 1 = 11, because the moves print the texts as
  // given.
  const std::vector<std::string> shown = {" 1) Uno    ", " 2) Dos    ", " 3) Tres   ", " 4) Cuatro "};
  const MenuBox box{8, 10, 13, 22};
  for (const Case& c : cases) {
    Screen screen;
    const std::span<const std::string> items(shown.data(), static_cast<std::size_t>(c.count));
    PrintMenuItems(screen, box, items);
    MenuState state{c.start, true};
    if (c.down)
      MenuMoveDown(screen, box, items, state);
    else
      MenuMoveUp(screen, box, items, state);
    const std::string name = std::to_string(c.count) + (c.down ? " down from " : " up from ") +
                             std::to_string(c.start);
    EXPECT_EQ(state.selection, c.selection) << name;
    // The rows of all items are checked, so a highlight left behind on the old item fails as well
    // as a missing one.
    for (int item = 1; item <= c.count; ++item) {
      EXPECT_EQ(screen.at(box.top + item, box.left + 1).attr, item == c.selection ? kInput : kFace)
          << name << ", item " << item;
    }
    // Index 10 is column 11, the first inside the box. No frame was drawn, so no multi-byte border
    // character shifts the offset.
    EXPECT_EQ(screen.RowText(box.top + c.selection).substr(10, 11), shown[static_cast<std::size_t>(c.selection - 1)])
        << name;
    EXPECT_EQ(screen.attr(), kFace) << name;
  }
}

TEST_F(MenuEngineTest, TheBoxWithItsItemsAndOneHighlight) {
  // Home as the first key after the box opens; the screen as the box
  // waits for the next.
  Session().Press(kHome);
  Run([&](Program& p) {
    // Home moves the highlight from item 3 to 1. The script then runs out at the next key read, so
    // the colours and the cursor are those of a box still waiting, not of one that has returned.
    MenuState state{3, false};
    PullDownMenu(p.ws(), kBox, kFive, state);
  });
  HeadlessSession& s = Session();
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(11, 24, 30), "┌" + Repeat("─", 28) + "┐");
  EXPECT_EQ(s.Text(12, 24, 30), "│ 1) Uno                     │");
  EXPECT_EQ(s.Text(15, 24, 30), "│ 4) Cuatro                  │");
  EXPECT_EQ(s.Text(16, 24, 30), "│ 5) Cinco                   │");
  EXPECT_EQ(s.Text(17, 24, 30), "└" + Repeat("─", 28) + "┘");
  // Lit top and left, shaded right and bottom.
  EXPECT_EQ(s.AttrAt(11, 24), kFace);
  EXPECT_EQ(s.AttrAt(12, 24), kFace);
  EXPECT_EQ(s.AttrAt(12, 53), kShadow);
  EXPECT_EQ(s.AttrAt(17, 24), kFace);
  EXPECT_EQ(s.AttrAt(17, 25), kShadow);
  EXPECT_EQ(s.AttrAt(17, 53), kShadow);
  // Home as the first key: item 1 alone is highlighted, across the width.
  for (int row = 12; row <= 16; ++row) {
    for (int col = 25; col <= 52; ++col) {
      EXPECT_EQ(s.AttrAt(row, col), row == 12 ? kInput : kFace) << row << "," << col;
    }
  }
  // The bar's shadow is painted again.
  EXPECT_EQ(s.Text(23, 80, 1), "│");
  EXPECT_EQ(s.Text(24, 80, 1), "│");
  EXPECT_EQ(s.Text(25, 2, 79), Repeat("─", 78) + "┘");
  EXPECT_EQ(s.AttrAt(25, 2), kShadow);
  EXPECT_EQ(s.screen().cursor_row(), 25);
  EXPECT_EQ(s.screen().cursor_col(), 79);
}

TEST_F(MenuEngineTest, ABoxEndsInTheNormalColour) {
  // Enter prints nothing, so the cursor is still where the loop parked it after Down moved the
  // highlight.
  Session().Press(kDown).Press(kEnter);
  Run([&](Program& p) {
    MenuState state;
    PullDownMenu(p.ws(), kBox, kFive, state);
  });
  EXPECT_EQ(Session().screen().attr(), kNormal);
  EXPECT_EQ(Session().screen().cursor_row(), 25);
  EXPECT_EQ(Session().screen().cursor_col(), 79);
}

TEST_F(MenuEngineTest, ALongItemIsNotCut) {
  Session().Press(kEnter);
  // The inner width is 9, the text 18 with its leading blank: it runs from column 11 to 28, across
  // the right border in column 20.
  const MenuBox narrow{5, 10, 7, 20};
  Run([&](Program& p) {
    MenuState state;
    std::vector<std::string_view> items = {"1) Un texto largo"};
    PullDownMenu(p.ws(), narrow, items, state);
  });
  EXPECT_EQ(Session().Text(6, 11, 18), " 1) Un texto largo");
}

TEST_F(MenuEngineTest, DrawnMarkPaintsOnlyTheHighlight) {
  Session().Press(kDown).Press(kEnter);
  Run([&](Program& p) {
    Screen& s = p.screen();
    s.SetColor(14, 2);
    // The pattern fills the place of the box and its frame. Whatever PullDownMenu leaves alone
    // keeps '#' and its colour, so the checks can tell painted cells from untouched ones.
    for (int row = 11; row <= 17; ++row) s.Fill(row, 24, 30, '#');
    MenuState state{1, true};
    PullDownMenu(p.ws(), kBox, kFive, state);
  });
  HeadlessSession& s = Session();
  const std::uint8_t pattern = Attr(14, 2);
  EXPECT_EQ(s.Text(11, 24, 30), Repeat("#", 30)) << "no box drawn";
  EXPECT_EQ(s.Text(12, 24, 30), "# 1) Uno                     #") << "the highlight moved away in 15 on 7";
  EXPECT_EQ(s.AttrAt(12, 25), kFace);
  EXPECT_EQ(s.Text(13, 24, 30), "# 2) Dos                     #");
  EXPECT_EQ(s.AttrAt(13, 25), kInput);
  EXPECT_EQ(s.Text(14, 24, 30), Repeat("#", 30));
  EXPECT_EQ(s.AttrAt(14, 25), pattern);
  EXPECT_EQ(s.Text(25, 2, 3), "   ") << "the bar's shadow goes with the box";
}

TEST_F(MenuEngineTest, MenuFrame) {
  Run([](Program& p) {
    // The screen is coloured first, so that the blank row 22 in kNormal proves that DrawMenuFrame
    // clears it.
    p.screen().SetColor(14, 1);
    p.screen().Clear();
    DrawMenuFrame(p.screen());
  });
  HeadlessSession& s = Session();
  const std::string line = Repeat("─", 78);
  EXPECT_EQ(s.Row(1), "┌" + line + "┐");
  EXPECT_EQ(s.Row(2), "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(s.Row(4), "└" + line + "┘");
  EXPECT_EQ(s.Row(5), "┌" + line + "┐");
  EXPECT_EQ(s.Row(12), "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(s.Row(21), "└" + line + "┘");
  EXPECT_EQ(s.Row(22), std::string(80, ' '));
  for (int row : {1, 5}) {
    EXPECT_EQ(s.AttrAt(row, 1), kFace);
    EXPECT_EQ(s.AttrAt(row, 40), kFace);
    EXPECT_EQ(s.AttrAt(row, 80), kFace);
  }
  for (int row : {4, 21}) {
    EXPECT_EQ(s.AttrAt(row, 1), kFace);
    EXPECT_EQ(s.AttrAt(row, 2), kShadow);
    EXPECT_EQ(s.AttrAt(row, 80), kShadow);
  }
  EXPECT_EQ(s.AttrAt(3, 1), kFace);
  EXPECT_EQ(s.AttrAt(3, 80), kShadow);
  // Foreground and background are both 7 inside the boxes, so text needs its own colour to be seen
  // there.
  EXPECT_EQ(s.AttrAt(3, 40), Attr(7, 7));
  EXPECT_EQ(s.AttrAt(22, 40), kNormal);
  EXPECT_EQ(s.screen().attr(), kNormal);
}

TEST_F(MenuEngineTest, FunctionKeyBarOfTheMainMenu) {
  // The bar alone, with no box drawn after it: its right and bottom edges are still kFace here,
  // while a box would turn them to kShadow.
  Run([](Program& p) { FunctionKeyBar(p.screen(), kBarRow, MenuTreeOf(MenuBuild::kMnucom).bar_labels); });
  HeadlessSession& s = Session();
  EXPECT_EQ(s.Row(22), "┌──F1────┬───F2────┬───F3────┬───F4────┬───F5────┬───F6────┬───F7────┬───F8────┐");
  EXPECT_EQ(s.Row(23), "│Capturar│ Catalogo│ Compras │ Compras │ Compras │ Compra  │ Cambiar │Salir del│");
  EXPECT_EQ(s.Row(24), "│Compras │ Proveed │ Proveed │ Importe │ Insumo  │ Sugerida│ Período │ Sistema │");
  EXPECT_EQ(s.Row(25), "└" + Repeat("─", 78) + "┘");
  for (int col : {1, 10, 40, 80}) {
    for (int row = 22; row <= 25; ++row) EXPECT_EQ(s.AttrAt(row, col), kFace) << row << "," << col;
  }
  EXPECT_EQ(s.screen().attr(), kNormal);
}

TEST_F(MenuEngineTest, BarLabelColumns) {
  struct Case {
    int cell;
    std::string_view part;
    int column;
  };
  // "Compra" in cell 6: 51 + 1.5 = 52.5 goes down to 52; "Sugerida": 51 + 0.5 = 51.5 goes up to
  // 52. "Salir del" fills the nine columns of cell 8 and starts at 71.
  const Case cases[] = {
      {1, "Capturar", 2}, {1, "Compras", 2},   {2, "Catalogo", 12}, {2, "Proveed", 12},
      {3, "Compras", 22}, {3, "Proveed", 22},  {4, "Compras", 32},  {4, "Importe", 32},
      {5, "Compras", 42}, {5, "Insumo", 42},   {6, "Compra", 52},   {6, "Sugerida", 52},
      {7, "Cambiar", 62}, {7, "Período", 62},  {8, "Salir del", 71}, {8, "Sistema", 72},
  };
  for (const Case& c : cases) {
    // The column depends on the byte count: ó takes two bytes in UTF-8 but one in CP437, so the
    // parts are converted before they are measured.
    std::string cp = Utf8ToCp437(c.part);
    EXPECT_EQ(BarLabelColumn(c.cell, cp), c.column) << c.cell << " " << c.part;
  }
}

TEST_F(MenuEngineTest, BorderStyles) {
  struct Case {
    int style;
    std::string top, middle, bottom;
  };
  // Columns 5 to 8 and rows 3 to 5 give two inner columns and one inner row. '*' is a plain
  // character code, so it takes the default branch of BorderOf.
  const Case cases[] = {
      {kBorderSingle, "┌──┐", "│  │", "└──┘"},
      {kBorderDoubleTopBottom, "╒══┐", "│  │", "╘══╛"},
      {kBorderDouble, "╔══╗", "│  │", "╚══╝"},
      {'*', "****", "*  *", "****"},
  };
  for (const Case& c : cases) {
    session_.reset();
    Run([&](Program& p) { DrawMenuBox(p.screen(), MenuBox{3, 5, 5, 8, c.style}); });
    EXPECT_EQ(Session().Text(3, 5, 4), c.top) << c.style;
    EXPECT_EQ(Session().Text(4, 5, 4), c.middle) << c.style;
    EXPECT_EQ(Session().Text(5, 5, 4), c.bottom) << c.style;
  }
}

}  // namespace
}  // namespace compras
