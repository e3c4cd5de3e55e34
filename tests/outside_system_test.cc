// The outside system's stand-ins (VORNA2, VORNA4): the date they hand back
// and the two ways on from them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/sign_on.h"
#include "common/suite_programs.h"
#include "platform/keys.h"
#include "suite/register.h"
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

}  // namespace
}  // namespace compras
