// The small screen kit of the programs that carry their own routines in
// place of the common header, line editor and messages: the supplier
// counters and the item maintenance window. The cursor, the bell, a field
// typed character by character, the block frame and the foreground
// setters. The colours are data: each routine draws in the colour it is
// given or in the colour in force, so a kit that takes its colours from a
// theme calls the same routines with its own.
//
// FieldInput takes the characters its kind accepts (1: digits and "-", 2:
// digits, "-" and ".", 3: any printable character) and echoes them at the
// cursor; any other key beeps and enters nothing: an extended key (an
// arrow, a function key) and a control character never enter a field, of
// any kind. Backspace takes back the last character (at the first position
// it does nothing, without a beep). Enter or Esc ends the field with what
// was typed; so does the last position filled, at once.
#ifndef COMPRAS_COMMON_PLAIN_SCREEN_KIT_H_
#define COMPRAS_COMMON_PLAIN_SCREEN_KIT_H_

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// Moves the cursor to (row, col) and shows it.
void PlaceCursor(Screen& screen, int row, int col);

// The bell: the cursor to row 2, column 2 and character 7 printed there;
// the speaker sounds and nothing is drawn.
void SoundBell(Screen& screen);

// The foreground alone, the background kept.
void SetForeground(Screen& screen, int foreground);

// In `attr`: at 1,1 "█", 78 "▀", "█" at 1,80; "█" at columns 1 and 80 of
// rows 2 to 21; 80 "▀" on row 22.
void DrawBlockFrame(Screen& screen, std::uint8_t attr);

// The field kinds of FieldInput.
inline constexpr int kFieldDigits = 1;         // "0" to "9" and "-"
inline constexpr int kFieldNumber = 2;         // and "."
inline constexpr int kFieldAnyCharacter = 3;   // any printable character

struct FieldEntry {
  std::string text;  // what was typed
  Key last_key = 0;  // kEnter, kEsc, or the character that filled the field
};

// Types a field of `length` cells at (row, col) in the colour in force.
FieldEntry FieldInput(Workstation& ws, int row, int col, int length, int kind);

// The answer of a program without the central error handler to a record
// locked elsewhere: "pd..." at row 23, column 1 in `notice_attr`, a pause,
// and the operation again, as long as the lock is held; the cursor and the
// colour are kept. Every other failure is left to the program.
class LockWaiter : public FailureHandler {
 public:
  LockWaiter(Screen& screen, std::uint8_t notice_attr,
             std::chrono::milliseconds pause = std::chrono::milliseconds(50))
      : screen_(screen), notice_attr_(notice_attr), pause_(pause) {}
  bool Retry(const SystemError& error) override;

 private:
  Screen& screen_;
  std::uint8_t notice_attr_;
  std::chrono::milliseconds pause_;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_PLAIN_SCREEN_KIT_H_
