// The sign-on: logo, system password, working date, the sign-on record and
// the state flag it writes, and the quick re-entry from the outside system.
#include "entry/sign_on.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/records/sign_on.h"
#include "common/suite_programs.h"
#include "entry/entry_test_support.h"
#include "entry/main_menu.h"
#include "platform/cp437.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using entry_test::BodyProgram;
using entry_test::Repeat;
using entry_test::Today;

// One fixed date for the installation and all sessions. The tests expect it as 250315 wherever the
// sign-on takes the computer's date.
const Settings kToday = Today();

// Row 23 as a help text leaves it: blanked, the text from column 2.
std::string HelpRow(std::string_view utf8_help) {
  // The added blank is column 1. The help texts passed in begin with a blank of their own, so
  // their first letter stands in column 3.
  std::string cp = " " + Utf8ToCp437(utf8_help);
  // Padding has to happen in code page 437, where a character is one byte and one column. In UTF-8
  // the "ñ" of "año" takes two bytes, and the row would come out a column short.
  cp.resize(80, ' ');
  return Cp437ToUtf8(cp);
}

// The sign-on with stand-ins around it that note what happened: the
// day-opening check and the main menu (which keeps the screen it found).
class SignOnTest : public ::testing::Test {
 protected:
  SignOnTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), testkit::SmallCompanyOptions(), kToday)) {
    registry_.Register(kSignOnProgramPath, FactoryOf<SignOnProgram>());
    Add(std::string(kDayOpeningPath), [this](Program&) { ++day_openings_; });
    // Taking the place of the real menu, this notes the state at the moment of the hand-over,
    // before anything else can draw or read keys. It looks at session_, not at the session that
    // runs it, so session_ must exist even when another session does the sign-on.
    Add(std::string(kMainMenuPath), [this](Program& p) {
      ++menus_;
      p.screen().Save(screen_at_menu_);
      keys_left_at_menu_ = session_->keys_left();
    });
  }
  void Add(const std::string& path, std::function<void(Program&)> body) {
    BodyProgram::Register(registry_, path, std::move(body));
  }
  // Created on first use, so a test can prepare the registry and the company's files first. After
  // session_.reset() the next call makes a new session with an empty key script and a beep count
  // of zero; the counters of the fixture carry on and must be cleared by hand.
  HeadlessSession& Session() {
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, kToday, &registry_);
    return *session_;
  }
  // Start also returns true when the scripted keys run out at a prompt, which lets tests stop
  // there and inspect the screen. A failed assertion here leaves only this helper, not the test
  // that called it.
  void SignOn() { ASSERT_TRUE(Session().Start(kSignOnProgramPath)); }

  std::vector<std::uint8_t> SignOnBytes() { return Session().Record("ARCALM.ALM", 256, 1); }
  SignOnRecord ReadSignOn() {
    std::vector<std::uint8_t> bytes = SignOnBytes();
    SignOnRecord r;
    // The last field starts at position 227 and is 30 characters long, so the record ends at 256,
    // the length read above. A longer record type would copy past the end of the vector.
    std::memcpy(&r, bytes.data(), sizeof r);
    return r;
  }
  std::string StateFlag() { return Session().FileBytes("SISTEMA.PRU"); }
  // Writes a workstation's file as the outside system would.
  void WriteFile(std::string_view dos_name, std::string_view bytes) {
    // Resolving through Session() creates the session if there is none, so a loop must reset the
    // session before it writes, not after. Truncating replaces the whole file, and empty `bytes`
    // leave an empty file rather than none.
    std::ofstream out(Session().ws().files().Resolve(dos_name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The company's GTE file holding `value` (the installation wrote another).
  void WriteGte(std::string_view value) {
    // The name is derived from the first data file name, just as ReadGte derives it, so both reach
    // the same file.
    const std::string name = DataFileName(company_.data_file_names()[0]).GteFileName();
    std::ofstream out(company_.files().Resolve(name), std::ios::binary | std::ios::trunc);
    out.write(value.data(), static_cast<std::streamsize>(value.size()));
  }
  std::string MenuScreenRow(int row) {
    std::string cp;
    // Each cell takes two bytes and the character is the first of them. Row 23, column 1 is at (22
    // * 80 + 0) * 2 = 3520.
    for (int col = 1; col <= 80; ++col)
      cp += static_cast<char>(screen_at_menu_.bytes[static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2)]);
    return Cp437ToUtf8(cp);
  }

  // The order of these members matters: the company is created inside the installation's
  // directory, and the session keeps a pointer to the registry. Declared last of the four, the
  // session is destroyed before the things it uses.
  TempInstallation inst_;
  testkit::TestCompany company_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
  int day_openings_ = 0;
  int menus_ = 0;
  // Starts as zero bytes, not blanks, so a check for a blank row fails if the menu never ran.
  ScreenBuffer screen_at_menu_{};
  std::size_t keys_left_at_menu_ = 0;
};

TEST_F(SignOnTest, FullSignOnWritesTheRecordAndTheFlag) {
  WriteGte("G7Q2");
  // The first Enter ends the logo and the last accepts the computer's date. The password has no
  // Enter after it, since its fourth key completes it.
  Session().Press(kEnter).Type("1234").Press(kEnter);
  SignOn();
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(day_openings_, 1);
  SignOnRecord r = ReadSignOn();
  EXPECT_EQ(r.company_record.get(), 1);
  EXPECT_EQ(r.name_length.get(), 17);
  EXPECT_EQ(r.reserved_5.get(), 0);
  // Only the 17 characters of the name are compared, because the sign-on leaves the rest of the
  // field as it found it.
  EXPECT_EQ(r.company_name.view().substr(0, 17), "EMPRESA DE PRUEBA");
  EXPECT_EQ(r.gte.str(), "G7Q2");
  EXPECT_EQ(r.blanks_41.str(), std::string(25, ' '));
  EXPECT_EQ(r.work_day.str(), "15");
  EXPECT_EQ(r.work_month.str(), "Mar");
  EXPECT_EQ(r.work_year.str(), "25");
  EXPECT_EQ(r.work_date.str(), "250315");
  for (std::size_t i = 0; i < 9; ++i) {
    std::string name = company_.data_file_names()[i];
    // The record's name fields are 12 characters wide and padded with blanks.
    name.resize(12, ' ');
    EXPECT_EQ(r.file_names[i].str(), name) << i;
  }
  EXPECT_EQ(r.blanks_181.str(), std::string(40, ' '));
  EXPECT_EQ(r.blanks_227.str(), std::string(30, ' '));
  EXPECT_EQ(StateFlag(), "0");
  // Row 23 is blank in 7 on 0 across the whole width when the menu starts.
  EXPECT_EQ(MenuScreenRow(23), std::string(80, ' '));
}

TEST_F(SignOnTest, TwoWrongPasswordsEndWithNothingWritten) {
  // A quick re-entry would have been possible but for the date; the flag
  // and the sign-on record must stay as they were.
  WriteFile("SISTEMA.PRU", "1");
  // The flag alone would allow a quick re-entry; a date that fails validation turns it into a full
  // sign-on.
  WriteFile("FECHVRN.PRU", "xxxxxxxxxxxxx");
  const std::vector<std::uint8_t> before = SignOnBytes();
  // Each attempt reads four keys even after a mismatch, so "4321" and "1235" use up both attempts,
  // and the second is wrong in its last digit only. The final Enter must stay unread.
  Session().Press(kEnter).Type("4321").Type("1235").Press(kEnter);
  SignOn();
  EXPECT_EQ(menus_, 0);
  EXPECT_EQ(day_openings_, 0);
  EXPECT_EQ(SignOnBytes(), before);
  EXPECT_EQ(StateFlag(), "1");
  EXPECT_EQ(Session().keys_left(), 1u) << "the program ended after the second password";
  EXPECT_TRUE(Session().ws().running().empty());
}

TEST_F(SignOnTest, OneWrongPasswordIsAskedAgain) {
  Session().Press(kEnter).Type("abcd").Type("1234");
  SignOn();  // ends at the date prompt
  HeadlessSession& s = Session();
  EXPECT_TRUE(s.script_ended());
  // The message is still there at the date prompt, because accepting the second password does not
  // redraw the frame.
  EXPECT_EQ(s.Text(2, 60, 17), "CLAVE INVALIDA   ");
  EXPECT_EQ(s.AttrAt(2, 60), kFace);
  // The single beep belongs to the wrong password; a logo ended by Enter is silent.
  EXPECT_EQ(s.screen().beep_count(), 1);
  EXPECT_EQ(s.Text(6, 2, 17), "FECHA DE HOY     ");
  EXPECT_EQ(menus_, 0);
}

TEST_F(SignOnTest, PasswordKeysAreExactAndExtendedKeysNeverMatch) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"Enter counts as a character", {'1', '2', '3', kEnter}},
      {"an extended key with the digit's low byte", {'1', '2', '3', kExtended + '4'}},
      {"Esc counts as a character", {kEsc, '1', '2', '3'}},
  };
  for (const Case& c : cases) {
    session_.reset();
    menus_ = 0;
    Session().Press(kEnter);
    for (Key k : c.keys) Session().Press(k);
    // The same four keys fail both attempts. With the Enter for the logo that makes nine keys
    // read, so of the ten pressed exactly one is left. A key that was skipped, or that ended an
    // attempt early, would upset this count or let the password match.
    for (Key k : c.keys) Session().Press(k);
    Session().Press(kEnter);
    SignOn();
    EXPECT_EQ(menus_, 0) << c.name;
    EXPECT_EQ(Session().keys_left(), 1u) << c.name;
  }
}

TEST_F(SignOnTest, PasswordAndDatePrompts) {
  Session().Press(kEnter);
  SignOn();  // ends at the password
  HeadlessSession& s = Session();
  EXPECT_EQ(s.Text(2, 20, 3), "┌─┐");
  EXPECT_EQ(s.Text(3, 2, 17), "CLAVE DEL SISTEMA");
  EXPECT_EQ(s.AttrAt(3, 2), kShadow);
  EXPECT_EQ(s.Text(3, 20, 3), "│ │");
  EXPECT_EQ(s.AttrAt(3, 21), kInput);
  // A raised box has its top and left edges in kFace and its right and bottom edges in kShadow.
  // The lower left corner counts as left edge, hence kFace at (4, 20) beside kShadow at (4, 21).
  EXPECT_EQ(s.AttrAt(3, 22), kShadow);
  EXPECT_EQ(s.Text(4, 20, 3), "└─┘");
  EXPECT_EQ(s.AttrAt(4, 20), kFace);
  EXPECT_EQ(s.AttrAt(4, 21), kShadow);
  EXPECT_EQ(s.Text(3, 27, 17), "EMPRESA DE PRUEBA");
  EXPECT_EQ(s.AttrAt(3, 27), kFace);
  EXPECT_EQ(s.Row(23), HelpRow(" Indique su clave confidencial de acceso al sistema de inventarios."));

  // The first session's script has ended at the password, so the date prompt needs a new session.
  session_.reset();
  Session().Press(kEnter).Type("1234");
  SignOn();  // ends at the date
  HeadlessSession& d = Session();
  EXPECT_EQ(d.Text(5, 20, 8), "┌──────┐");
  EXPECT_EQ(d.Text(6, 20, 8), "│aammdd│");
  EXPECT_EQ(d.AttrAt(6, 21), kInput);
  EXPECT_EQ(d.AttrAt(6, 27), kShadow);
  EXPECT_EQ(d.Text(7, 20, 8), "└──────┘");
  EXPECT_EQ(d.Row(23), HelpRow(" aammdd, aa=año, mm=mes, dd=dia.  Enter = fecha de la computadora."));
}

struct DateCase {
  const char* name;
  std::vector<Key> keys;  // typed at the date prompt
  std::string date;       // written into the sign-on record
  // One beep for each refused date; the logo adds none because Enter ends it.
  int beeps;
};

// The sixth character ends the field without Enter. In the month 13 case 251301 is refused with a
// beep and the text is cleared, so the Enter that follows finds an empty field and takes 250315.
// The 31st of February is accepted, which shows that the check does not compare the day with the
// length of the month.
TEST_F(SignOnTest, WorkingDate) {
  const DateCase cases[] = {
      {"Enter on the untouched field takes the computer's date", {kEnter}, "250315", 0},
      {"Enter on an emptied field as well", {kEnd, kBackspace, kBackspace, kBackspace, kBackspace, kBackspace,
                                             kBackspace, kEnter}, "250315", 0},
      {"a typed date ends the field by itself", {'2', '4', '1', '2', '0', '1'}, "241201", 0},
      {"the 31st of February", {'2', '5', '0', '2', '3', '1'}, "250231", 0},
      {"month 13 is refused, then the field starts empty",
       {'2', '5', '1', '3', '0', '1', kEnter}, "250315", 1},
      {"day 00 is refused", {'2', '5', '0', '1', '0', '0', '2', '5', '0', '1', '0', '2'}, "250102", 1},
      {"a short date is refused", {'2', '5', '0', '1', kEnter, kEnter}, "250315", 1},
  };
  for (const DateCase& c : cases) {
    session_.reset();
    menus_ = 0;
    Session().Press(kEnter).Type("1234");
    for (Key k : c.keys) Session().Press(k);
    SignOn();
    EXPECT_EQ(menus_, 1) << c.name;
    EXPECT_EQ(ReadSignOn().work_date.str(), c.date) << c.name;
    EXPECT_EQ(Session().screen().beep_count(), c.beeps) << c.name;
  }
}

TEST_F(SignOnTest, EscOrUpAtTheDateEndsWithNothingWritten) {
  for (Key key : {kEsc, kUp}) {
    session_.reset();
    // Taken after the reset and before any key is scripted, so the comparison covers just this
    // sign-on.
    const std::vector<std::uint8_t> before = SignOnBytes();
    const std::string flag = StateFlag();
    Session().Press(kEnter).Type("1234").Press(key).Press(kEnter);
    SignOn();
    EXPECT_EQ(menus_, 0);
    // The day-opening check comes after the date prompt, so leaving at the date must not start it.
    EXPECT_EQ(day_openings_, 0);
    EXPECT_EQ(SignOnBytes(), before);
    EXPECT_EQ(StateFlag(), flag);
    EXPECT_EQ(Session().keys_left(), 1u);
  }
}

TEST_F(SignOnTest, TheYearIsWrittenAsTypedAndWidenedInTheHeader) {
  // The real menu draws the header.
  registry_ = ProgramRegistry();
  registry_.Register(kSignOnProgramPath, FactoryOf<SignOnProgram>());
  registry_.Register(kMainMenuPath, [](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<MainMenu>(ws, MenuBuild::kMnucom);
  });
  struct Case {
    const char* typed;
    std::string header;
  };
  // The first two cases stand on either side of the century limit: 79 is shown as 2079 and 80 as
  // 1980. The record keeps the two digits as typed.
  const Case cases[] = {{"790104", "04-Ene-2079"}, {"800104", "04-Ene-1980"}, {"241231", "31-Dic-2024"}};
  for (const Case& c : cases) {
    session_.reset();
    Session().Press(kEnter).Type("1234").Type(c.typed);
    SignOn();
    EXPECT_EQ(ReadSignOn().work_year.str(), std::string(c.typed, 2)) << c.typed;
    EXPECT_EQ(Session().Text(2, 3, 11), c.header) << c.typed;
  }
}

TEST_F(SignOnTest, ShorterCompanyNameLeavesTheOlderTail) {
  company_.UpdateCompany([](CompanyRecord& r) { r.company_name.Set("ACME"); });
  Session().Press(kEnter).Type("1234").Press(kEnter);
  SignOn();
  SignOnRecord r = ReadSignOn();
  EXPECT_EQ(r.name_length.get(), 4);
  // "ACME" replaces only the first four characters of "EMPRESA DE PRUEBA", which leaves "ESA DE
  // PRUEBA" behind it. The stored length of 4 tells readers where the name ends.
  EXPECT_EQ(r.company_name.str(), "ACMEESA DE PRUEBA" + std::string(13, ' '));
}

TEST_F(SignOnTest, CompanyNameOfTheSignOn) {
  struct Case {
    std::string stored;
    std::string name;
    int length;
  };
  // Only trailing blanks are cut, so "  DOS BLANCOS" keeps its leading two and counts 13. For an
  // empty name the count stops at 1 on a blank, and that combination keeps all 30 blanks.
  const Case cases[] = {
      {"EMPRESA", "EMPRESA", 7},
      {std::string(30, 'X'), std::string(30, 'X'), 30},
      {"  DOS BLANCOS", "  DOS BLANCOS", 13},
      {"", std::string(30, ' '), 1},  // blanks only keep their blanks
      {"A", "A", 1},
  };
  for (const Case& c : cases) {
    CompanyRecord record{};
    record.company_name.Set(c.stored);
    SignOnCompanyName n = CompanyNameForSignOn(record);
    EXPECT_EQ(n.name, c.name) << c.stored;
    EXPECT_EQ(n.length, c.length) << c.stored;
  }
}

TEST_F(SignOnTest, LogoWaitsForEnterAndIgnoresOtherKeys) {
  // Each poll takes one key, so four are discarded before Enter ends the wait. Had Esc ended it,
  // the Enter would have counted as the first password character and the attempt would have failed
  // with a beep.
  Session().Type("xyz").Press(kEsc).Press(kEnter).Type("1234").Press(kEnter);
  SignOn();
  EXPECT_EQ(menus_, 1) << "the keys before Enter were read and ignored";
  EXPECT_EQ(Session().screen().beep_count(), 0);
}

TEST_F(SignOnTest, LogoWaitEndsWithABeepWithoutEnter) {
  // With an empty script a poll finds no key and the loop goes on through all its rounds, whereas
  // the blocking read at the password ends the run.
  SignOn();  // no key at all: the polls run out, then the password is awaited
  HeadlessSession& s = Session();
  EXPECT_EQ(s.screen().beep_count(), 1);
  EXPECT_EQ(s.Text(3, 2, 17), "CLAVE DEL SISTEMA");
}

TEST_F(SignOnTest, LogoBox) {
  // A small program of its own draws the logo, so the screen can be checked without the password
  // frame drawn over it.
  Add("\\PRUEBA\\LOGO", [](Program& p) { ShowLogo(p.screen()); });
  ASSERT_TRUE(Session().Start("\\PRUEBA\\LOGO"));
  HeadlessSession& s = Session();
  EXPECT_EQ(s.Row(1), "┌" + Repeat("─", 78) + "┐");
  EXPECT_EQ(s.Text(4, 3, 77), "┌" + Repeat("─", 75) + "┐");
  EXPECT_EQ(s.Text(18, 3, 77), "└" + Repeat("─", 75) + "┘");
  EXPECT_EQ(s.Text(5, 6, 10), "██████████");
  EXPECT_EQ(s.Text(17, 5, static_cast<int>(kLogoRightsNotice.size())), std::string(kLogoRightsNotice));
  // The line is set to end at column 77, two columns inside the right edge at 79. Its 26
  // characters therefore start at 78 - 26 = 52.
  EXPECT_EQ(s.Text(17, 78 - static_cast<int>(kLogoMakerLine.size()), static_cast<int>(kLogoMakerLine.size())),
            Cp437ToUtf8(kLogoMakerLine));
  EXPECT_EQ(s.AttrAt(5, 79), kShadow);
  EXPECT_EQ(s.AttrAt(18, 4), kShadow);
  EXPECT_EQ(s.AttrAt(18, 3), kFace);
  EXPECT_EQ(s.AttrAt(10, 40), kFace);
  // The entry frame around it.
  EXPECT_EQ(s.AttrAt(2, 1), kFace);
  EXPECT_EQ(s.AttrAt(2, 80), kShadow);
  EXPECT_EQ(s.Text(22, 1, 1), "└");
  EXPECT_EQ(s.AttrAt(22, 2), kShadow);
  EXPECT_EQ(s.AttrAt(20, 40), Attr(7, 7));
}

// The file holds 13 characters without separators: six for the date, two for the day, three for
// the month and two for the year.
std::string EntryDate(std::string_view date, std::string_view day, std::string_view month, std::string_view year) {
  return std::string(date) + std::string(day) + std::string(month) + std::string(year);
}

TEST_F(SignOnTest, QuickReEntryDrawsAndAsksNothing) {
  WriteGte("Q9X4");
  WriteFile("SISTEMA.PRU", "1");
  WriteFile("FECHVRN.PRU", EntryDate("250320", "20", "Mar", "25"));
  Session().Press('x');  // must stay unread
  SignOn();
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(day_openings_, 1);
  EXPECT_EQ(keys_left_at_menu_, 1u);
  // Every row must be blank, since the quick path draws neither logo nor prompts and only fills
  // the status row with blanks.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(MenuScreenRow(row), std::string(80, ' ')) << row;
  SignOnRecord r = ReadSignOn();
  // The date differs from the clock's 250315, so a sign-on that took the computer's date would
  // fail here.
  EXPECT_EQ(r.work_date.str(), "250320");
  EXPECT_EQ(r.work_day.str(), "20");
  EXPECT_EQ(r.work_month.str(), "Mar");
  EXPECT_EQ(r.work_year.str(), "25");
  EXPECT_EQ(r.company_name.view().substr(0, 17), "EMPRESA DE PRUEBA");
  EXPECT_EQ(r.gte.str(), "Q9X4") << "read on a quick re-entry as well";
  EXPECT_EQ(StateFlag(), "0");
  EXPECT_EQ(Session().screen().beep_count(), 0);
}

TEST_F(SignOnTest, QuickReEntryTakesDayMonthAndYearFromTheDate) {
  struct Case {
    const char* name;
    std::string entry;
  };
  // The date is the same in every case and only the three fields after it change, so all cases
  // must give the same record.
  const Case cases[] = {
      {"fields that agree", EntryDate("250320", "20", "Mar", "25")},
      {"fields of another date", EntryDate("250320", "01", "Ene", "24")},
      {"blank fields", EntryDate("250320", "  ", "   ", "  ")},
      {"fields that are no date at all", EntryDate("250320", "x9", "???", "ab")},
  };
  for (const Case& c : cases) {
    session_.reset();
    menus_ = 0;
    WriteFile("SISTEMA.PRU", "1");
    WriteFile("FECHVRN.PRU", c.entry);
    SignOn();
    ASSERT_EQ(menus_, 1) << c.name;
    SignOnRecord r = ReadSignOn();
    EXPECT_EQ(r.work_date.str(), "250320") << c.name;
    EXPECT_EQ(r.work_day.str(), "20") << c.name;
    EXPECT_EQ(r.work_month.str(), "Mar") << c.name;
    EXPECT_EQ(r.work_year.str(), "25") << c.name;
  }
}

TEST_F(SignOnTest, DamagedEntryDateGivesAFullSignOn) {
  const std::string cases[] = {
      EntryDate("25032x", "20", "Mar", "25"),
      EntryDate("251320", "20", "Mar", "25"),
      EntryDate("      ", "  ", "   ", "  "),
      "",  // no file at all
      std::string(13, '\0'),
  };
  for (const std::string& entry : cases) {
    session_.reset();
    menus_ = 0;
    WriteFile("SISTEMA.PRU", "1");
    WriteFile("FECHVRN.PRU", entry);
    // WriteFile has just created an empty file, which has to be removed again to test a missing
    // one.
    if (entry.empty()) std::filesystem::remove(Session().ws().files().Resolve("FECHVRN.PRU"));
    // These keys are exactly what a full sign-on reads. A quick re-entry would leave them all
    // unread and write another date.
    Session().Press(kEnter).Type("1234").Press(kEnter);
    SignOn();
    EXPECT_EQ(menus_, 1) << entry;
    EXPECT_EQ(keys_left_at_menu_, 0u) << "logo, password and date were asked: " << entry;
    EXPECT_EQ(ReadSignOn().work_date.str(), "250315") << entry;
  }
}

TEST_F(SignOnTest, TwoWorkstationsKeepTheirOwnEntryDates) {
  // The first workstation left purchasing; the second never did: its own
  // flag and date send it through a full sign-on.
  WriteFile("SISTEMA.PRU", "1");
  WriteFile("FECHVRN.PRU", EntryDate("250320", "20", "Mar", "25"));
  HeadlessSession other(inst_, kToday, &registry_);
  EXPECT_NE(other.ws().files().Resolve("FECHVRN.PRU"), Session().ws().files().Resolve("FECHVRN.PRU"));
  other.Press(kEnter).Type("1234").Press(kEnter);
  ASSERT_TRUE(other.Start(kSignOnProgramPath));
  EXPECT_EQ(menus_, 1);
  EXPECT_EQ(other.keys_left(), 0u);
  EXPECT_EQ(ReadSignOn().work_date.str(), "250315");
}

}  // namespace
}  // namespace compras
