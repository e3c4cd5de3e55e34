/*
 * Asks for a program's password in a box over the saved screen and compares five keystrokes with
 * the stored record. AskProgramPassword only reports the result; RequireProgramPassword turns a
 * refusal into the end of the program.
 */
#include "common/program_password.h"

#include <string.h>

#include <array>
#include <cstdint>

#include "common/box_chars.h"
#include "common/colors.h"
#include "common/flags.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "common/screen_theme.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {
namespace {

constexpr int kBoxRow = 6;
constexpr int kBoxCol = 57;
constexpr int kInputRow = 8;
constexpr int kInputCol = 76;
constexpr std::size_t kPasswordLength = 5;

// Closes the password file and wipes both passwords from memory however the
// question ends.
class PasswordScope {
 public:
  // Holds references, so both passwords must outlive this object.
  PasswordScope(Channels& channels, ProgramPassword& stored, std::array<Key, kPasswordLength>& typed)
      : channels_(channels), stored_(stored), typed_(typed) {}
  ~PasswordScope() {
    // Unlike memset, explicit_bzero is not dropped by the compiler when the memory is about to go
    // out of use.
    explicit_bzero(&stored_, sizeof stored_);
    // sizeof on a reference gives the size of the whole array, not of a pointer.
    explicit_bzero(typed_.data(), sizeof typed_);
    try {
      channels_.Close(kProgramPasswordChannel);
    } catch (...) {
      // Closing all files at the end of the program closes it too.
    }
  }
  PasswordScope(const PasswordScope&) = delete;
  PasswordScope& operator=(const PasswordScope&) = delete;

 private:
  Channels& channels_;
  ProgramPassword& stored_;
  std::array<Key, kPasswordLength>& typed_;
};

// A raised box at rows 6-10, columns 57-78, with the label and the input
// cell; nothing is echoed into the cell.
void DrawPasswordBox(Screen& screen) {
  DrawRaisedBox(screen, kBoxRow, kBoxCol, kBoxRow + 4, kBoxCol + 21);
  screen.SetAttr(kFace);
  screen.PrintAt(kBoxRow + 2, kBoxCol + 2, "Clave de acceso:");
  screen.SetAttr(kInput);
  screen.PrintAt(kInputRow, kInputCol, " ");
  screen.Locate(kInputRow, kInputCol);
}

// The themed box: rows 7-11, columns 29-50, the key cell at 9,48.
void DrawThemedPasswordBox(Screen& screen) {
  DrawFlatBox(screen, 7, 29, 11, 50, kThemeWindow);
  screen.PrintAt(9, 31, "Clave de acceso:");
  screen.SetAttr(kThemeKeyCell);
  screen.Fill(9, 48, 1, kSolidBlock);
  screen.Locate(9, 48);
}

}  // namespace

PasswordCheck AskProgramPassword(SystemProgram& program, int program_number, PasswordBox box) {
  Screen& screen = program.screen();
  ScreenBuffer saved;
  SaveScreen(screen, saved);

  ProgramPassword stored{};
  std::array<Key, kPasswordLength> typed{};
  // Declared after both passwords, so it is destroyed before them, and before the file is opened,
  // so an exception from there on still wipes them.
  PasswordScope scope(program.channels(), stored, typed);
  RecordFile& file =
      program.channels().Open(kProgramPasswordChannel, kProgramPasswordFileName, sizeof(ProgramPassword));
  stored = file.Get<ProgramPassword>(program_number);

  bool granted = true;
  if (stored.password.view() != kNoPassword) {
    if (box == PasswordBox::kThemed) {
      DrawThemedPasswordBox(screen);
    } else {
      DrawPasswordBox(screen);
    }
    // All five keys are read before any is compared, so a wrong first key does not end the
    // question early.
    for (Key& key : typed) key = program.ws().ReadKey();
    bool equal = true;
    for (std::size_t i = 0; i < kPasswordLength; ++i) {
      // The cast keeps a byte such as 0xA4 at 164; as a signed char it would be -92 and never
      // match its key.
      equal = equal && !IsExtendedKey(typed[i]) &&
              typed[i] == static_cast<std::uint8_t>(stored.password.bytes[i]);
    }
    granted = equal;
    screen.SetAttr(box == PasswordBox::kThemed ? kThemeBright : kNormal);
  }

  program.channels().Close(kProgramPasswordChannel);
  RestoreScreen(screen, saved);
  return granted ? PasswordCheck::kGranted : PasswordCheck::kRefused;
}

void EndAfterRefusedPassword(Program& program) {
  program.channels().CloseAll();
  MarkSystemLeft(program);
  // Thrown as an exception, so the callers' destructors run on the way out.
  throw ProgramEnd{};
}

void RequireProgramPassword(SystemProgram& program, int program_number, PasswordBox box) {
  // Returning from here means the password was granted, as the refusal branch never returns.
  if (AskProgramPassword(program, program_number, box) == PasswordCheck::kRefused) {
    EndAfterRefusedPassword(program);
  }
}

}  // namespace compras
