// The line editor: every field that a user types, in every program, is
// typed through LineEditor. It edits one line of text in place on the
// screen, with a cursor, insert and overwrite modes and the usual editing
// keys, and ends on Enter, Esc, Up, Down or F1 to F10, or by itself as soon as
// the cursor stands after the last cell of the field.
//
// The first printable key replaces the value shown; an editing key pressed
// first (an arrow, Home, End, Backspace, Del, Ins) keeps it for editing, and
// Enter at once accepts it. The caller sets the colour of the typing cell
// (15 on 1) before the call and decides what the ending key means.
//
// A text pasted into the terminal is typed into this field alone, its
// printable characters as keys: what the field has no room for is dropped
// with one beep (a paste that fills the field ends it, as typing would),
// and none of it is left over for the prompts that follow.
//
//   std::string text = "aammdd";
//   EditResult r = LineEditor(ws, 21, 6, 6, text, kEditKindTrim);
//   if (r.key == kEsc) ...
#ifndef COMPRAS_COMMON_LINE_EDITOR_H_
#define COMPRAS_COMMON_LINE_EDITOR_H_

#include <cstdint>
#include <optional>
#include <string>

#include "common/colors.h"

#include "platform/keys.h"
#include "platform/workstation.h"

namespace compras {

// Field kinds: 3 keeps a leading blank of the text passed in; any other
// kind (callers use 1 and 2) removes one.
inline constexpr int kEditKindTrim = 1;
inline constexpr int kEditKindKeepBlank = 3;

// The first-key state on return.
inline constexpr int kFirstKeyNone = 0;   // no key handled yet (never returned)
inline constexpr int kFirstKeyOther = 1;  // the edit ended by a key other than Enter
inline constexpr int kFirstKeyEnter = 2;  // Enter ended the edit

struct EditResult {
  // kEnter, kEsc, kUp, kDown or kF1..kF10. A full field that ends by itself
  // gives kEnter with first_key kFirstKeyOther.
  Key key = 0;
  int first_key = kFirstKeyNone;
  // True when the shown text was replaced by a typed character or changed by
  // Backspace or Del: the user typed the value, even when it reads as before.
  bool edited = false;
};

// Edits `text` in the field of `len` cells at (`row`, `col`). At the start
// one leading blank is removed (unless `kind` is kEditKindKeepBlank) and the
// trailing blanks are removed; a text longer than the field is cut to it.
// On return `text` is the typed text (at most `len` characters, without the
// trailing fill), the cursor is hidden, the field is shown in blinking 16 on
// 15 padded with blanks to `len` cells, and the colour is 7 on 0. Esc returns
// the text as edited so far. Keys are read blocking from the workstation.
//
// `colours` changes the two colours: the field typed in `editing` (none: the
// colour the caller set) and shown in `after` once it ends. The themed
// screens type in 0 on 15 and show the result in 15 on 0 (kThemeEditing,
// kThemeEdited of common/screen_theme.h).
struct EditColours {
  std::optional<std::uint8_t> editing;
  std::uint8_t after = kMessage;
};
EditResult LineEditor(Workstation& ws, int col, int row, int len, std::string& text,
                      int kind = kEditKindTrim, const EditColours& colours = {});

}  // namespace compras

#endif  // COMPRAS_COMMON_LINE_EDITOR_H_
