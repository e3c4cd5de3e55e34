// The working period and the exchange rate from their keys to the company
// record: the screens, every entry stored or refused, the record each one
// writes, and the fields another workstation changed meanwhile.
#include "maintenance/period_and_rate.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/records/company_record.h"
#include "common/records/sign_on.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::AllFiles;
using capture_test::ChangedFiles;
using capture_test::Row80;
using testkit::BytesOf;
using testkit::HeadlessSession;
using testkit::MeanwhileConsole;
using testkit::TempInstallation;

// Runs each program by typed keys in a temporary installation with one empty company, then
// examines the screen and the files it leaves. The company is built inside the installation and
// the session runs on it, so the order of the members matters: inst_ is constructed first and
// session_ is destroyed first.
class PeriodAndRateTest : public ::testing::Test {
 protected:
  PeriodAndRateTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {}

  // Starts the program at `path` with `keys` waiting and returns the session for its screen to be
  // read. The reference holds until the next Run, which replaces the session. script_ended() is
  // true when the keys ran out with the program still asking, and false when the program ended by
  // itself.
  HeadlessSession& Run(std::string_view path, std::string_view keys) {
    // The old session is gone before the new one is made, so two never share the installation.
    session_.reset();
    session_ = std::make_unique<HeadlessSession>(inst_);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(path));
    return *session_;
  }

  // Company record n of the company file, read or written without a lock.
  CompanyRecord CompanyAt(std::uint64_t n) {
    RecordFile file(company_.files().Resolve(company_.data_file_names()[3]), sizeof(CompanyRecord));
    return file.Get<CompanyRecord>(n);
  }
  void PutCompanyAt(std::uint64_t n, const CompanyRecord& r) {
    RecordFile file(company_.files().Resolve(company_.data_file_names()[3]), sizeof(CompanyRecord));
    file.Put(n, r);
  }
  // A second company in record 2, which the sign-on names.
  void SignOnToCompanyTwo() {
    // Record 2 starts as a copy of record 1 and gets its own name, period and rate, so a program
    // that takes the wrong record shows or changes a value the test can tell apart.
    CompanyRecord second = CompanyAt(1);
    second.company_name.Set("SEGUNDA EMPRESA");
    second.working_period.Set("2212");
    second.exchange_rate.set(21);
    PutCompanyAt(2, second);
    RecordFile sign_on(inst_.dir() / "ARCALM.ALM", sizeof(SignOnRecord));
    SignOnRecord r = sign_on.Get<SignOnRecord>(1);
    r.company_record.set(2);
    sign_on.Put(1, r);
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

// --- The working period ---------------------------------------------------------------

TEST_F(PeriodAndRateTest, PeriodScreenWithTheCurrentPeriod) {
  // With no keys the program stops at its first prompt, so the screen is what the operator sees
  // before typing.
  HeadlessSession& s = Run(kWorkingPeriodPath, "");
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(3, 3, 12), "Periodo AAMM");
  EXPECT_EQ(s.Text(6, 10, 6), "┌────┐");
  EXPECT_EQ(s.Text(7, 2, 14), "Periodo │2403│");
  EXPECT_EQ(s.Text(8, 10, 6), "└────┘");
  EXPECT_EQ(s.AttrAt(7, 2), kShadow);
  EXPECT_EQ(s.AttrAt(7, 15), kShadow);
  EXPECT_EQ(s.AttrAt(8, 11), kShadow);
  // The prompt has redrawn the field in the input colour, over the value ShowValue first put there
  // in kMessage.
  EXPECT_EQ(s.AttrAt(7, 11), kInput);
  EXPECT_EQ(s.Row(23), Row80("  Indique el nuevo período de trabajo.  aa=año  mm=mes. ESC terminar. "));
}

TEST_F(PeriodAndRateTest, EachValidPeriodIsStoredAtOnceAndAnInvalidOneRefused) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused with "Invalido..."
  };
  const Case cases[] = {
      {"9301", "9301"}, {"9313", nullptr}, {"9300", nullptr},
      {"93", nullptr},    // no month at all
      {"1A12", "1A12"},   // the parts are compared as text
      {"9A12", nullptr},  {"0012", "0012"}, {"", "2403"},  // Enter keeps the period shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Every case starts from the same period, so none depends on what the one before it stored.
    company_.UpdateCompany([](CompanyRecord& r) { r.working_period.Set("2403"); });
    CompanyRecord want = company_.Company();
    if (c.stored != nullptr) want.working_period.Set(c.stored);
    // Four characters fill the field, which then ends by itself.
    const std::string enter = std::strlen(c.typed) < 4 ? "\r" : "";
    // No Esc follows, so an accepted entry leaves the program at its next prompt with the stored
    // period in the field.
    HeadlessSession& s = Run(kWorkingPeriodPath, c.typed + enter);
    ASSERT_TRUE(s.script_ended());
    if (c.stored == nullptr) {
      // The next pass of the loop would draw the help on this row, so finding the message here
      // shows that the keys ran out before that pass.
      EXPECT_EQ(s.Text(23, 1, 20), " Invalido...        ");
    } else {
      EXPECT_EQ(s.Text(7, 11, 4), c.stored);
      EXPECT_EQ(s.Row(23), Row80("  Indique el nuevo período de trabajo.  aa=año  mm=mes. ESC terminar. "));
    }
    // Comparing the whole record also catches a change to any field other than the period.
    EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  }
}

TEST_F(PeriodAndRateTest, PeriodOfRecordOneWhateverCompanyTheSignOnNames) {
  SignOnToCompanyTwo();
  const CompanyRecord second = CompanyAt(2);
  // The fourth character already ends the field, so the Enter answers the second prompt and stores
  // 9405 once more. Esc then ends the program.
  HeadlessSession& s = Run(kWorkingPeriodPath, "9405\r\x1b");
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(CompanyAt(1).working_period.str(), "9405");
  EXPECT_EQ(BytesOf(CompanyAt(2)), BytesOf(second));
}

TEST_F(PeriodAndRateTest, EscAndUpEndWithNothingWritten) {
  // The second script leaves with two characters typed, which must not reach the file.
  for (const char* keys : {"\x1b", "94\x1b"}) {
    const auto before = AllFiles(inst_.dir() / "F");
    HeadlessSession& s = Run(kWorkingPeriodPath, keys);
    EXPECT_FALSE(s.script_ended());
    EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  }
  // Up is pressed as a key and not typed as text, so this part sets up its session by hand, in the
  // same order as Run.
  session_.reset();
  session_ = std::make_unique<HeadlessSession>(inst_);
  session_->Press(kUp);
  ASSERT_TRUE(session_->Start(kWorkingPeriodPath));
  EXPECT_FALSE(session_->script_ended());
}

// --- The exchange rate ---------------------------------------------------------------

TEST_F(PeriodAndRateTest, RateScreenUnderThePeriodsTitle) {
  // The empty company's own rate is replaced by one with decimals, so the four places of the
  // offered text can be seen.
  company_.UpdateCompany([](CompanyRecord& r) { r.exchange_rate.set(17.5); });
  HeadlessSession& s = Run(kExchangeRatePath, "");
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(3, 3, 12), "Periodo AAMM");
  EXPECT_EQ(s.Text(6, 17, 14), "┌────────────┐");
  // The editor's text starts at the left of the field and has replaced the masked figure shown
  // before the prompt.
  EXPECT_EQ(s.Text(7, 2, 29), "Tipo de cambio │17.5000     │");  // the rate offered
  EXPECT_EQ(s.Text(8, 17, 14), "└────────────┘");
  EXPECT_EQ(s.AttrAt(7, 30), kShadow);
  EXPECT_EQ(s.AttrAt(7, 18), kInput);
  EXPECT_EQ(s.Row(23), Row80("  Indique el nuevo tipo de cambio peso/dolar. ESC terminar. "));
}

TEST_F(PeriodAndRateTest, EachRateUpToTheLargestIsStoredAtOnce) {
  struct Case {
    double before;
    const char* typed;
    bool stored;
    double rate;
    const char* offered;  // at 7,18 by the next prompt
  };
  // `rate` is what the record must hold afterwards, so a refused case repeats `before`. In the
  // first case 0 offers an empty field, Enter returns empty text, and that reads as 0 again. "abc"
  // holds no number and also reads as 0.
  const Case cases[] = {
      {0, "", true, 0, "            "},  // an empty entry stores 0, and 0 offers nothing
      {1, "3.125", true, 3.125, "3.1250      "},
      {1, "1000000", false, 1, nullptr},
      {1, "999999.9999", true, 999999.9999, "999999.9999 "},
      {1, "-5", true, -5, "-5.0000     "},  // negative rates are taken
      {17.5, "", true, 17.5, "17.5000     "},  // Enter stores the rate offered
      {1, "abc", true, 0, "            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    company_.UpdateCompany([&](CompanyRecord& r) { r.exchange_rate.set(c.before); });
    CompanyRecord want = company_.Company();
    want.exchange_rate.set(c.rate);
    // Even the longest entry, 999999.9999, has eleven characters and leaves one of the twelve
    // columns free, so each case needs the Enter.
    HeadlessSession& s = Run(kExchangeRatePath, std::string(c.typed) + "\r");
    ASSERT_TRUE(s.script_ended());
    if (c.stored) {
      // All twelve columns are compared, so a character left over from a longer text would fail
      // the case.
      EXPECT_EQ(s.Text(7, 18, 12), c.offered);
    } else {
      EXPECT_EQ(s.Text(23, 1, 20), " Invalido...        ");
    }
    EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  }
}

TEST_F(PeriodAndRateTest, RateOfTheCompanyTheSignOnNames) {
  SignOnToCompanyTwo();
  const CompanyRecord first = CompanyAt(1);
  // The Enter ends the field here, as 19.5 fills four of its twelve columns, and Esc answers the
  // prompt after the store.
  HeadlessSession& s = Run(kExchangeRatePath, "19.5\r\x1b");
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(CompanyAt(2).exchange_rate.get(), 19.5);
  // Record 1 must stay as it was, the opposite of the period, which is kept there under any
  // sign-on.
  EXPECT_EQ(BytesOf(CompanyAt(1)), BytesOf(first));
}

// A capture registers while the field is typed: its movement counter, and
// the supplier count another workstation changed, stay as the file holds
// them; only the field typed changes.
TEST_F(PeriodAndRateTest, AStoreChangesItsFieldAloneInTheRecordAsItIsNow) {
  struct Case {
    std::string_view path;
    const char* keys;
    // Applies the typed change to the expected record. The lambdas below capture nothing, so they
    // convert to this plain function pointer.
    void (*field)(CompanyRecord&);
  };
  const Case cases[] = {
      {kWorkingPeriodPath, "9405\r\x1b", [](CompanyRecord& r) { r.working_period.Set("9405"); }},
      {kExchangeRatePath, "19.5\r\x1b", [](CompanyRecord& r) { r.exchange_rate.set(19.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filled by the console's callback during the run, so it is declared before the workstation
    // that holds the callback.
    CompanyRecord want;
    const std::vector<Key> keys = testkit::KeysOf(c.keys);
    Workstation ws(inst_.dir(), Settings(),
                   std::make_unique<MeanwhileConsole>(keys, 0, [&] {
                     // Plays the other workstation. A program that wrote back the record it read
                     // at its start would undo these two additions.
                     company_.UpdateCompany([](CompanyRecord& r) {
                       r.last_movement_number.set(r.last_movement_number.get() + 5);
                       r.suppliers_in_use.set(r.suppliers_in_use.get() + 1);
                     });
                     want = company_.Company();
                   }),
                   AllPrograms());
    ws.Run(c.path);
    // The typed field goes on top of the record as the callback left it, so the comparison demands
    // both changes together.
    c.field(want);
    EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  }
}

}  // namespace
}  // namespace compras
