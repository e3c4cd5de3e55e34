/*
 * Draws on a Screen and reads one field from the keyboard, key by key. FieldInput loops over
 * ReadKey, sorts out ending keys and Backspace, filters the rest with Accepts and works out each
 * cell from the length of the text so far. LockWaiter stands apart: its Retry answers a failed
 * operation, and true asks for it again.
 */
#include "common/plain_screen_kit.h"

#include <thread>

namespace compras {
namespace {

constexpr std::uint8_t kFullBlock = 0xDB;   // █
constexpr std::uint8_t kUpperHalf = 0xDF;   // ▀

bool Accepts(int kind, Key key) {
  // What passes is 255 at most, so FieldInput's cast to char keeps the whole code.
  if (key < 32 || key > 255 || key == 127) return false;  // extended keys and control characters
  if (kind == kFieldAnyCharacter) return true;
  if (key >= '0' && key <= '9') return true;
  if (key == '-') return true;
  return kind == kFieldNumber && key == '.';
}

}  // namespace

void PlaceCursor(Screen& screen, int row, int col) {
  screen.Locate(row, col);
  screen.ShowCursor(CursorShape::kInsert);
}

void SoundBell(Screen& screen) {
  screen.Locate(2, 2);
  screen.Beep();
}

void SetForeground(Screen& screen, int foreground) {
  screen.SetAttr(Attr(foreground, AttrBackground(screen.attr())));
}

void DrawBlockFrame(Screen& screen, std::uint8_t attr) {
  const std::uint8_t kept = screen.attr();
  screen.SetAttr(attr);
  screen.Fill(1, 1, 1, kFullBlock);
  screen.Fill(1, 2, 78, kUpperHalf);
  screen.Fill(1, 80, 1, kFullBlock);
  for (int row = 2; row <= 21; ++row) {
    screen.Fill(row, 1, 1, kFullBlock);
    screen.Fill(row, 80, 1, kFullBlock);
  }
  screen.Fill(22, 1, 80, kUpperHalf);
  screen.SetAttr(kept);
}

FieldEntry FieldInput(Workstation& ws, int row, int col, int length, int kind) {
  Screen& screen = ws.screen();
  FieldEntry entry;
  PlaceCursor(screen, row, col);
  for (;;) {
    const Key key = ws.ReadKey();
    if (key == kEnter || key == kEsc) {
      entry.last_key = key;
      break;
    }
    if (key == kBackspace) {
      if (entry.text.empty()) continue;
      // The cell of the last character, worked out before pop_back shortens the text: with col 10
      // and three characters typed it is 12.
      const int at = col + static_cast<int>(entry.text.size()) - 1;
      screen.PrintAt(row, at, " ");
      PlaceCursor(screen, row, at);
      entry.text.pop_back();
      continue;
    }
    if (!Accepts(kind, key)) {
      screen.Beep();
      continue;
    }
    entry.text.push_back(static_cast<char>(key));
    screen.PrintAt(row, col + static_cast<int>(entry.text.size()) - 1, std::string(1, static_cast<char>(key)));
    // Tested after the character is added, so a length of 1 or less ends at the first accepted
    // character.
    if (static_cast<int>(entry.text.size()) >= length) {
      entry.last_key = key;
      break;
    }
    PlaceCursor(screen, row, col + static_cast<int>(entry.text.size()));
  }
  screen.HideCursor();
  return entry;
}

bool LockWaiter::Retry(const SystemError& error) {
  if (!error.IsLock()) return false;
  // Colour and cursor are read before the notice changes them, so the interrupted drawing goes on
  // where it was.
  const std::uint8_t attr = screen_.attr();
  const int row = screen_.cursor_row();
  const int col = screen_.cursor_col();
  screen_.SetAttr(notice_attr_);
  screen_.PrintAt(23, 1, "pd...");
  screen_.SetAttr(attr);
  screen_.Locate(row, col);
  std::this_thread::sleep_for(pause_);
  return true;
}

}  // namespace compras
