// The test kit itself: keys from text, screen readers, file readers.
#include "testkit/testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace compras::testkit {
namespace {

// Checks the helpers the other tests rely on: text turned into key codes, the temporary directory,
// and the session's readers of screen, records and files. Most cases write directly to the screen
// or disk and read back without running a program.
TEST(KeysOfTest, TurnsTextIntoCodePage437Keys) {
  EXPECT_EQ(KeysOf("aZ1 \r"), (std::vector<Key>{'a', 'Z', '1', ' ', kEnter}));
  EXPECT_EQ(KeysOf("ñÑáéíóúü¿¡"),
            (std::vector<Key>{164, 165, 160, 130, 161, 162, 163, 129, 168, 173}));
  EXPECT_TRUE(KeysOf("").empty());
  // The euro sign has no place in code page 437, so it must throw rather than vanish.
  EXPECT_THROW(KeysOf("€"), std::invalid_argument);
}

TEST(TempInstallationTest, IsAFreshDirectoryRemovedAfterwards) {
  std::filesystem::path dir;
  {
    // Both exist at once, so their directories must differ; the inner scope destroys them before
    // the final check.
    TempInstallation a, b;
    dir = a.dir();
    EXPECT_NE(a.dir(), b.dir());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(std::filesystem::is_directory(a.MakeDrive('f')));
    // Same drive as 'f' above: the letter's case does not matter and an existing directory is
    // accepted.
    EXPECT_EQ(a.MakeDrive('F'), dir / "F");
    // The explicit length keeps the zero byte, where a plain literal would stop after "a".
    a.WriteFile("F/DATOS.DAT", std::string("a\0b", 3));
    EXPECT_EQ(a.ReadFile("F/DATOS.DAT"), std::string("a\0b", 3));
    EXPECT_THROW(a.ReadFile("NOHAY.DAT"), std::runtime_error);
  }
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(HeadlessSessionTest, ReadsTheScreenAsUtf8) {
  TempInstallation inst;
  HeadlessSession s(inst);
  s.screen().SetColor(15, 1);
  s.screen().PrintAt(3, 5, "Año ╔═╗"_cp);
  EXPECT_EQ(s.Text(3, 5, 7), "Año ╔═╗");
  EXPECT_EQ(s.Row(3), "    Año ╔═╗" + std::string(69, ' '));
  EXPECT_EQ(s.AttrAt(3, 5), Attr(15, 1));
  EXPECT_EQ(s.AttrAt(3, 4), Attr(7, 0));
  std::string dump = s.Dump();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), Screen::kRows);
  // Only columns 78 to 80 exist, so three of the ten cells come back.
  EXPECT_EQ(s.Text(3, 78, 10), "   ");  // stops at the edge
}

TEST(HeadlessSessionTest, ReadsRecordsAndFilesByTheirDosNames) {
  TempInstallation inst;
  inst.MakeDrive('F');
  inst.WriteFile("F/insabc.pru", "aaaabbbbcc");  // found whatever its case
  HeadlessSession s(inst);
  // Records count from 1: with length 4, record 2 is bytes 4 to 7. Record 3 has only "cc" and is
  // filled with zeros; record 9, past the end, is all zeros.
  EXPECT_EQ(s.Record("F:INSABC.PRU", 4, 2), (std::vector<std::uint8_t>{'b', 'b', 'b', 'b'}));
  EXPECT_EQ(s.Record("F:INSABC.PRU", 4, 3), (std::vector<std::uint8_t>{'c', 'c', 0, 0}));
  EXPECT_EQ(s.Record("F:INSABC.PRU", 4, 9), std::vector<std::uint8_t>(4, 0));
  EXPECT_EQ(s.FileBytes("F:INSABC.PRU"), "aaaabbbbcc");
  EXPECT_EQ(s.FileBytes("F:NOHAY.PRU"), "");
  EXPECT_FALSE(std::filesystem::exists(inst.dir() / "F" / "NOHAY.PRU"));  // reading creates nothing
}

TEST(HeadlessSessionTest, AMissingProgramIsNotStarted) {
  TempInstallation inst;
  HeadlessSession s(inst);
  s.Press(kEnter);
  EXPECT_FALSE(s.Start("\\ZORCOM2\\NOHAY"));
  // The failed start must not consume the queued Enter.
  EXPECT_EQ(s.keys_left(), 1u);
}

}  // namespace
}  // namespace compras::testkit
