// The program password at the start of a program: the box, the five keys
// read without echo, the verdict, and what a refusal leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/program_password.h"
#include "common/system_program.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// The record that holds the tested password and the number given to the check; StorePassword and
// the probe must agree on it.
constexpr int kNumber = program_number::kK00com;

// What the probe program saw.
struct Observed {
  // Set just before the question, so that a refusal can be told from a probe that never got that
  // far.
  bool asked = false;
  PasswordCheck result = PasswordCheck::kRefused;
  bool went_on = false;
  // Starts as true, so that a probe that ends before looking fails the test instead of passing for
  // one that found the file closed.
  bool password_file_open_after = true;
  bool data_file_open_after_refusal = true;
  int cursor_row = 0, cursor_col = 0;
  std::uint8_t attr_after = 0;
};

// A screen full of something, so that the box's cells and the restore can
// be told from an empty screen.
void PaintPattern(Screen& screen) {
  // Letter and colours follow from the row, so a row restored in the wrong place shows: row 8 is
  // filled with 'i' in colour 8 on 2.
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.SetColor(row % 16, (row / 3) % 8);
    screen.Fill(row, 1, Screen::kCols, static_cast<std::uint8_t>('a' + row % 26));
  }
  screen.SetColor(7, 0);
  screen.Locate(3, 3);
}

// Asks for the password in one of two ways and notes the state it finds afterwards in the test's
// Observed, which outlives the program.
class ProbeProgram : public SystemProgram {
 public:
  ProbeProgram(Workstation& ws, Observed& seen, bool require) : SystemProgram(ws), seen_(seen), require_(require) {}
  void Run() override {
    PaintPattern(screen());
    channels().Open(7, "INSABC.PRU", 123);  // a data file the refusal must close
    seen_.asked = true;
    if (require_) {
      try {
        // Comes back only when the password is granted; a refusal leaves by ProgramEnd.
        RequireProgramPassword(*this, kNumber);
      } catch (const ProgramEnd&) {
        // Noted before the exception goes on, so that the closing is known to come from the
        // refusal and not from the end of the program.
        seen_.data_file_open_after_refusal = channels().IsOpen(7);
        seen_.password_file_open_after = channels().IsOpen(41);
        // Passed on so that the program really ends; if it were swallowed here, went_on would be
        // set after a refusal.
        throw;
      }
      seen_.result = PasswordCheck::kGranted;
    } else {
      // Gives the verdict back and lets the program continue even when refused, so the screen can
      // be examined after either result.
      seen_.result = AskProgramPassword(*this, kNumber);
    }
    seen_.password_file_open_after = channels().IsOpen(41);
    seen_.cursor_row = screen().cursor_row();
    seen_.cursor_col = screen().cursor_col();
    seen_.attr_after = screen().attr();
    seen_.went_on = true;
  }

 private:
  Observed& seen_;
  bool require_;
};

// The two programs differ only in how the probe asks. Their factories reach seen_ through the
// fixture, so a test may reset it between sessions. The session is declared last and is destroyed
// before the registry it points to.
class ProgramPasswordTest : public ::testing::Test {
 protected:
  ProgramPasswordTest() {
    registry_.Register("\\PRUEBA\\PIDE", [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<ProbeProgram>(ws, seen_, false);
    });
    registry_.Register("\\PRUEBA\\EXIGE", [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<ProbeProgram>(ws, seen_, true);
    });
  }

  // "PSWACC.PRU" with `password` in record kNumber and other passwords in
  // the records before it.
  void StorePassword(const std::string& password) {
    std::string file;
    for (int n = 1; n <= kNumber; ++n) {
      // A record is 1 + 7 + 30 = 38 bytes followed by a password of five, 43 in all, so `password`
      // must be exactly five bytes long.
      std::string record = "R" + std::string(7, 'r') + std::string(30, 'x');
      // The other records hold passwords of the same length, such as OTRA2 in record 12, so
      // reading the wrong record gives a different password, not a short one.
      record += n == kNumber ? password : std::string("OTRA") + static_cast<char>('0' + n % 10);
      file += record;
    }
    inst_.WriteFile("PSWACC.PRU", file);
  }

  // Made at the first call and shared until it is reset, so the checks after a run see the screen
  // that the run left.
  HeadlessSession& Session() {
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
    return *session_;
  }

  // The pattern screen as PaintPattern leaves it.
  static Screen PatternScreen() {
    Screen screen;
    PaintPattern(screen);
    return screen;
  }

  // Stops at the first cell that differs; the ASSERT leaves only this helper, and the test goes
  // on.
  void ExpectPatternScreen() {
    Screen expected = PatternScreen();
    for (int row = 1; row <= Screen::kRows; ++row)
      for (int col = 1; col <= Screen::kCols; ++col)
        ASSERT_EQ(Session().screen().at(row, col), expected.at(row, col)) << row << "," << col;
  }

  TempInstallation inst_;
  ProgramRegistry registry_;
  Observed seen_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(ProgramPasswordTest, BlankPasswordAsksNothingAndDrawsNoBox) {
  StorePassword("     ");
  HeadlessSession& s = Session();
  s.Type("Z");
  ASSERT_TRUE(s.Start("\\PRUEBA\\PIDE"));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(seen_.result, PasswordCheck::kGranted);
  EXPECT_EQ(s.keys_left(), 1u);  // no key was read
  EXPECT_FALSE(seen_.password_file_open_after);
  EXPECT_EQ(seen_.cursor_row, 3);
  EXPECT_EQ(seen_.cursor_col, 3);
  ExpectPatternScreen();
}

struct KeysCase {
  const char* name;
  std::string stored;
  std::vector<Key> typed;
  PasswordCheck expected;
};

std::vector<Key> Keys(const std::string& text) { return testkit::KeysOf(text); }

// For entries that end in keys such as Esc or Enter, given by their key codes.
std::vector<Key> KeysThen(const std::string& text, std::vector<Key> more) {
  std::vector<Key> keys = testkit::KeysOf(text);
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

TEST_F(ProgramPasswordTest, FiveKeysComparedExactly) {
  // Esc and Enter count as ordinary keys here: they neither cut the entry short nor cancel it. A
  // stored trailing blank has to be typed. The code page literal is split in two because B12 would
  // otherwise be read as more hex digits of the escape.
  const std::vector<KeysCase> cases = {
      {"right", "Ab3xZ", Keys("Ab3xZ"), PasswordCheck::kGranted},
      {"other case", "Ab3xZ", Keys("ab3xz"), PasswordCheck::kRefused},
      {"four and Esc", "Ab3xZ", KeysThen("Ab3x", {kEsc}), PasswordCheck::kRefused},
      {"four and Enter", "Ab3xZ", KeysThen("Ab3x", {kEnter}), PasswordCheck::kRefused},
      {"ending in a blank", "CLV1 ", Keys("CLV1 "), PasswordCheck::kGranted},
      {"blank left out", "CLV1 ", KeysThen("CLV1", {kEnter}), PasswordCheck::kRefused},
      {"five Esc", "Ab3xZ", {kEsc, kEsc, kEsc, kEsc, kEsc}, PasswordCheck::kRefused},
      {"five Esc stored", "\x1b\x1b\x1b\x1b\x1b", {kEsc, kEsc, kEsc, kEsc, kEsc}, PasswordCheck::kGranted},
      // Up is 256 + 72 and 72 is "H": an extended key never matches.
      {"extended key", "Ab3xH", KeysThen("Ab3x", {kUp}), PasswordCheck::kRefused},
      {"letter of code page 437", "A\xA5" "B12", Keys("AÑB12"), PasswordCheck::kGranted},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    seen_ = Observed{};
    // Dropping the session makes the next Session() call start with an empty script and a new
    // screen.
    session_.reset();
    StorePassword(c.stored);
    HeadlessSession& s = Session();
    for (Key k : c.typed) s.Press(k);
    s.Type("Z");  // one key more than the five
    ASSERT_TRUE(s.Start("\\PRUEBA\\PIDE"));
    EXPECT_FALSE(s.script_ended());
    EXPECT_EQ(seen_.result, c.expected);
    // All five keys are read even when the first is already wrong, as in "ab3xz" against "Ab3xZ";
    // only the Z is left.
    EXPECT_EQ(s.keys_left(), 1u);
    EXPECT_FALSE(seen_.password_file_open_after);
    // The box is gone, the cursor stays on the input cell, colour 7 on 0.
    ExpectPatternScreen();
    EXPECT_EQ(seen_.cursor_row, 8);
    EXPECT_EQ(seen_.cursor_col, 76);
    EXPECT_EQ(seen_.attr_after, kNormal);
  }
}

// With four keys in the script the fifth read finds none and the session stops there, leaving the
// box on the screen to be examined.
TEST_F(ProgramPasswordTest, BoxCellForCellWhileTheKeysAreAwaited) {
  StorePassword("Ab3xZ");
  HeadlessSession& s = Session();
  s.Type("Ab3x");  // the fifth key never comes
  ASSERT_TRUE(s.Start("\\PRUEBA\\PIDE"));
  ASSERT_TRUE(s.script_ended());

  const char* rows[] = {
      "┌────────────────────┐",
      "│                    │",
      "│ Clave de acceso:   │",
      "│                    │",
      "└────────────────────┘",
  };
  // The box takes rows 6 to 10 and columns 57 to 78. The blanks after the colon, columns 75 to 77,
  // also show that the four typed keys left no mark.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.Text(6 + i, 57, 22), rows[i]) << "row " << 6 + i;
  for (int row = 6; row <= 10; ++row) {
    for (int col = 57; col <= 78; ++col) {
      std::uint8_t expected = kFace;
      // The shadow colour covers the right edge and the bottom row, but the corners at 6,78 and
      // 10,57 keep the face colour.
      if ((col == 78 && row >= 7 && row <= 9) || (row == 10 && col >= 58)) expected = kShadow;
      if (row == 8 && col == 76) expected = kInput;
      EXPECT_EQ(s.AttrAt(row, col), expected) << row << "," << col;
    }
  }
  // Nothing around the box is touched, and nothing typed is shown.
  Screen pattern = PatternScreen();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      if (row >= 6 && row <= 10 && col >= 57 && col <= 78) continue;
      ASSERT_EQ(s.screen().at(row, col), pattern.at(row, col)) << row << "," << col;
    }
  }
  EXPECT_EQ(s.screen().cursor_row(), 8);
  EXPECT_EQ(s.screen().cursor_col(), 76);
  EXPECT_EQ(s.screen().attr(), kInput);
}

// Only the case of the first two letters is wrong. Start still returns true, since a refusal ends
// a program that did start.
TEST_F(ProgramPasswordTest, RefusedPasswordMarksTheSystemLeftAndEndsTheProgram) {
  StorePassword("Ab3xZ");
  HeadlessSession& s = Session();
  s.Type("aB3xZ");
  ASSERT_TRUE(s.Start("\\PRUEBA\\EXIGE"));
  EXPECT_FALSE(s.script_ended());
  EXPECT_TRUE(seen_.asked);
  EXPECT_FALSE(seen_.went_on);
  EXPECT_FALSE(seen_.data_file_open_after_refusal);
  EXPECT_FALSE(seen_.password_file_open_after);
  EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "1");
  EXPECT_TRUE(s.ws().running().empty());
}

// Esc as the fifth key takes the same way out as a wrong letter, with the same mark in
// SISTEMA.PRU.
TEST_F(ProgramPasswordTest, RefusalWithFourKeysAndEsc) {
  StorePassword("Ab3xZ");
  HeadlessSession& s = Session();
  s.Type("Ab3x").Press(kEsc);
  ASSERT_TRUE(s.Start("\\PRUEBA\\EXIGE"));
  EXPECT_FALSE(seen_.went_on);
  EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "1");
}

// The program continues past the check, and the 1 that a refusal writes must not appear.
TEST_F(ProgramPasswordTest, GrantedPasswordGoesOnAndLeavesTheStateFlag) {
  StorePassword("Ab3xZ");
  HeadlessSession& s = Session();
  s.Type("Ab3xZ");
  ASSERT_TRUE(s.Start("\\PRUEBA\\EXIGE"));
  EXPECT_TRUE(seen_.went_on);
  EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "");
}

}  // namespace
}  // namespace compras
