// The main menu builds: the menu screen, the boxes and what each way in and
// out of a child program leaves on the screen, the bar keys, the menu
// password, leaving the system and coming back from the outside system.
#include "entry/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/program_password.h"
#include "common/records/entry_date.h"
#include "common/records/sign_on.h"
#include "common/screen_frame.h"
#include "common/suite_programs.h"
#include "entry/entry_test_support.h"
#include "entry/register.h"
#include "platform/cp437.h"
#include "suite/register.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using entry_test::BodyProgram;
using entry_test::Repeat;
using entry_test::Today;


// The menus with stand-ins that count their starts: purchasing programs
// given by the test (each clears the screen and writes its name), the backup
// reminder and the outside system (which notes the state flag it finds).
class MainMenuTest : public ::testing::Test {
 protected:
  // Start of the fixture's set-up: the company's files are written into inst_'s directory, so
  // inst_ has to be declared before company_, and session_ after the installation and registry it
  // works on, so that it is destroyed before them.
  MainMenuTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), testkit::SmallCompanyOptions(), Today())) {}

  // The registry: every entry program, and stand-ins.
  void UseStandIns() {
    RegisterEntryPrograms(registry_);
    Add(std::string(kBackupReminderPath), [this](Program&) { ++starts_["BKWPRU"]; });
    for (std::string_view outside : {kOutsideSystemPath, kOutsideSystem4Path}) {
      std::string name(outside);
      // The lambda copies name, because the loop's string is gone by the time the program runs.
      // session_ is read through this at that later moment, when Session() has already created it.
      Add(name, [this, name](Program& p) {
        ++starts_[name];
        flag_at_outside_ = session_->FileBytes("SISTEMA.PRU");
        (void)p;
      });
    }
  }
  // A purchasing program "\ZORCOM2\<name>" that draws over the whole screen.
  void AddProgram(const std::string& name) {
    // The body leaves its text on a fully cleared screen, so whatever the menu shows afterwards it
    // has painted again itself. The number of running programs is noted too, for the nesting test.
    Add(PurchasingProgramPath(name), [this, name](Program& p) {
      ++starts_[name];
      running_in_child_.push_back(p.ws().running().size());
      p.screen().SetColor(14, 1);
      p.screen().Clear();
      p.screen().PrintAt(12, 30, "PROGRAMA " + name);
      p.screen().SetColor(7, 0);
    });
  }
  void Add(const std::string& path, std::function<void(Program&)> body) {
    BodyProgram::Register(registry_, path, std::move(body));
  }
  // Creates the session on first use, so passwords and programs can be set up before. After
  // session_.reset() the next call builds a new one on the same installation and registry: the
  // table tests get a fresh screen and key script per case, while the installation's files carry
  // over.
  HeadlessSession& Session() {
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, Today(), &registry_);
    return *session_;
  }
  void Start(std::string_view menu = kMainMenuPath) { ASSERT_TRUE(Session().Start(menu)); }

  // Whether item `item` of a box at (top, left) is the highlighted one.
  bool Highlighted(int top, int left, int item) { return Session().AttrAt(top + item, left + 1) == kInput; }
  bool BoxAt(int top, int left) { return Session().Text(top, left, 1) == "┌"; }
  // operator[] adds a zero entry for a name not seen before. Tests that compare starts_.size()
  // with 1 therefore ask for the expected name first: its entry exists either way, and a size of 1
  // then means that no other counted program ran.
  int Starts(const std::string& name) { return starts_[name]; }

  TempInstallation inst_;
  testkit::TestCompany company_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
  std::map<std::string, int> starts_;
  std::string flag_at_outside_;
  std::vector<std::size_t> running_in_child_;
};

// No keys are queued, so the session stops at the menu's first key read and the checks see the
// screen as it stands there.
TEST_F(MainMenuTest, MenuScreen) {
  UseStandIns();
  Start();
  HeadlessSession& s = Session();
  EXPECT_EQ(s.Row(1), "┌" + Repeat("─", 78) + "┐");
  EXPECT_EQ(s.Text(2, 3, 11), "15-Mar-2024");
  EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
  // Text counts screen cells, not bytes: the 14 cells come back as 15 bytes, because ú takes two
  // in UTF-8.
  EXPECT_EQ(s.Text(3, 3, 14), "Menú Principal");
  EXPECT_EQ(s.Text(3, 32, 17), "EMPRESA DE PRUEBA");
  EXPECT_EQ(s.Text(2, 59, 19), std::string(kRightsNoticeFirstLine));
  EXPECT_EQ(s.Row(4), "└" + Repeat("─", 78) + "┘");
  EXPECT_EQ(s.Text(8, 10, 26), "┌" + Repeat("─", 24) + "┐");
  EXPECT_EQ(s.Text(9, 10, 26), "│ 1) Alta, Bajas y Modif │");
  EXPECT_EQ(s.Text(10, 10, 26), "│ 2) Consultas           │");
  EXPECT_EQ(s.Text(11, 10, 26), "│ 3) Reportes            │");
  EXPECT_EQ(s.Text(12, 10, 26), "│ 4) Mantenimiento       │");
  EXPECT_EQ(s.Text(13, 10, 26), "└" + Repeat("─", 24) + "┘");
  EXPECT_TRUE(Highlighted(8, 10, 1));
  EXPECT_FALSE(Highlighted(8, 10, 2));
  EXPECT_EQ(s.Row(22), "┌──F1────┬───F2────┬───F3────┬───F4────┬───F5────┬───F6────┬───F7────┬───F8────┐");
  EXPECT_EQ(s.Row(23), "│Capturar│ Catalogo│ Compras │ Compras │ Compras │ Compra  │ Cambiar │Salir del│");
  EXPECT_EQ(s.Row(24), "│Compras │ Proveed │ Proveed │ Importe │ Insumo  │ Sugerida│ Período │ Sistema │");
  EXPECT_EQ(s.Row(25), "└" + Repeat("─", 78) + "┘");
  // FunctionKeyBar leaves row 25 in kFace and DrawMenuBox repaints it in kShadow, so this also
  // holds the order: the bar first, the boxes after it.
  EXPECT_EQ(s.AttrAt(25, 40), kShadow) << "the boxes paint the bar's shadow";
}

TEST_F(MainMenuTest, ComprasComesBackToBoxOneWithTheItemHighlighted) {
  UseStandIns();
  AddProgram("DSPCOM");
  // Keys are queued before Start, which runs the program until the keys run out or the session
  // ends. Here 1 opens box 1 and 2 starts DSPCOM; the menu then waits again with nothing left to
  // read.
  Session().Type("12");
  Start();
  HeadlessSession& s = Session();
  EXPECT_EQ(Starts("DSPCOM"), 1);
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(s.Dump().find("PROGRAMA"), std::string::npos) << s.Dump();
  EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
  EXPECT_TRUE(Highlighted(8, 10, 1)) << "the main box as it was under box 1";
  EXPECT_EQ(s.Text(13, 24, 26), "│ 2) Compras             │");
  EXPECT_TRUE(Highlighted(11, 24, 2));
  EXPECT_FALSE(Highlighted(11, 24, 1));
  EXPECT_EQ(s.AttrAt(13, 26), kInput);
  EXPECT_EQ(s.Row(23), "│Capturar│ Catalogo│ Compras │ Compras │ Compras │ Compra  │ Cambiar │Salir del│");
}

TEST_F(MainMenuTest, BarKeyInADeepBoxBeginsTheMenuAnew) {
  UseStandIns();
  AddProgram("DSPCOM");
  company_.SetProgramPassword(program_number::kMnucom, "clave");
  // The password needs no Enter, so the 3 goes straight to the main box and the 2 to box 3. F1 is
  // then pressed in box 3.2, and the last five keys answer the prompt that comes up after DSPCOM.
  Session().Type("clave").Type("32").Press(kF1).Type("clave");
  Start();
  HeadlessSession& s = Session();
  EXPECT_EQ(Starts("DSPCOM"), 1);
  EXPECT_EQ(s.keys_left(), 0u);
  EXPECT_TRUE(Highlighted(8, 10, 1)) << "every selection back to 1";
  EXPECT_FALSE(Highlighted(8, 10, 3));
  EXPECT_FALSE(BoxAt(10, 24)) << "boxes 3 and 3.2 are gone";
  EXPECT_FALSE(BoxAt(11, 40));
  EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
}

TEST_F(MainMenuTest, TheMenuPasswordIsAskedAgainAfterABarKey) {
  UseStandIns();
  AddProgram("DSPCOM");
  company_.SetProgramPassword(program_number::kMnucom, "clave");
  // A box ignores letters and '!', so a wrong password is what proves the prompt: had the menu
  // gone straight back to its box, these keys would be swallowed and VORNA2 would not start.
  Session().Type("clave").Type("32").Press(kF1).Type("otra!");
  Start();
  EXPECT_EQ(Starts("DSPCOM"), 1);
  EXPECT_EQ(Starts("VORNA2"), 1) << "the second password was refused";
  EXPECT_EQ(Starts("BKWPRU"), 0);
}

TEST_F(MainMenuTest, RefusedPasswordHandsOverToTheOutsideSystem) {
  struct Case {
    std::string_view menu;
    std::string outside;
  };
  const Case cases[] = {{kMainMenuPath, "VORNA2"}, {kMainMenu2Path, "VORNA2"}, {kMainMenu4Path, "VORNA4"}};
  UseStandIns();
  company_.SetProgramPassword(program_number::kMnucom, "clave");
  for (const Case& c : cases) {
    session_.reset();
    starts_.clear();
    // Capitals do not match the stored small letters, and one wrong try is enough for the refusal.
    Session().Type("CLAVE");
    Start(c.menu);
    EXPECT_EQ(Starts(c.outside), 1) << c.menu;
    EXPECT_EQ(Starts("BKWPRU"), 0) << "no backup reminder after a refusal";
    EXPECT_EQ(flag_at_outside_, "1") << c.menu;
  }
}

// Where the keys leave the menu: the box on top and its highlighted item.
struct LevelCase {
  const char* name;
  const char* keys;
  int top, left, item;        // the box awaiting a key and its highlight
  std::vector<std::pair<int, int>> gone;  // corners of boxes no longer shown
};

TEST_F(MainMenuTest, EscGoesBackOneBoxAtATime) {
  // Digits open the boxes down the path and \x1b is Esc. The literal "1\x1b" "2" is split because
  // a hex escape takes in every hex digit that follows, so in one piece the 2 would become part of
  // it.
  const LevelCase cases[] = {
      {"box 3.2.1", "321", 9, 57, 1, {}},
      {"Esc in 3.2.1: box 3.2", "321\x1b", 11, 40, 1, {{9, 57}}},
      {"Esc again: box 3", "321\x1b\x1b", 10, 24, 2, {{9, 57}, {11, 40}}},
      {"Esc again: the main box", "321\x1b\x1b\x1b", 8, 10, 3, {{9, 57}, {11, 40}, {10, 24}}},
      {"box 4", "4", 11, 24, 1, {}},
      {"box 2 after box 1", "1\x1b" "2", 11, 24, 1, {}},
      {"box 3.2.5", "325", 9, 57, 1, {}},
  };
  UseStandIns();
  for (const LevelCase& c : cases) {
    session_.reset();
    Session().Type(c.keys);
    Start();
    EXPECT_TRUE(Session().script_ended()) << c.name;
    EXPECT_TRUE(BoxAt(c.top, c.left)) << c.name << "\n" << Session().Dump();
    EXPECT_TRUE(Highlighted(c.top, c.left, c.item)) << c.name << "\n" << Session().Dump();
    for (auto [top, left] : c.gone) EXPECT_FALSE(BoxAt(top, left)) << c.name << " " << top << "," << left;
    EXPECT_EQ(Starts("BKWPRU"), 0) << c.name;
  }
}

TEST_F(MainMenuTest, EscInTheMainBoxLeavesTheSystem) {
  UseStandIns();
  // Three Escs close boxes 3.2.1, 3.2 and 3; the fourth is read by the main box.
  Session().Type("321\x1b\x1b\x1b\x1b");
  Start();
  EXPECT_EQ(Starts("BKWPRU"), 1);
  EXPECT_EQ(Starts("VORNA2"), 1);
  EXPECT_EQ(flag_at_outside_, "1");
  EXPECT_EQ(Session().FileBytes("SISTEMA.PRU"), "1");
  EXPECT_FALSE(Session().script_ended()) << "the outside system stand-in ended the session";
}

TEST_F(MainMenuTest, F8LeavesFromAnyBox) {
  UseStandIns();
  // F8 makes a box return selection 108 at whatever depth, so the same way out has to work from
  // the main box (no keys) down to box 3.2.5.
  for (const char* keys : {"", "1", "32", "325", "4"}) {
    session_.reset();
    starts_.clear();
    Session().Type(keys).Press(kF8);
    Start();
    EXPECT_EQ(Starts("BKWPRU"), 1) << keys;
    EXPECT_EQ(Starts("VORNA2"), 1) << keys;
  }
}

TEST_F(MainMenuTest, FourthBuildLeavesToVorna4) {
  UseStandIns();
  Session().Press(kEsc);
  Start(kMainMenu4Path);
  EXPECT_EQ(Starts("VORNA4"), 1);
  EXPECT_EQ(Starts("VORNA2"), 0);
  EXPECT_EQ(Starts("BKWPRU"), 1);
}

TEST_F(MainMenuTest, MissingProgramShowsItsBoxAgain) {
  UseStandIns();  // no GRDCOM
  // The second 4 chooses item 4 of box 4, whose program is not registered. The menu must survive
  // that and wait in the same box, where the item's row is 11 + 4 = 15.
  Session().Type("44");
  Start();
  EXPECT_TRUE(Session().script_ended());
  EXPECT_TRUE(BoxAt(11, 24));
  EXPECT_TRUE(Highlighted(11, 24, 4));
  EXPECT_FALSE(Highlighted(11, 24, 1));
  EXPECT_EQ(Session().Text(15, 24, 31), "│ 4) Aumentar compras         │");
}

TEST_F(MainMenuTest, BarKeysStartTheirPrograms) {
  const std::pair<Key, std::string> cases[] = {{kF1, "DSPCOM"}, {kF2, "QCTCOM"}, {kF3, "LDSCOM"}, {kF4, "LAMCOM"},
                                               {kF5, "L22COM"}, {kF6, "L25COM"}, {kF7, "PERCOM"}};
  UseStandIns();
  for (const auto& [key, name] : cases) AddProgram(name);
  for (const auto& [key, name] : cases) {
    session_.reset();
    starts_.clear();
    // The 1 opens box 1 first, so the bar key is pressed one level down and a box that stayed open
    // would show at (11, 24).
    Session().Type("1").Press(key);
    Start();
    EXPECT_EQ(Starts(name), 1) << name;
    EXPECT_EQ(starts_.size(), 1u) << name;
    EXPECT_TRUE(Highlighted(8, 10, 1)) << name;
    EXPECT_FALSE(BoxAt(11, 24)) << name << ": begun anew";
  }
}

TEST_F(MainMenuTest, ItemsStartTheirPrograms) {
  struct Case {
    std::string_view menu;
    const char* keys;
    std::string program;
  };
  // The digits before the last walk through the boxes and the last one chooses the program. LDSCOM
  // takes 3211 under kMainMenuPath, where 321 opens a further box, but just 321 in the other two
  // menus.
  const Case cases[] = {
      {kMainMenuPath, "11", "SUPCOM"},  {kMainMenuPath, "13", "MODCOM"},  {kMainMenuPath, "21", "QCTCOM"},
      {kMainMenuPath, "25", "QDCCOM"},  {kMainMenuPath, "31", "LSPCOM"},  {kMainMenuPath, "35", "RPDCOM"},
      {kMainMenuPath, "3211", "LDSCOM"}, {kMainMenuPath, "3213", "L27COM"}, {kMainMenuPath, "3253", "L24COM"},
      {kMainMenuPath, "328", "L12COM"}, {kMainMenuPath, "45", "APTCOM"},  {kMainMenu2Path, "321", "LDSCOM"},
      {kMainMenu4Path, "321", "LDSCOM"}, {kMainMenu2Path, "3252", "L23COM"},
  };
  UseStandIns();
  for (const Case& c : cases) {
    if (registry_.Find(PurchasingProgramPath(c.program)) == nullptr) AddProgram(c.program);
  }
  for (const Case& c : cases) {
    session_.reset();
    starts_.clear();
    Session().Type(c.keys);
    Start(c.menu);
    EXPECT_EQ(Starts(c.program), 1) << c.menu << " " << c.keys;
    EXPECT_EQ(starts_.size(), 1u) << c.menu << " " << c.keys;
  }
}

TEST_F(MainMenuTest, SecondBuildStartsTheDocumentReportWithoutAFurtherBox) {
  UseStandIns();  // LDSCOM is not there yet: the box comes back
  Session().Type("321");
  Start(kMainMenu2Path);
  EXPECT_TRUE(Session().script_ended());
  EXPECT_FALSE(BoxAt(9, 57)) << "no box 3.2.1 in this build";
  EXPECT_TRUE(BoxAt(11, 40));
  EXPECT_TRUE(Highlighted(11, 40, 1));
}

TEST_F(MainMenuTest, ThirdLevelBoxesShareTheirSelection) {
  UseStandIns();
  // Down twice moves 3.2.1 from item 1 to 3, and Esc leaves the selection there. The 5 then goes
  // to box 3.2, whose fifth item opens 3.2.5.
  Session().Type("321").Press(kDown, 2).Press(kEsc).Type("5");
  Start();
  EXPECT_TRUE(BoxAt(9, 57));
  EXPECT_EQ(Session().Text(10, 57, 14), "│ 1) Detalle │");
  EXPECT_TRUE(Highlighted(9, 57, 3)) << "box 3.2.5 opens on the item last chosen in 3.2.1";
}

TEST_F(MainMenuTest, LeavingAndComingBackNeverNestsPrograms) {
  RegisterEntryPrograms(registry_);
  RegisterSuitePrograms(registry_);
  AddProgram("DSPCOM");
  HeadlessSession& s = Session();
  // Sign on, capture, leave; back in (quick re-entry), capture, leave; back
  // in, F1, leave and end the session.
  s.Press(kEnter).Type("1234").Press(kEnter);
  // The 1 and 2 start DSPCOM through box 1; the first Esc closes box 1, the second leaves the
  // system, and Enter comes back in from the outside system.
  s.Type("12").Press(kEsc, 2).Press(kEnter);
  s.Type("12").Press(kEsc, 2).Press(kEnter);
  s.Press(kF1).Press(kEsc).Press(kEsc);
  ASSERT_TRUE(s.Start(kSignOnProgramPath));
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  EXPECT_EQ(s.keys_left(), 0u);
  // The depth DSPCOM saw on its three runs. It stays at 2 because the way out and back does not
  // pile programs up; if each return were stacked on the last, the later numbers would be higher.
  EXPECT_EQ(running_in_child_, (std::vector<std::size_t>{2, 2, 2}));
  EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "1");
  EXPECT_EQ(s.FileBytes("FECHVRN.PRU"), std::string(13, ' ')) << "the session was ended: no date handed back";
  std::vector<std::uint8_t> r = s.Record("ARCALM.ALM", 256, 1);
  EXPECT_EQ(std::string(r.begin() + 220, r.begin() + 226), "250315");
  EXPECT_NE(s.Dump().find("Usted salió del sistema de compras."), std::string::npos) << s.Dump();
}

}  // namespace
}  // namespace compras
