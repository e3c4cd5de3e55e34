// The supplier counters from their keys to company record 1: the screen,
// the system key, the date, the counters typed and those left empty, every
// refusal, a change made meanwhile and a lock held elsewhere.
#include "maintenance/supplier_counters.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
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

class SupplierCountersTest : public ::testing::Test {
 protected:
  // The small company (key "1234", capacity 20) with two suppliers.
  SupplierCountersTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplier("ACEROS DEL NORTE");
    company_.AddSupplier("LOPEZ HERMANOS");
  }

  HeadlessSession& Cntcom(std::string_view keys) {
    session_.reset();
    session_ = std::make_unique<HeadlessSession>(inst_);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(kSupplierCountersPath));
    return *session_;
  }
  HeadlessSession& CntcomKeys(const std::vector<Key>& keys) {
    session_.reset();
    session_ = std::make_unique<HeadlessSession>(inst_);
    for (Key k : keys) session_->Press(k);
    EXPECT_TRUE(session_->Start(kSupplierCountersPath));
    return *session_;
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(SupplierCountersTest, TheScreenUpToTheCount) {
  HeadlessSession& s = Cntcom("1234\r");
  ASSERT_TRUE(s.script_ended());
  std::string top = "█";
  for (int i = 0; i < 78; ++i) top += "▀";
  EXPECT_EQ(s.Row(1), top + "█");
  EXPECT_EQ(s.Text(2, 1, 24), "█CLAVE DEL SISTEMA . : ▒");
  EXPECT_EQ(s.Text(4, 2, 28), "FECHA DE HOY ...... : aammdd");
  EXPECT_EQ(s.Text(6, 2, 19), "CONTADOR:    2    2");
  EXPECT_EQ(s.Text(7, 2, 19), "MAXIMO  :   20   20");
  EXPECT_EQ(s.Text(22, 1, 3), "▀▀▀");
  EXPECT_EQ(s.Text(21, 80, 1), "█");
  EXPECT_EQ(s.AttrAt(1, 1), Attr(7, 0));
  EXPECT_EQ(s.AttrAt(2, 2), Attr(2, 0));
  EXPECT_EQ(s.AttrAt(4, 24), Attr(7, 0));
  EXPECT_EQ(s.AttrAt(6, 2), Attr(2, 0));
  EXPECT_EQ(s.AttrAt(6, 12), Attr(7, 0));
  EXPECT_EQ(s.Text(2, 60, 17), std::string(17, ' '));  // the key was right
}

// The counters typed are written into record 1 as the file holds it then;
// one left empty keeps the file's value.
TEST_F(SupplierCountersTest, WritesTheCountersTypedAndOnlyThose) {
  struct Case {
    const char* keys;  // after the key and the date
    int count;
    int capacity;
  };
  const Case cases[] = {
      {"15\r30\r", 15, 30},
      {"\r\r", 2, 20},          // both empty: nothing changes
      {"\r25\r", 2, 25},
      {"7\r\r", 7, 20},
      {"-12\r\r", -12, 20},     // a negative count is written as typed
      {"99\r\r", 99, 20},       // and one above the capacity
      {"1-2\r\r", 1, 20},       // "1-2" is 1
      {"9999", 9999, 20},       // four digits end the field by themselves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    company_.UpdateCompany([](CompanyRecord& r) {
      r.suppliers_in_use.set(2);
      r.supplier_capacity.set(20);
    });
    CompanyRecord want = company_.Company();
    want.suppliers_in_use.set(c.count);
    want.supplier_capacity.set(c.capacity);
    const std::string tail = std::string(c.keys) == "9999" ? "\r" : "";
    HeadlessSession& s = Cntcom(std::string("1234\r") + c.keys + tail);
    EXPECT_FALSE(s.script_ended()) << s.Dump();
    EXPECT_EQ(s.Text(23, 2, 17), "FIN DE PROCESO...");
    EXPECT_EQ(s.AttrAt(23, 2), Attr(14, 0));
    EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  }
}

TEST_F(SupplierCountersTest, EscAtEitherCounterWritesNothing) {
  for (const char* keys : {"1234\r\x1b", "1234\r15\r\x1b", "1234\r15\r3\x1b"}) {
    SCOPED_TRACE(keys);
    const auto before = AllFiles(inst_.dir() / "F");
    HeadlessSession& s = Cntcom(keys);
    EXPECT_FALSE(s.script_ended());
    EXPECT_EQ(s.Text(23, 2, 17), "FIN DE PROCESO...");
    EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  }
}

TEST_F(SupplierCountersTest, TheSystemKey) {
  struct Case {
    const char* password;  // as stored
    const char* keys;
    bool granted;
    const char* message;  // at 2,60
  };
  const Case cases[] = {
      {"1234", "99991234\r\r\r", true, "CLAVE INVALIDA..."},  // the second try
      {"1234", "99998888", false, "CLAVE INVALIDA..."},
      {"12  ", "12\r\r0000", false, "CLAVE INVALIDA..."},     // Enter counts as a key
      {"12  ", "12  \r\r\r", true, "                 "},       // its blanks typed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    company_.UpdateCompany([&](CompanyRecord& r) { r.system_password.Set(c.password); });
    HeadlessSession& s = Cntcom(c.keys);
    EXPECT_EQ(s.Text(2, 60, 17), c.message);
    if (c.granted) {
      EXPECT_EQ(s.Text(6, 2, 9), "CONTADOR:");
    } else {
      EXPECT_FALSE(s.script_ended());  // ended after the second wrong key
      EXPECT_EQ(s.Text(6, 2, 9), "         ");
    }
    EXPECT_EQ(s.Text(2, 24, 4), "▒   ");  // the keys are never shown
  }
}

TEST_F(SupplierCountersTest, RefusalsRingTheBellAndAskAgain) {
  // A date of month 13, then today; a negative capacity, then 25; an arrow
  // and a letter in the count, which enter nothing.
  const int beeps_before = Cntcom("1234\r\r\r").screen().beep_count();
  std::vector<Key> keys = testkit::KeysOf("1234241301\r");
  keys.push_back(kUp);
  for (Key k : testkit::KeysOf("a5\r-5\r25\r")) keys.push_back(k);
  HeadlessSession& t = CntcomKeys(keys);
  EXPECT_FALSE(t.script_ended()) << t.Dump();
  EXPECT_EQ(t.screen().beep_count() - beeps_before, 4);
  EXPECT_EQ(company_.Company().suppliers_in_use.get(), 5);
  EXPECT_EQ(company_.Company().supplier_capacity.get(), 25);
}

// Another workstation changes the count while the capacity is typed and
// then holds record 1 for a moment: the write waits for it ("pd...") and
// changes the capacity alone in the record as the file holds it then.
TEST_F(SupplierCountersTest, AChangeMadeMeanwhileIsKeptAndALockIsWaitedFor) {
  const std::vector<Key> keys = testkit::KeysOf("1234\r\r30\r");
  std::unique_ptr<RecordFile> holder;
  std::thread release;
  CompanyRecord want;
  Workstation ws(inst_.dir(), Settings(),
                 std::make_unique<MeanwhileConsole>(keys, keys.size() - 1, [&] {
                   company_.UpdateCompany([](CompanyRecord& r) {
                     r.suppliers_in_use.set(3);
                     r.last_movement_number.set(40);
                   });
                   want = company_.Company();
                   holder = std::make_unique<RecordFile>(company_.files().Resolve(company_.data_file_names()[3]),
                                                         sizeof(CompanyRecord));
                   holder->Lock(1);
                   release = std::thread([&] {
                     std::this_thread::sleep_for(std::chrono::milliseconds(200));
                     holder->Unlock(1);
                   });
                 }),
                 AllPrograms());
  ws.Run(kSupplierCountersPath);
  release.join();
  want.supplier_capacity.set(30);
  EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  // "pd...", of which the end notice at column 2 leaves the first letter.
  EXPECT_EQ(std::string(ws.screen().RowText(23).substr(0, 18)), "pFIN DE PROCESO...");
}

}  // namespace
}  // namespace compras
