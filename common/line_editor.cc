#include "common/line_editor.h"

#include <algorithm>
#include <cstdint>

#include "common/colors.h"

namespace compras {
namespace {

// The text followed by blanks up to `len` cells.
std::string Padded(const std::string& text, int len) {
  std::string shown = text;
  if (static_cast<int>(shown.size()) < len) shown.append(static_cast<std::size_t>(len) - shown.size(), ' ');
  return shown;
}

void PrepareText(std::string& text, int len, int kind) {
  if (kind != kEditKindKeepBlank && !text.empty() && text.front() == ' ') text.erase(0, 1);
  std::size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  if (static_cast<int>(text.size()) > len) text.resize(static_cast<std::size_t>(len));
}

}  // namespace

EditResult LineEditor(Workstation& ws, int col, int row, int len, std::string& text, int kind,
                      const EditColours& colours) {
  Screen& screen = ws.screen();
  const std::uint8_t caller_attr = colours.editing.value_or(screen.attr());
  len = std::max(len, 0);
  PrepareText(text, len, kind);

  EditResult result;
  std::size_t p = 0;  // characters before the cursor
  bool insert = true;
  const auto limit = static_cast<std::size_t>(len);

  // A printable character typed (or pasted) at the cursor: the first one
  // replaces the value shown. False when the field has no room for it.
  auto TypeCharacter = [&](char ch) {
    if (result.first_key == kFirstKeyNone) {
      text.clear();
      p = 0;
      result.first_key = kFirstKeyOther;
      result.edited = true;
      screen.HideCursor();
      screen.PrintAt(row, col, Padded(text, len));
    }
    if (insert) {
      if (text.size() >= limit) return false;
      text.insert(p, 1, ch);
    } else {
      if (p >= limit) return false;
      if (p < text.size()) {
        text[p] = ch;
      } else {
        text.push_back(ch);
      }
    }
    ++p;
    result.edited = true;
    return true;
  };

  while (result.key == 0) {
    screen.HideCursor();
    screen.SetAttr(caller_attr);
    screen.PrintAt(row, col, Padded(text, len));
    screen.Locate(row, col + static_cast<int>(p));
    screen.ShowCursor(insert ? CursorShape::kInsert : CursorShape::kOverwrite);

    const KeyOrPaste input = ws.ReadKeyOrPaste();
    const Key key = input.key;
    if (input.pasted) {
      // A paste is typed into this field only: what does not fit is
      // dropped, with a beep, and nothing of it is left for the prompts
      // after this one.
      bool dropped = false;
      for (char ch : input.text) {
        if (static_cast<unsigned char>(ch) < 32) continue;  // line ends and tabs of the text
        if (!TypeCharacter(ch)) dropped = true;
      }
      if (dropped) screen.Beep();
    } else if (key == kEsc) {
      result.first_key = kFirstKeyOther;
      result.key = kEsc;
    } else if (key == kEnter) {
      result.first_key = kFirstKeyEnter;
      result.key = kEnter;
    } else if (key == kBackspace) {
      result.first_key = kFirstKeyOther;
      if (p > 0) {
        text.erase(p - 1, 1);
        --p;
        result.edited = true;
      }
    } else if (IsExtendedKey(key)) {
      result.first_key = kFirstKeyOther;
      if (key == kHome) {
        p = 0;
      } else if (key == kLeft) {
        if (p > 0) --p;
      } else if (key == kRight) {
        if (p < text.size()) ++p;
      } else if (key == kEnd) {
        p = text.size();
      } else if (key == kDel) {
        if (p < text.size()) {
          text.erase(p, 1);
          result.edited = true;
        }
      } else if (key == kIns) {
        insert = !insert;
      } else if (key == kUp || key == kDown || FunctionKeyNumber(key) != 0) {
        result.key = key;
      }
      // Any other extended key (PgUp, PgDn, ...) does nothing more.
    } else if (key >= 32 && key <= 255) {
      TypeCharacter(static_cast<char>(key));
    }
    // Other control characters are ignored.

    if (result.key == 0 && p == limit) result.key = kEnter;
  }

  screen.HideCursor();
  screen.SetAttr(colours.after);
  screen.PrintAt(row, col, Padded(text, len));
  screen.SetAttr(kNormal);
  return result;
}

}  // namespace compras
