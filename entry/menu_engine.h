// The menu engine of the main menus: the fixed menu screen (a raised header
// box on rows 1-4 and a raised work box on rows 5-21), the four-row
// function-key bar from row 22, and the pull-down box that shows a menu
// level's items and returns the user's choice.
//
// A box keeps nothing between calls: the caller keeps its MenuState (the
// selected item and whether the box is on the screen already) and clears the
// drawn mark after every call. In a box, Up and Down move the highlight with
// wrap-around, Home and End go to the first and the last item, a digit of an
// item chooses it at once, Enter chooses the highlighted item, F1 to F8 end
// the box with 101 to 108, Esc ends it with key 27 and the selection
// unchanged; every other key is ignored.
//
// Every routine leaves the colour at 7 on 0, but the two that move the
// highlight (at 15 on 7, as a box reads its keys).
#ifndef COMPRAS_ENTRY_MENU_ENGINE_H_
#define COMPRAS_ENTRY_MENU_ENGINE_H_

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// Border styles. The menus always use the single line; the engine also knows
// two with a double horizontal line, and any other number is the code of one
// character drawn all around.
inline constexpr int kBorderDoubleTopBottom = 256;
inline constexpr int kBorderSingle = 257;
inline constexpr int kBorderDouble = 258;

// A box: its frame on rows top..bottom and columns left..right; item i is on
// row top + i from column left + 1.
struct MenuBox {
  int top;
  int left;
  int bottom;
  int right;
  int style = kBorderSingle;
};

// What the caller keeps for a box between calls.
struct MenuState {
  int selection = 1;   // 1..count, or 101..108 after a bar key
  bool drawn = false;  // the box and its items are on the screen already
};

// The end of a box: the selection (1..count, or 100 + n for Fn) and the key
// (kEsc after Esc, else 0).
struct MenuChoice {
  int selection = 1;
  Key key = 0;
};

inline constexpr int kMenuMaxItems = 8;
inline constexpr int kBarRow = 22;
inline constexpr int kBarKeyBase = 100;  // F1 gives 101 ... F8 gives 108
inline constexpr int kBarCells = 8;

// The menu screen frame: clears the screen, then draws the header box (rows
// 1-4) and the work box (rows 5-21), lit in 15 on 7 and shaded in 0 on 7.
void DrawMenuFrame(Screen& screen);

// The function-key bar on rows bar_row..bar_row + 3 in 15 on 7: eight cells
// with "F1".."F8" on the top line and each label split at its first comma
// over the two lines below, each part centred in its cell.
void FunctionKeyBar(Screen& screen, int bar_row, const std::array<std::string_view, kBarCells>& labels);

// The column of a label part in cell n (1-8) of the bar: s + (9 - length) / 2
// with s = 1 + 10 (n - 1), the half rounded to the even column.
int BarLabelColumn(int cell, std::string_view part);

// An empty raised box in the given border style; then the shadow of the bar
// (column 80 of rows 23-24 and row 25) painted again.
void DrawMenuBox(Screen& screen, const MenuBox& box);

// Items 1..count in 15 on 7, item i on row top + i from column left + 1, as
// they are given (PullDownMenu pads them first).
void PrintMenuItems(Screen& screen, const MenuBox& box, std::span<const std::string> items);

// Move the highlight of a box on the screen one item down or up, with
// wrap-around (from the last item to the first, from the first to the last):
// the selected item printed again in 15 on 7, the new one in 15 on 1, and
// the state's selection following. `items` are the texts as the box shows
// them, one per item. REQUIRES: the selection is 1..items.size().
void MenuMoveDown(Screen& screen, const MenuBox& box, std::span<const std::string> items, MenuState& state);
void MenuMoveUp(Screen& screen, const MenuBox& box, std::span<const std::string> items, MenuState& state);

// Runs one box. `items` holds 1 to 8 texts; each is shown with a blank in
// front, filled with blanks to the inner width of the box (a longer one is
// not cut). With state.drawn false the box and its items are drawn first;
// otherwise only the highlight is painted over the box already shown. The
// state's selection follows the highlight; one outside 1..count (the 101 to
// 108 a bar key leaves) is taken as 1.
MenuChoice PullDownMenu(Workstation& ws, const MenuBox& box, std::span<const std::string_view> items,
                        MenuState& state);

}  // namespace compras

#endif  // COMPRAS_ENTRY_MENU_ENGINE_H_
