// The stand-ins of the sibling systems that the machine layer ships: the
// background painter and the notice shown while the system is installed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/screen.h"
#include "suite/espera.h"
#include "suite/fm6alm.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// Runs two small programs on a headless session and checks the text, colours and unread keys they
// leave. Keys are queued before Start, which returns once the program ends or wants a key the
// script no longer has; script_ended() tells the two cases apart.
constexpr std::uint8_t kLit = Attr(15, 7);
constexpr std::uint8_t kShaded = Attr(0, 7);
constexpr std::uint8_t kNormal = Attr(7, 0);

std::string Blanks() { return std::string(Screen::kCols, ' '); }

// Repeats a whole UTF-8 sequence; the string(count, char) constructor cannot, because a box
// character takes three bytes.
std::string Repeat(std::string_view utf8, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += utf8;
  return out;
}

TEST(BackgroundPainterTest, PaintsTheStandardFrameAndEnds) {
  TempInstallation inst;
  HeadlessSession s(inst);
  // Puts other colours and text there first, so that the blank row 12 and the final attribute show
  // the painter replaces what it finds.
  s.screen().SetColor(4, 2);
  s.screen().PrintAt(12, 1, "lo que habia antes");
  ASSERT_TRUE(s.Start(kBackgroundPainterPath));
  EXPECT_FALSE(s.script_ended());  // it ends by itself, reading no key

  EXPECT_EQ(s.Row(1), "╔" + Repeat("═", 78) + "╗");
  EXPECT_EQ(s.Row(2), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(s.Row(3), "║" + std::string(78, ' ') + "║");
  EXPECT_EQ(s.Row(4), "╚" + Repeat("═", 78) + "╝");
  for (int row : {5, 12, 21, 22, 23, 24, 25}) EXPECT_EQ(s.Row(row), Blanks()) << row;

  struct Expect {
    int row, col;
    std::uint8_t attr;
  };
  // Blank cells have colours the row texts cannot show, so cells are sampled: in the frame, column
  // 80 and row 4 are shaded, the rest lit.
  for (const Expect& e : {Expect{1, 1, kLit}, Expect{1, 40, kLit}, Expect{1, 80, kShaded},
                          Expect{2, 1, kLit}, Expect{2, 40, kLit}, Expect{3, 79, kLit},
                          Expect{3, 80, kShaded}, Expect{4, 1, kShaded}, Expect{4, 40, kShaded},
                          Expect{4, 80, kShaded}, Expect{5, 1, kLit}, Expect{13, 40, kLit},
                          Expect{21, 80, kLit}, Expect{22, 1, kNormal}, Expect{22, 80, kNormal},
                          Expect{23, 1, kLit}, Expect{23, 80, kLit}, Expect{24, 1, kNormal},
                          Expect{25, 80, kNormal}}) {
    EXPECT_EQ(s.AttrAt(e.row, e.col), e.attr) << e.row << "," << e.col;
  }
  EXPECT_EQ(s.screen().attr(), kNormal);
}

TEST(InstallNoticeTest, ShowsTheCodeOfEveryKeyUntilEsc) {
  TempInstallation inst;
  HeadlessSession s(inst);
  // The z after Esc must stay unread; it is the one key counted below.
  s.Type("ñ").Press(kF1).Type("a").Press(kEsc).Type("z");
  ASSERT_TRUE(s.Start(kInstallNoticePath));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(s.keys_left(), 1u);  // Esc ended it
  EXPECT_NE(s.Dump().find("Pulse Esc para salir"), std::string::npos);
  EXPECT_NE(s.Dump().find("se está instalando"), std::string::npos);
  // The last key's code, the longer ones before it covered.
  EXPECT_EQ(s.Text(12, 10, 16), "Tecla: 97       ");
  EXPECT_EQ(s.Text(1, 1, 1), "╔");  // on the painted background
}

TEST(InstallNoticeTest, ReportsAnEnyeAs164) {
  TempInstallation inst;
  HeadlessSession s(inst);
  s.Type("ñ");
  ASSERT_TRUE(s.Start(kInstallNoticePath));
  // With no Esc queued, the program asks for another key and the script runs out, yet Start has
  // returned true.
  EXPECT_TRUE(s.script_ended());
  // 164 is the letter's code page 437 value; its Unicode value would be 241.
  EXPECT_NE(s.Row(12).find("Tecla: 164"), std::string::npos);
}

}  // namespace
}  // namespace compras
