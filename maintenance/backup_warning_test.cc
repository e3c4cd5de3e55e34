// The backup warning: the days counted between the backup's date and
// today, the warning screen cell for cell, the dates that count as
// 01-Ene-93, the name of the date file, and a name that is no DOS name.
#include "maintenance/backup_warning.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/screen.h"
#include "testkit/capture_test_support.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using capture_test::Row80;
using testkit::HeadlessSession;
using testkit::TempInstallation;

// `row` (UTF-8, 80 characters) with `text` written over it from `col` on.
std::string Overlay(const std::string& row, int col, std::string_view text) {
  std::string cp = Utf8ToCp437(row);
  const std::string over = Utf8ToCp437(text);
  cp.replace(static_cast<std::size_t>(col - 1), over.size(), over);
  return Cp437ToUtf8(cp);
}

std::string Repeat(std::string_view utf8, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += utf8;
  return out;
}

class BackupWarningTest : public ::testing::Test {
 protected:
  // The suite's first file name gives the date file its extension.
  void SuiteNames(std::string_view first_name) {
    std::string record(first_name);
    record.resize(72, ' ');
    inst_.WriteFile("ZORBAL.PRU", record);
  }
  void BackupRecord(const std::string& file, std::string_view bytes) { inst_.WriteFile(file, bytes); }

  HeadlessSession& Bkwcom(std::string_view today, std::string_view keys = "") {
    Settings settings;
    settings.Set("COMPRAS_FECHA", std::string(today));
    session_ = std::make_unique<HeadlessSession>(inst_, settings);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(kBackupWarningPath));
    return *session_;
  }

  TempInstallation inst_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(BackupWarningTest, WarnsFromThreeDaysOn) {
  struct Case {
    const char* today;
    const char* backup;
    const char* days;  // the days line from its number on; nullptr: no warning
  };
  const Case cases[] = {
      {"240315", "24031318:30", nullptr},  // 2 days
      {"240315", "24031218:30", "   3 DIAS"},
      {"960301", "96022809:00", nullptr},  // 1996 is a leap year: 2 days
      {"960302", "96022809:00", "   3 DIAS"},
      {"240315", "24031518:30", nullptr},  // today
      {"240315", "24040118:30", nullptr},  // a backup dated later
      {"240315", "50010100:00", nullptr},  // "50" is 2050
      {"240315", "51010100:00", "%26737 DIAS"},  // "51" is 1951: wider than "####"
      {"240315", "23031518:30", " 366 DIAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " " + c.backup);
    SuiteNames("F:INSEMP.PRU");
    BackupRecord("FECHA.PRU", c.backup);
    HeadlessSession& s = Bkwcom(c.today);
    if (c.days == nullptr) {
      EXPECT_FALSE(s.script_ended());  // no key asked
      EXPECT_EQ(s.screen().beep_count(), 0);
      for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.Row(r), Row80("")) << "row " << r;
    } else {
      EXPECT_TRUE(s.script_ended());
      EXPECT_EQ(s.Text(9, 10, 55), "La última fecha en que respaldó sus archivos fué hace: ");
      EXPECT_EQ(s.Text(9, 65, static_cast<int>(std::string_view(c.days).size())), c.days);
    }
  }
}

TEST_F(BackupWarningTest, TheWarningScreenCellForCell) {
  SuiteNames("F:INSEMP.PRU");
  BackupRecord("FECHA.PRU", "24031018:30");
  HeadlessSession& s = Bkwcom("240315");
  ASSERT_TRUE(s.script_ended());  // at its one key
  EXPECT_EQ(s.screen().beep_count(), 3);

  const std::string shaded = "│" + Repeat("░", 78) + "│";
  const std::string band = "│" + Repeat("█", 78) + "│";
  const std::string box_blank = Overlay(shaded, 5, "│" + std::string(71, ' ') + "│");
  std::string want[24] = {
      "┌" + Repeat("─", 78) + "┐",
      Overlay(Overlay(Overlay(band, 3, "15-Mar-24"), 31, "SISTEMA DE COMPRAS"), 59, "(c) Sistema Compras"),
      Overlay(Overlay(band, 3, "Fecha de último respaldo"), 61, "Der. reservados"),
      "├" + Repeat("─", 78) + "┤",
      shaded,
      shaded,
      Overlay(shaded, 5, "┌" + Repeat("─", 71) + "┐"),
      box_blank,
      Overlay(box_blank, 10, "La última fecha en que respaldó sus archivos fué hace:    5 DIAS"),
      box_blank,
      Overlay(shaded, 5, "│  AVISO IMPORTANTE:                      El último respaldo que usted  │"),
      Overlay(shaded, 5, "│  Respalde su información!!!.            realizó fué el:               │"),
      Overlay(shaded, 5, "│  La falla de un equipo no es grave      ┌──────────────────────────┐  │"),
      Overlay(Overlay(Overlay(shaded, 5, "│  si tiene respaldados sus datos.        │" + Repeat("█", 26) + "│  │"), 53,
                      "10-Mar-24"),
              64, "18:30"),
      Overlay(shaded, 5, "│  Evite recapturar meses de trabajo.     └──────────────────────────┘  │"),
      box_blank,
      Overlay(shaded, 5, "│  Comuniquese con nosotros si tiene alguna duda de como respaldar....  │"),
      Overlay(shaded, 5, "└" + Repeat("─", 71) + "┘"),
      shaded,
      shaded,
      shaded,
      "└" + Repeat("─", 78) + "┘",
      Row80(" ENTER para continuar"),
      Row80(""),
  };
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.Row(r), want[r - 1]) << "row " << r;

  struct Cell {
    int row, col;
    std::uint8_t attr;
  };
  const Cell cells[] = {
      {1, 1, Attr(14, 0)},   {21, 80, Attr(14, 0)}, {4, 40, Attr(14, 0)},  {2, 2, Attr(1, 0)},
      {3, 79, Attr(1, 0)},   {2, 3, Attr(14, 1)},   {2, 31, Attr(14, 1)},  {3, 3, Attr(14, 1)},
      {2, 59, Attr(14, 1)},  {3, 75, Attr(14, 1)},  {5, 2, Attr(7, 0)},    {21, 79, Attr(7, 0)},
      {7, 5, Attr(15, 4)},   {18, 77, Attr(15, 4)}, {12, 8, Attr(15, 4)},  {14, 48, Attr(1, 4)},
      {14, 73, Attr(1, 4)},  {14, 53, Attr(30, 1)}, {14, 68, Attr(30, 1)}, {9, 10, Attr(30, 1)},
      {9, 73, Attr(30, 1)},  {11, 8, Attr(14, 1)},  {11, 24, Attr(14, 1)}, {23, 2, Attr(14, 4)},
  };
  for (const Cell& c : cells) EXPECT_EQ(s.AttrAt(c.row, c.col), c.attr) << c.row << "," << c.col;
}

// Today's date from the clock always passes; a backup date that fails the
// date test, or a file never written, counts as 01-Ene-93.
TEST_F(BackupWarningTest, AMissingOrInvalidBackupDateCountsAs930101) {
  for (const char* record : {"", "           ", "24131018:30", "2403aa18:30"}) {
    SCOPED_TRACE(record);
    SuiteNames("F:INSEMP.PRU");
    BackupRecord("FECHA.PRU", record);
    HeadlessSession& s = Bkwcom("930105");
    ASSERT_TRUE(s.script_ended());
    EXPECT_EQ(s.Text(14, 53, 9), "01-Ene-93");
    EXPECT_EQ(s.Text(9, 65, 9), "   4 DIAS");
  }
}

// Without "ZORBAL.PRU" the names read as blanks: the date file is "FECHA".
TEST_F(BackupWarningTest, NamesOfTheDateFile) {
  struct Case {
    const char* first_name;  // nullptr: no "ZORBAL.PRU"
    const char* date_file;
  };
  const Case cases[] = {
      {"F:INSEMP.PRU", "FECHA.PRU"},
      {"INSEMP.PRU", "FECHARU"},  // its trailing blanks dropped
      {nullptr, "FECHA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_file);
    TempInstallation inst;
    if (c.first_name != nullptr) {
      std::string record(c.first_name);
      record.resize(72, ' ');
      inst.WriteFile("ZORBAL.PRU", record);
    }
    inst.WriteFile(c.date_file, "24031018:30");
    Settings settings;
    settings.Set("COMPRAS_FECHA", "240315");
    HeadlessSession s(inst, settings);
    ASSERT_TRUE(s.Start(kBackupWarningPath));
    EXPECT_EQ(s.Text(14, 53, 9), "10-Mar-24");
  }
}

TEST_F(BackupWarningTest, ANameThatIsNoDosNameIsShownAndNothingIsOpened) {
  SuiteNames("F:INSEMP/P/U");
  const auto before = testkit::TreeOf(inst_.dir());
  HeadlessSession& s = Bkwcom("240315");
  ASSERT_TRUE(s.script_ended());  // at the key of the message
  EXPECT_EQ(s.Row(23), Row80(" Nombre no valido del archivo de la fecha de respaldo: FECHA/P/U"));
  EXPECT_EQ(s.screen().beep_count(), 1);
  auto after = testkit::TreeOf(inst_.dir());
  for (auto it = after.begin(); it != after.end();) {
    it = it->first.rfind("ESTACION", 0) == 0 ? after.erase(it) : std::next(it);  // the workstation's own
  }
  for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(after[it->first], it->second) << it->first;
  EXPECT_EQ(after.size(), before.size());
}

}  // namespace
}  // namespace compras
