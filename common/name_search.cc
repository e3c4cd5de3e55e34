#include "common/name_search.h"

#include <algorithm>

#include "common/colors.h"
#include "common/line_editor.h"
#include "common/list_window.h"
#include "common/screen_frame.h"

namespace compras {
namespace name_search {
namespace {

// The raised box of every window: rows 6 to 21, to column 78.
constexpr int kBoxTop = kPickFirstRow - 1;
constexpr int kBoxBottom = kPickLastRow + 1;
constexpr int kBoxRight = 78;

// The name field's text: `width` blanks, then `text`, in `colour`.
void ShowNameField(Screen& screen, NameField field, int width, std::string_view text, std::uint8_t colour) {
  screen.SetAttr(colour);
  screen.Fill(field.row, field.col, width, ' ');
  screen.PrintAt(field.row, field.col, text);
}

}  // namespace

bool IsAllNames(std::string_view search) { return search.find_first_not_of(' ') == std::string_view::npos; }

NameField OnScreen(const NameWindow& window, NameField field) {
  field.row = std::clamp(field.row, 1, Screen::kRows);
  field.col = std::clamp(field.col, 1, std::max(1, Screen::kCols - window.width + 1));
  return field;
}

std::optional<std::string> AskName(Workstation& ws, const NameWindow& window, NameField field,
                                   const ScreenBuffer& saved) {
  Screen& screen = ws.screen();
  field = OnScreen(window, field);
  ShowFieldHelp(screen, window.help);
  ShowNameField(screen, field, window.width, "", kMessage);
  screen.SetAttr(kInput);
  std::string typed;
  const EditResult edit = LineEditor(ws, field.col, field.row, window.width, typed, kEditKindKeepBlank);
  if (edit.key == kEsc || edit.key == kUp) {
    RestoreScreen(screen, saved);
    return std::nullopt;
  }
  if (!typed.empty()) {
    ShowNameField(screen, field, window.width, typed, window.typed_colour);
    screen.SetAttr(kNormal);
  }
  return typed;
}

void ShowPage(Screen& screen, const NameWindow& window, std::uint64_t count, const PickListState& state,
              const std::function<std::string(std::uint64_t)>& row_text) {
  const int col = window.box_left + 1;
  screen.SetAttr(kFace);
  int row = kPickFirstRow;
  for (std::uint64_t n = state.top; n <= state.bottom && n <= count; ++n, ++row) {
    screen.PrintAt(row, col, row_text(n));
  }
  if (state.highlighted() >= 1 && state.highlighted() <= count) {
    screen.SetAttr(kInput);
    screen.PrintAt(state.row, col, row_text(state.highlighted()));
  }
  screen.SetAttr(kNormal);
}

PickResult ShowAndPick(Workstation& ws, const NameWindow& window, std::uint64_t count,
                       const std::function<std::string(std::uint64_t)>& row_text,
                       const std::function<std::string(std::uint64_t)>& code_of, const ScreenBuffer& saved) {
  Screen& screen = ws.screen();
  DrawRaisedBox(screen, kBoxTop, window.box_left, kBoxBottom, kBoxRight);
  ShowPickListHint(screen);
  if (count == 0) {
    ShowNothingFound(ws, window.not_found);
    RestoreScreen(screen, saved);
    return PickResult{};
  }
  PickListState state = PickListState::FirstPage(count, PickStart::kLastOfPage);
  auto paint = [&](const PickListState& s) { ShowPage(screen, window, count, s, row_text); };
  paint(state);
  return RunPickerKeys(ws, state, paint, code_of, saved);
}

}  // namespace name_search

NameListProgress::NameListProgress(Workstation& ws, std::uint64_t total, std::string_view mask)
    : ws_(ws), figure_(ws.screen(), kStatusRow, 70, mask, kMessage, total) {}

}  // namespace compras
