/*
 * Reads the name of a search in its field and, once the caller has the list ready, shows the list
 * in a box and returns the row picked. AskName and ShowAndPick share the screen saved before the
 * window opened: AskName puts it back only when the user gives up, ShowAndPick on every return.
 * The window's theme pointer, null or not, selects the drawing at each step, while the key loop is
 * the same for both looks.
 */
#include "common/name_search.h"

#include <algorithm>

#include "common/colors.h"
#include "common/line_editor.h"
#include "common/list_window.h"
#include "common/plain_screen_kit.h"
#include "common/screen_frame.h"

namespace compras {
namespace name_search {
namespace {

// The raised box of every window: rows 6 to 21, to column 78.
constexpr int kBoxTop = kPickFirstRow - 1;
constexpr int kBoxBottom = kPickLastRow + 1;
// Only the plain box ends here; a themed one takes its right edge from the window.
constexpr int kBoxRight = 78;

// The name field's text: `width` blanks, then `text`, in `colour`.
void ShowNameField(Screen& screen, NameField field, int width, std::string_view text, std::uint8_t colour) {
  screen.SetAttr(colour);
  // The whole field is blanked first, so a text shorter than the old contents leaves none of them
  // behind.
  screen.Fill(field.row, field.col, width, ' ');
  screen.PrintAt(field.row, field.col, text);
}

// A text of a themed window's row 23: at 23,2 in 14 on 4, then 7 on 0.
void ShowThemedWindowNotice(Screen& screen, std::string_view text) {
  screen.SetAttr(kThemeWindow);
  screen.PrintAt(kStatusRow, 2, text);
  screen.SetAttr(kThemeNormal);
}

}  // namespace

bool IsAllNames(std::string_view search) { return search.find_first_not_of(' ') == std::string_view::npos; }

NameField OnScreen(const NameWindow& window, NameField field) {
  field.row = std::clamp(field.row, 1, Screen::kRows);
  // On a screen of 80 columns, a field of 30 cells starts at column 51 at the latest (80 - 30 +
  // 1). The inner max keeps the upper bound at 1 or more for a field wider than the screen, since
  // clamp needs its bounds in order.
  field.col = std::clamp(field.col, 1, std::max(1, Screen::kCols - window.width + 1));
  return field;
}

std::optional<std::string> AskName(Workstation& ws, const NameWindow& window, NameField field,
                                   const ScreenBuffer& saved) {
  Screen& screen = ws.screen();
  field = OnScreen(window, field);
  std::string typed;
  EditResult edit;
  if (window.theme != nullptr) {
    ShowFieldHelpThemed(screen, *window.theme, window.help);
    ShowNameField(screen, field, window.width, "", kThemeWindow);
    SetThemeColours(screen, *window.theme, kThemeKey);
    edit = LineEditor(ws, field.col, field.row, window.width, typed, kEditKindKeepBlank,
                      {.editing = kThemeEditing, .after = kThemeEdited});
  } else {
    ShowFieldHelp(screen, window.help);
    ShowNameField(screen, field, window.width, "", kMessage);
    screen.SetAttr(kInput);
    edit = LineEditor(ws, field.col, field.row, window.width, typed, kEditKindKeepBlank);
  }
  // Whatever was typed before either key is dropped.
  if (edit.key == kEsc || edit.key == kUp) {
    RestoreScreen(screen, saved);
    return std::nullopt;
  }
  if (!typed.empty()) {
    ShowNameField(screen, field, window.width, typed, window.typed_colour);
    screen.SetAttr(kNormal);
  }
  // Empty here means that every name is wanted, which differs from the nullopt of a cancelled
  // entry.
  return typed;
}

void ShowPage(Screen& screen, const NameWindow& window, std::uint64_t count, const PickListState& state,
              const std::function<std::string(std::uint64_t)>& row_text) {
  const int col = window.box_left + 1;
  const bool themed = window.theme != nullptr;
  if (themed) {
    screen.SetAttr(kThemeListBlank);
    // The fill stops short of the frame: with a box from column 10 to 78, col is 11 and the 67
    // cells end at column 77.
    for (int r = kPickFirstRow; r <= kPickLastRow; ++r) screen.Fill(r, col, window.box_right - col, ' ');
  }
  screen.SetAttr(themed ? kThemeWindow : kFace);
  int row = kPickFirstRow;
  for (std::uint64_t n = state.top; n <= state.bottom && n <= count; ++n, ++row) {
    screen.PrintAt(row, col, row_text(n));
  }
  if (state.highlighted() >= 1 && state.highlighted() <= count) {
    screen.SetAttr(themed ? kThemeHighlight : kInput);
    // The highlighted row is printed over its plain copy, so its text is asked for twice in each
    // painting.
    screen.PrintAt(state.row, col, row_text(state.highlighted()));
  }
  screen.SetAttr(themed ? kThemeBright : kNormal);
}

PickResult ShowAndPick(Workstation& ws, const NameWindow& window, std::uint64_t count,
                       const std::function<std::string(std::uint64_t)>& row_text,
                       const std::function<std::string(std::uint64_t)>& code_of, const ScreenBuffer& saved) {
  Screen& screen = ws.screen();
  if (window.theme != nullptr) {
    DrawFlatBox(screen, kBoxTop, window.box_left, kBoxBottom, window.box_right, kThemeFrame);
    BlankThemedStatusRow(screen);
    ShowThemedWindowNotice(screen, PickListHintText());
    if (count == 0) {
      // The keys' hint is already on this row and has to go before the notice is printed.
      BlankThemedStatusRow(screen);
      ShowThemedWindowNotice(screen, window.not_found);
      SoundBell(screen);
      ws.ReadKey();
      screen.SetAttr(kThemeNormal);
      BlankThemedStatusRow(screen);
      RestoreScreen(screen, saved);
      return PickResult{};
    }
  } else {
    DrawRaisedBox(screen, kBoxTop, window.box_left, kBoxBottom, kBoxRight);
    ShowPickListHint(screen);
    if (count == 0) {
      ShowNothingFound(ws, window.not_found);
      RestoreScreen(screen, saved);
      return PickResult{};
    }
  }
  PickListState state = PickListState::FirstPage(count, PickStart::kLastOfPage);
  auto paint = [&](const PickListState& s) { ShowPage(screen, window, count, s, row_text); };
  // The key loop paints only after a key, so the first page has to be painted here.
  paint(state);
  return RunPickerKeys(ws, state, paint, code_of, saved);
}

}  // namespace name_search

NameListProgress::NameListProgress(Workstation& ws, std::uint64_t total, std::string_view mask,
                                   std::uint8_t colour)
    : ws_(ws), figure_(ws.screen(), kStatusRow, 70, mask, colour, total) {}

}  // namespace compras
