// The stand-ins of the systems around purchasing that the sign-on and the
// menus start: the outside system (VORNA2, VORNA4) with the date it hands
// back and the two ways on from it, and the shared system's day-opening
// check and backup reminder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/colors.h"
#include "common/records/sign_on.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "suite/register.h"
#include "suite/shared_system.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

constexpr std::string_view kNoDate = "             ";  // 13 blanks: no date handed back

Settings Today() {
  Settings s;
  s.Set("COMPRAS_FECHA", "250315");
  return s;
}

// A screen row (UTF-8) of blanks with `utf8_text` from column `col`.
std::string RowWith(int col, std::string_view utf8_text) {
  return std::string(static_cast<std::size_t>(col - 1), ' ') + std::string(utf8_text) +
         std::string(static_cast<std::size_t>(80 - (col - 1)) - Utf8ToCp437(utf8_text).size(), ' ');
}

// A program whose body the test gives.
class Probe : public Program {
 public:
  Probe(Workstation& ws, std::function<void(Workstation&)> body) : Program(ws), body_(std::move(body)) {}
  void Run() override { body_(ws()); }

 private:
  std::function<void(Workstation&)> body_;
};

void WriteWorkstationFile(HeadlessSession& s, std::string_view dos_name, std::string_view bytes) {
  std::ofstream out(s.ws().files().Resolve(dos_name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The working date of the sign-on record changed to 27 December 2026.
void SignOnAt261227(HeadlessSession& s) {
  std::vector<std::uint8_t> bytes = s.Record("ARCALM.ALM", 256, 1);
  SignOnRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  r.work_date.Set("261227");
  r.work_day.Set("27");
  r.work_month.Set("Dic");
  r.work_year.Set("26");
  std::fstream out(s.ws().files().Resolve("ARCALM.ALM"), std::ios::binary | std::ios::in | std::ios::out);
  out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

// The outside system's stand-ins on their own, with a sign-on that notes
// when it is started and what it finds.
class OutsideSystemTest : public ::testing::Test {
 protected:
  OutsideSystemTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), testkit::SmallCompanyOptions(), Today())) {
    RegisterSuitePrograms(registry_);
    registry_.Register(kSignOnProgramPath, [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<Probe>(ws, [this](Workstation& w) {
        ++sign_ons_;
        programs_running_at_sign_on_ = w.running().size();
        date_at_sign_on_ = session_->FileBytes("FECHVRN.PRU");
      });
    });
    session_ = std::make_unique<HeadlessSession>(inst_, Today(), &registry_);
    SignOnAt261227(*session_);
    // As the menu leaves them: the state flag "left", and an older date
    // handed back on an earlier way out.
    WriteWorkstationFile(*session_, "SISTEMA.PRU", "1");
    WriteWorkstationFile(*session_, "FECHVRN.PRU", "25010101Ene25");
  }
  HeadlessSession& Session() { return *session_; }

  TempInstallation inst_;
  testkit::TestCompany company_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
  int sign_ons_ = 0;
  std::size_t programs_running_at_sign_on_ = 0;
  std::string date_at_sign_on_;
};

TEST_F(OutsideSystemTest, GoingBackOrEndingTheSession) {
  struct Case {
    std::string_view path;
    std::string_view title;
    int title_col;  // centred in 79 columns
    Key key;
    bool goes_back;
  };
  const Case cases[] = {
      {kOutsideSystemPath, "SISTEMA VORNA", 34, kEnter, true},
      {kOutsideSystemPath, "SISTEMA VORNA", 34, kEsc, false},
      {kOutsideSystem4Path, "SISTEMA VORNA 4", 33, kEnter, true},
      {kOutsideSystem4Path, "SISTEMA VORNA 4", 33, kEsc, false},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.path) + (c.goes_back ? " Enter" : " Esc");
    session_.reset();
    sign_ons_ = 0;
    session_ = std::make_unique<HeadlessSession>(inst_, Today(), &registry_);
    WriteWorkstationFile(Session(), "FECHVRN.PRU", "25010101Ene25");
    HeadlessSession& s = Session();
    s.Type("x").Press(kF1).Press(kDown).Press(c.key);  // other keys are ignored
    ASSERT_TRUE(s.Start(c.path)) << name;
    EXPECT_FALSE(s.script_ended()) << name;
    EXPECT_EQ(s.keys_left(), 0u) << name;

    if (c.goes_back) {
      EXPECT_EQ(sign_ons_, 1) << name;
      EXPECT_EQ(programs_running_at_sign_on_, 1u) << name << ": a hand-over, nothing nested";
      EXPECT_EQ(date_at_sign_on_, "26122727Dic26") << name << ": the sign-on record's date, handed back";
      EXPECT_EQ(s.FileBytes("FECHVRN.PRU"), "26122727Dic26") << name;
    } else {
      EXPECT_EQ(sign_ons_, 0) << name;
      EXPECT_EQ(s.FileBytes("FECHVRN.PRU"), kNoDate) << name << ": the older date is gone as well";
    }
    EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "1") << name << ": the state flag is the menus' to write";

    // The screen it showed (the sign-on stand-in draws nothing over it).
    EXPECT_EQ(s.Text(2, 3, 11), "27-Dic-2026") << name;
    EXPECT_EQ(s.Text(2, c.title_col, static_cast<int>(c.title.size())), c.title) << name;
    EXPECT_EQ(s.Text(3, 32, 17), "EMPRESA DE PRUEBA") << name;
    EXPECT_EQ(s.Row(8), RowWith(10, "Usted salió del sistema de compras.")) << name;
    EXPECT_EQ(s.Row(11), RowWith(10, "<Enter>  regresar al sistema de compras")) << name;
    EXPECT_EQ(s.Row(13), RowWith(10, "<Esc>    terminar la sesión")) << name;
    EXPECT_EQ(s.AttrAt(8, 10), kShadow) << name;
    EXPECT_EQ(s.AttrAt(2, 3), kFace) << name;
    EXPECT_FALSE(s.screen().cursor_visible()) << name;
  }
}

TEST_F(OutsideSystemTest, ASessionEndedWithoutAChoiceLeavesNoDate) {
  // The terminal closed while the screen waited: no key ever comes.
  ASSERT_TRUE(Session().Start(kOutsideSystemPath));
  EXPECT_TRUE(Session().script_ended());
  EXPECT_EQ(sign_ons_, 0);
  EXPECT_EQ(Session().FileBytes("FECHVRN.PRU"), kNoDate);
}

TEST_F(OutsideSystemTest, LeavingAndComingBackAgainWritesTheDateEachTime) {
  // Each way back writes the date again, each way out blanks it first.
  Session().Press(kEnter);
  ASSERT_TRUE(Session().Start(kOutsideSystemPath));
  EXPECT_EQ(Session().FileBytes("FECHVRN.PRU"), "26122727Dic26");
  Session().Press(kEnter);
  ASSERT_TRUE(Session().Start(kOutsideSystem4Path));
  EXPECT_EQ(sign_ons_, 2);
  EXPECT_EQ(programs_running_at_sign_on_, 1u);
  Session().Press(kEsc);
  ASSERT_TRUE(Session().Start(kOutsideSystemPath));
  EXPECT_EQ(Session().FileBytes("FECHVRN.PRU"), kNoDate);
}

// The whole system: sign on, leave through the menu, then the outside system.
class LeavingTheSystemTest : public ::testing::Test {
 protected:
  LeavingTheSystemTest()
      : company_(testkit::MakeEmptyCompany(inst_.dir(), testkit::SmallCompanyOptions(), Today())) {}

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(LeavingTheSystemTest, EndingTheSessionMakesTheNextSignOnAFullOne) {
  {
    HeadlessSession s(inst_, Today());
    // Logo, password, date; Esc at the main box leaves; Esc ends the session.
    s.Press(kEnter).Type(company_.system_password()).Press(kEnter).Press(kEsc).Press(kEsc);
    ASSERT_TRUE(s.Start(kSignOnProgramPath));
    ASSERT_FALSE(s.script_ended()) << s.Dump();
    ASSERT_NE(s.Dump().find("Usted salió del sistema de compras."), std::string::npos) << s.Dump();
    EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "1");
  }
  // The next start on this workstation: the logo takes the Enter, then the
  // password is awaited.
  HeadlessSession next(inst_, Today());
  next.Press(kEnter);
  ASSERT_TRUE(next.Start(kSignOnProgramPath));
  EXPECT_TRUE(next.script_ended());
  EXPECT_EQ(next.keys_left(), 0u);
  EXPECT_EQ(next.Text(3, 2, 17), "CLAVE DEL SISTEMA") << next.Dump();
  EXPECT_EQ(next.Dump().find("Menú Principal"), std::string::npos) << next.Dump();
}

TEST_F(LeavingTheSystemTest, GoingBackFromTheOutsideSystemIsAQuickReEntry) {
  HeadlessSession s(inst_, Today());
  s.Press(kEnter).Type(company_.system_password()).Press(kEnter).Press(kEsc).Press(kEnter);
  ASSERT_TRUE(s.Start(kSignOnProgramPath));
  EXPECT_TRUE(s.script_ended());  // at the menu, asked nothing on the way
  EXPECT_EQ(s.Text(3, 3, 14), "Menú Principal");
  EXPECT_EQ(s.Text(2, 3, 11), "15-Mar-2025");
  EXPECT_EQ(s.screen().beep_count(), 0);
}

// A console that notes row 23 each time the picture is brought up to date.
class StatusRowWatcher : public HeadlessConsole {
 public:
  void Present(const Screen& screen) override {
    HeadlessConsole::Present(screen);
    rows_.emplace_back(screen.RowText(23));
    attrs_.push_back(screen.at(23, 3).attr);
  }
  std::vector<std::string> rows_;
  std::vector<std::uint8_t> attrs_;
};

TEST(SharedSystemTest, BackupReminderShowsItsNoticeForAMomentThenBlanksTheRow) {
  TempInstallation inst;
  ProgramRegistry registry;
  RegisterSuitePrograms(registry);
  auto console = std::make_unique<StatusRowWatcher>();
  StatusRowWatcher& watcher = *console;
  Workstation ws(inst.dir(), {}, std::move(console), registry);
  ASSERT_TRUE(ws.Run(kBackupReminderPath));

  std::string notice = " " + std::string(kBackupReminderText);
  notice.resize(80, ' ');
  ASSERT_FALSE(watcher.rows_.empty());
  EXPECT_EQ(watcher.rows_.back(), notice) << "shown while it waits";
  EXPECT_EQ(watcher.attrs_.back(), kMessage);
  EXPECT_GT(watcher.delayed().count(), 0);
  EXPECT_EQ(ws.screen().RowText(23), std::string(80, ' '));
  EXPECT_EQ(watcher.script().size(), 0u);
}

TEST(SharedSystemTest, DayOpeningCheckEndsAtOnceDrawingAndReadingNothing) {
  TempInstallation inst;
  HeadlessSession s(inst);
  s.screen().SetColor(14, 1);
  s.screen().PrintAt(12, 30, "lo que habia");
  ScreenBuffer before;
  s.screen().Save(before);
  s.Press('x');
  ASSERT_TRUE(s.Start(kDayOpeningPath));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(s.keys_left(), 1u);
  ScreenBuffer after;
  s.screen().Save(after);
  EXPECT_EQ(std::memcmp(before.bytes.data(), after.bytes.data(), sizeof before.bytes), 0);
}

}  // namespace
}  // namespace compras
