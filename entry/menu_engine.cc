/*
 * Draws the parts of the menu screen and runs one pull-down box at a time until a key ends it.
 * PullDownMenu pads the texts, draws frame and items unless the caller's state marks them as
 * drawn, then highlights the selection and loops on keys; moves go through MoveHighlight, which
 * keeps the state's selection in step with the screen. The bar has to be drawn before the boxes,
 * because a box repaints the bar's right and bottom edges as shadow. The drawn mark is read here
 * but never set.
 */
#include "entry/menu_engine.h"

#include <cmath>
#include <string>

#include "common/colors.h"
#include "common/screen_frame.h"
#include "entry/full_width_frame.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// Where the cursor waits while a box reads its keys.
constexpr int kParkRow = 25;
constexpr int kParkCol = 79;

struct BorderChars {
  std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

// The border of a box of another style than the single line (which is the
// raised box of common/screen_frame.h).
BorderChars BorderOf(int style) {
  switch (style) {
    case kBorderDoubleTopBottom: return {213, 205, 191, 179, 212, 190};
    case kBorderDouble: return {201, 205, 187, 179, 200, 188};
    default: {
      // Example: '*' is 42 and goes all around. kBorderSingle must not get here, as 257 would be
      // cut to 1; DrawMenuBox handles it before asking for a border.
      auto c = static_cast<std::uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

std::string One(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

// Tied to kBarRow, whatever row FunctionKeyBar was given. It leaves the colour at kShadow for the
// caller to set back.
void RepaintBarShadow(Screen& screen) {
  screen.SetAttr(kShadow);
  screen.PrintAt(kBarRow + 1, 80, "│"_cp);
  screen.PrintAt(kBarRow + 2, 80, "│"_cp);
  screen.Fill(kBarRow + 3, 2, 78, 196);
  screen.PrintAt(kBarRow + 3, 80, "┘"_cp);
}

// The item texts as the box shows them: a blank in front, blanks after, to
// the inner width.
std::array<std::string, kMenuMaxItems> Padded(const MenuBox& box, std::span<const std::string_view> items) {
  // Width is counted in bytes, so the texts must be in a one-byte code such as CP437. With columns
  // 24 to 53 the inner width is 28, and " 1) Uno" (7) gets 21 blanks. Entries past the items stay
  // empty.
  std::array<std::string, kMenuMaxItems> out;
  const std::size_t width = static_cast<std::size_t>(box.right - box.left - 1);
  for (std::size_t i = 0; i < items.size() && i < out.size(); ++i) {
    out[i] = " " + std::string(items[i]);
    if (out[i].size() < width) out[i].resize(width, ' ');
  }
  return out;
}

void PrintItem(Screen& screen, const MenuBox& box, std::span<const std::string> items, int item,
               std::uint8_t attr) {
  screen.SetAttr(attr);
  screen.PrintAt(box.top + item, box.left + 1, items[static_cast<std::size_t>(item - 1)]);
}

// Moves the highlight from the selected item to `to`.
void MoveHighlight(Screen& screen, const MenuBox& box, std::span<const std::string> items, MenuState& state,
                   int to) {
  // The old item is painted first: when `to` is the item already selected, the second print puts
  // the highlight back.
  PrintItem(screen, box, items, state.selection, kFace);
  state.selection = to;
  PrintItem(screen, box, items, state.selection, kInput);
  screen.SetAttr(kFace);
}

}  // namespace

void MenuMoveDown(Screen& screen, const MenuBox& box, std::span<const std::string> items, MenuState& state) {
  const int count = static_cast<int>(items.size());
  MoveHighlight(screen, box, items, state, state.selection >= count ? 1 : state.selection + 1);
}

void MenuMoveUp(Screen& screen, const MenuBox& box, std::span<const std::string> items, MenuState& state) {
  const int count = static_cast<int>(items.size());
  MoveHighlight(screen, box, items, state, state.selection <= 1 ? count : state.selection - 1);
}

void DrawMenuFrame(Screen& screen) {
  DrawFullWidthFrame(screen, {{1, 4}, {5, 21}});  // the header box and the work box
}

int BarLabelColumn(int cell, std::string_view part) {
  const int start = 1 + 10 * (cell - 1);
  const double column = start + (9.0 - static_cast<double>(part.size())) / 2.0;
  // Cell 2, "Catalogo": 11 + 0.5 = 11.5 gives 12. Cell 5, "Insumo": 41 + 1.5 = 42.5 gives 42,
  // where rounding halves up would give 43. nearbyint does this in the default rounding mode.
  return static_cast<int>(std::nearbyint(column));  // halves to the even column
}

void FunctionKeyBar(Screen& screen, int bar_row, const std::array<std::string_view, kBarCells>& labels) {
  const int r = bar_row;
  screen.SetAttr(kFace);
  screen.PrintAt(r, 1, "┌────────┬─────────┬─────────┬─────────┬─────────┬─────────┬─────────┬─────────┐"_cp);
  for (int row = r + 1; row <= r + 2; ++row)
    screen.PrintAt(row, 1, "│        │         │         │         │         │         │         │         │"_cp);
  screen.PrintAt(r + 3, 1, "└──────────────────────────────────────────────────────────────────────────────┘"_cp);
  for (int n = 1; n <= kBarCells; ++n) {
    const int s = 1 + 10 * (n - 1);
    // Cell 1 starts on the border column, so these fills wipe the frame there and column 1 is
    // printed again below. That happens on every pass, so a label part has room for eight
    // characters in cell 1 and for nine in the others.
    screen.Fill(r + 1, s, 9, ' ');
    screen.Fill(r + 2, s, 9, ' ');
    screen.PrintAt(r, 1, "┌"_cp);
    screen.PrintAt(r + 1, 1, "│"_cp);
    screen.PrintAt(r + 2, 1, "│"_cp);
    screen.PrintAt(r + 3, 1, "└"_cp);
    std::string_view label = labels[static_cast<std::size_t>(n - 1)];
    // Without a comma, substr gets npos and takes the whole label, and the lower line stays blank.
    // Later commas stay in the second part.
    std::size_t comma = label.find(',');
    std::string_view first = label.substr(0, comma);
    screen.PrintAt(r + 1, BarLabelColumn(n, first), first);
    if (comma != std::string_view::npos) {
      std::string_view second = label.substr(comma + 1);
      screen.PrintAt(r + 2, BarLabelColumn(n, second), second);
    }
    screen.PrintAt(r, s + 3, "F" + std::to_string(n));
  }
  screen.SetAttr(kNormal);
}

void DrawMenuBox(Screen& screen, const MenuBox& box) {
  if (box.style == kBorderSingle) {
    // The menus' own style: the raised box of every other screen.
    DrawRaisedBox(screen, box.top, box.left, box.bottom, box.right);
    RepaintBarShadow(screen);
    screen.SetAttr(kNormal);
    return;
  }
  const BorderChars b = BorderOf(box.style);
  const int w = box.right - box.left - 1;
  screen.SetAttr(kFace);
  screen.PrintAt(box.top, box.left, One(b.top_left));
  screen.Fill(box.top, box.left + 1, w, b.horizontal);
  screen.PrintAt(box.top, box.right, One(b.top_right));
  for (int row = box.top + 1; row < box.bottom; ++row) {
    screen.SetAttr(kFace);
    screen.PrintAt(row, box.left, One(b.vertical));
    screen.Fill(row, box.left + 1, w, ' ');
    screen.SetAttr(kShadow);
    screen.PrintAt(row, box.right, One(b.vertical));
  }
  screen.SetAttr(kFace);
  screen.PrintAt(box.bottom, box.left, One(b.bottom_left));
  screen.SetAttr(kShadow);
  screen.Fill(box.bottom, box.left + 1, w, b.horizontal);
  screen.PrintAt(box.bottom, box.right, One(b.bottom_right));
  RepaintBarShadow(screen);
  screen.SetAttr(kNormal);
}

void PrintMenuItems(Screen& screen, const MenuBox& box, std::span<const std::string> items) {
  screen.SetAttr(kFace);
  for (std::size_t i = 0; i < items.size(); ++i)
    screen.PrintAt(box.top + 1 + static_cast<int>(i), box.left + 1, items[i]);
  screen.SetAttr(kNormal);
}

MenuChoice PullDownMenu(Workstation& ws, const MenuBox& box, std::span<const std::string_view> items,
                        MenuState& state) {
  Screen& screen = ws.screen();
  const int count = static_cast<int>(std::min<std::size_t>(items.size(), kMenuMaxItems));
  MenuChoice choice;
  screen.Locate(kParkRow, kParkCol);
  // No items: no key is read, the state stays as it is and the default choice goes back, selection
  // 1 with key 0.
  if (count == 0) return choice;
  if (state.selection < 1 || state.selection > count) state.selection = 1;

  const std::array<std::string, kMenuMaxItems> padded = Padded(box, items);
  const std::span<const std::string> shown(padded.data(), static_cast<std::size_t>(count));
  if (!state.drawn) {
    DrawMenuBox(screen, box);
    PrintMenuItems(screen, box, shown);
  }
  PrintItem(screen, box, shown, state.selection, kInput);
  screen.SetAttr(kFace);

  for (;;) {
    // Parked again on every pass, because moving the highlight prints elsewhere.
    screen.Locate(kParkRow, kParkCol);
    Key key = ws.ReadKey();
    if (key == kUp) {
      MenuMoveUp(screen, box, shown, state);
    } else if (key == kDown) {
      MenuMoveDown(screen, box, shown, state);
    } else if (key == kHome) {
      MoveHighlight(screen, box, shown, state, 1);
    } else if (key == kEnd) {
      MoveHighlight(screen, box, shown, state, count);
    } else if (key >= '1' && key <= '0' + count) {
      // '3' - '0' is 3. count is at most 8, so '0' + count is still a digit.
      MoveHighlight(screen, box, shown, state, key - '0');
      break;
    } else if (int f = FunctionKeyNumber(key); f >= 1 && f <= kBarCells) {
      // The highlight on the screen stays where it was while the selection becomes, say, 105. The
      // next call starts at item 1, so the box must be drawn again first, or the old row could
      // stay highlighted beside it.
      state.selection = kBarKeyBase + f;
      break;
    } else if (key == kEnter) {
      break;
    } else if (key == kEsc) {
      // Only Esc sets the key; the caller tells a bar key by a selection above 100.
      choice.key = kEsc;
      break;
    }
    // Any other key (letters, F9, F10, PgUp, ...) is ignored.
  }
  choice.selection = state.selection;
  screen.SetAttr(kNormal);
  return choice;
}

}  // namespace compras
