// The supplier search program as its callers use it: a caller writes the
// hand-over record, starts SRCCOM as a child and reads the answer; SRCCOM
// draws its window over the caller's screen and answers in "PARPRV.ALM".
#include "maintenance/supplier_search_program.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/records/company_record.h"
#include "common/records/sign_on.h"
#include "common/records/supplier_lookup_params.h"
#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// What the caller saw.
struct Answer {
  bool started = false;
  SupplierLookupParams params{};
  bool screen_restored = false;
};

// A caller on the capture's side of the hand-over: its own screen, saved;
// the request written and the file closed; SRCCOM started; the answer read;
// the screen restored.
class CallerProgram : public SystemProgram {
 public:
  CallerProgram(Workstation& ws, int mode, Answer& answer, int row, int col)
      : SystemProgram(ws), mode_(mode), answer_(answer), row_(row), col_(col) {}
  void Run() override {
    Screen& s = screen();
    s.SetAttr(kFace);
    for (int row = 1; row <= 24; ++row) s.PrintAt(row, 1, std::string(80, static_cast<char>('a' + row % 26)));
    s.SetAttr(kInput);
    s.PrintAt(10, 14, "0000");
    ScreenBuffer before;
    s.Save(before);

    SupplierLookupParams request{};
    request.row.set(row_);
    request.col.set(col_);
    request.index_mode.set(mode_);
    request.chosen_supplier.set(0);
    request.chosen_flag.set(0);
    channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof request).Put(1, request);
    channels().Close(kSupplierLookupChannel);
    answer_.started = ws().StartChild(kSupplierSearchPath);
    answer_.params = channels()
                         .Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof request)
                         .Get<SupplierLookupParams>(1);
    channels().Close(kSupplierLookupChannel);

    s.Restore(before);
    ScreenBuffer after;
    s.Save(after);
    answer_.screen_restored = before.bytes == after.bytes;
  }

 private:
  int mode_;
  Answer& answer_;
  int row_, col_;
};

class SupplierSearchProgramTest : public ::testing::Test {
 protected:
  SupplierSearchProgramTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplierAt(3, "LOPEZ HERMANOS");
    company_.AddSupplierAt(5, "ACEROS DEL NORTE");
    company_.AddSupplierAt(7, "FERRETERIA LOPEZ");
    company_.AddSupplierAt(8, "lopez chica");
  }

  // Runs the caller with the index mode on the keys.
  Answer Call(int mode, const std::vector<Key>& keys, int row = 10, int col = 20) {
    Answer answer;
    ProgramRegistry registry;
    RegisterAllPrograms(registry);
    registry.Register("LLAMADOR", [mode, &answer, row, col](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<CallerProgram>(ws, mode, answer, row, col);
    });
    // The same workstation each time (its directory holds the name index):
    // the previous session lets it go first.
    session_.reset();
    registry_for_session_ = std::make_unique<ProgramRegistry>(std::move(registry));
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_for_session_.get());
    for (Key k : keys) session_->Press(k);
    EXPECT_TRUE(session_->Start("LLAMADOR"));
    return answer;
  }
  static std::vector<Key> Keys(std::string_view text, std::initializer_list<Key> more = {}) {
    std::vector<Key> keys = testkit::KeysOf(text);
    keys.insert(keys.end(), more);
    return keys;
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<ProgramRegistry> registry_for_session_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(SupplierSearchProgramTest, PickAnsweredInTheHandOverAndTheCallersScreenRestored) {
  const Answer answer = Call(kRebuildNameIndex, Keys("LOPEZ\r", {kUp, kEnter}));
  ASSERT_TRUE(answer.started);
  EXPECT_EQ(answer.params.chosen_flag.get(), kSupplierPicked);
  EXPECT_EQ(answer.params.chosen_supplier.get(), 7);  // FERRETERIA LOPEZ, the first listed
  // The request is left as the caller wrote it.
  EXPECT_EQ(answer.params.row.get(), 10);
  EXPECT_EQ(answer.params.col.get(), 20);
  EXPECT_TRUE(answer.screen_restored);
  EXPECT_FALSE(session_->script_ended());
}

TEST_F(SupplierSearchProgramTest, NoPickAnswersTwoBlanksAndZero) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"C in the list", Keys("\r", {'C'})},
      {"End in the list", Keys("\r", {kEnd})},
      {"Esc at the name", {kEsc}},
      {"no supplier found", Keys("XYZ\r", {kEnter})},
  };
  for (const Case& c : cases) {
    const Answer answer = Call(kRebuildNameIndex, c.keys);
    EXPECT_EQ(answer.params.chosen_flag.get(), 0) << c.what;
    EXPECT_EQ(answer.params.chosen_supplier.bytes[0], ' ') << c.what;
    EXPECT_EQ(answer.params.chosen_supplier.bytes[1], ' ') << c.what;
    EXPECT_TRUE(answer.screen_restored) << c.what;
  }
}

TEST_F(SupplierSearchProgramTest, EscAtTheNameBuildsNoIndex) {
  Call(kRebuildNameIndex, {kEsc});
  EXPECT_FALSE(session_->ws().files().Exists("C:090001.ALM"));
}

TEST_F(SupplierSearchProgramTest, WindowDrawnOverTheCallersScreenWithoutBackgroundOrHeader) {
  Call(kRebuildNameIndex, Keys("LOPEZ\r"));
  ASSERT_TRUE(session_->script_ended());  // waiting in the list
  // The caller's rows outside the window are as the caller drew them.
  EXPECT_EQ(session_->Row(2), std::string(80, 'c'));
  EXPECT_EQ(session_->Row(7).substr(0, 41), std::string(41, 'h'));
  EXPECT_EQ(session_->Text(10, 14, 4), "0000");
  // The name typed at the caller's name cell, the list beside it.
  EXPECT_EQ(session_->Text(10, 20, 5), "LOPEZ");
  EXPECT_EQ(session_->Text(7, 43, 35), "   7 FERRETERIA LOPEZ              ");
  EXPECT_EQ(session_->Text(8, 43, 35), "   3 LOPEZ HERMANOS                ");
  EXPECT_EQ(session_->AttrAt(8, 43), kInput);
}

TEST_F(SupplierSearchProgramTest, ModeOneWithAnEmptyEntryListsWhatTheLastSearchFound) {
  Call(kRebuildNameIndex, Keys("LOPEZ\r", {'C'}));
  // Supplier 7 is deleted after that search: the kept index still offers it.
  company_.UpdateSupplier(7, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  const Answer answer = Call(kReuseNameIndex, Keys("\r", {kUp, kEnter}));
  EXPECT_EQ(answer.params.chosen_flag.get(), kSupplierPicked);
  EXPECT_EQ(answer.params.chosen_supplier.get(), 7);
}

TEST_F(SupplierSearchProgramTest, EmptyEntryWithModeZeroListsEverySupplierInUse) {
  Call(kRebuildNameIndex, Keys("LOPEZ\r", {'C'}));
  const Answer answer = Call(kRebuildNameIndex, Keys("\r", {kPgUp, kEnter}));
  EXPECT_EQ(answer.params.chosen_supplier.get(), 5);  // ACEROS DEL NORTE sorts first
}

TEST_F(SupplierSearchProgramTest, ModeOneWithATypedNameBuildsAgain) {
  Call(kRebuildNameIndex, Keys("LOPEZ\r", {'C'}));
  const Answer answer = Call(kReuseNameIndex, Keys("ACEROS\r", {kEnter}));
  EXPECT_EQ(answer.params.chosen_supplier.get(), 5);
}

TEST_F(SupplierSearchProgramTest, CapacityComesFromTheFirstCompanyRecord) {
  // The sign-on names company record 2, whose capacity (20) would list all
  // four suppliers; record 1 holds 5.
  {
    RecordFile companies(company_.files().Resolve(company_.data_file_names()[3]), sizeof(CompanyRecord));
    CompanyRecord second = companies.Get<CompanyRecord>(1);
    ASSERT_EQ(second.supplier_capacity.get(), 20);
    companies.Put(2, second);
    RecordFile sign_on_file(company_.files().Resolve(kSignOnFileName), sizeof(SignOnRecord));
    SignOnRecord sign_on = sign_on_file.Get<SignOnRecord>(1);
    sign_on.company_record.set(2);
    sign_on_file.Put(1, sign_on);
  }
  company_.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(5); });
  const Answer answer = Call(kRebuildNameIndex, Keys("\r", {kUp, kEnter}));
  // Only suppliers 1 to 5 are read: ACEROS DEL NORTE (5) stands above LOPEZ
  // HERMANOS (3), where the four of capacity 20 would show "lopez chica" (8).
  EXPECT_EQ(answer.params.chosen_flag.get(), kSupplierPicked);
  EXPECT_EQ(answer.params.chosen_supplier.get(), 5);
}

// A headless console on which something happens meanwhile, once: the first
// time the screen is brought up to date while row 23 begins with
// `status_text`. It keeps the screen of the last key read.
class MeanwhileConsole : public HeadlessConsole {
 public:
  MeanwhileConsole(std::string_view status_text, std::function<void()> meanwhile)
      : status_text_(status_text), meanwhile_(std::move(meanwhile)) {}
  void Present(const Screen& screen) override {
    if (meanwhile_ && screen.RowText(23).starts_with(status_text_)) {
      std::function<void()> act = std::move(meanwhile_);
      meanwhile_ = nullptr;
      act();
    }
    HeadlessConsole::Present(screen);
  }
  Key ReadKey(const Screen& screen) override {
    screen_at_last_read_.clear();
    for (int row = 1; row <= Screen::kRows; ++row) screen_at_last_read_ += Cp437ToUtf8(screen.RowText(row));
    return HeadlessConsole::ReadKey(screen);
  }
  const std::string& screen_at_last_read() const { return screen_at_last_read_; }

 private:
  std::string status_text_;
  std::function<void()> meanwhile_;
  std::string screen_at_last_read_;
};

TEST_F(SupplierSearchProgramTest, FailedSortEndsWithoutAnAnswer) {
  // Record 1 of the company file gives 8,000 suppliers; the numbers past 20
  // are free and the build reads them in a second block. Another
  // workstation holds supplier 8,000 when that block is read; while the
  // program waits for it ("pd..."), the disk fills up, so the sorted copy of
  // the index (two suppliers, 68 bytes) cannot be written.
  constexpr int kCapacity = 8000;
  company_.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(kCapacity); });
  RecordFile suppliers(company_.files().Resolve(company_.data_file_names()[8]), sizeof(SupplierRecord));
  const SupplierRecord free_slot = company_.Supplier(20);
  ASSERT_FALSE(free_slot.InUse());
  std::vector<std::uint8_t> free_slots((kCapacity - 20) * sizeof(SupplierRecord));
  for (std::size_t at = 0; at < free_slots.size(); at += sizeof(SupplierRecord)) {
    std::memcpy(free_slots.data() + at, &free_slot, sizeof(SupplierRecord));
  }
  suppliers.WriteRecords(21, free_slots);
  suppliers.Lock(kCapacity);

  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  auto console = std::make_unique<MeanwhileConsole>("pd...", [&] {
    suppliers.Unlock(kCapacity);
    struct rlimit limited = saved;
    limited.rlim_cur = 34;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  });
  console->Append(Keys("LOPEZ\r", {'x', 'y'}));
  const MeanwhileConsole& seen = *console;
  Answer answer;
  ProgramRegistry registry;
  RegisterAllPrograms(registry);
  registry.Register("LLAMADOR", [&answer](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<CallerProgram>(ws, kRebuildNameIndex, answer, 10, 20);
  });
  Workstation ws(inst_.dir(), Settings(), std::move(console), registry);
  const bool ran = ws.Run("LLAMADOR");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_TRUE(ran);
  EXPECT_TRUE(answer.started);
  EXPECT_THAT(seen.screen_at_last_read(),
              ::testing::HasSubstr("*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE " +
                                   std::to_string(kErrDiskFull) + " "));
  EXPECT_EQ(seen.keys_left(), 1u);  // the one key of the message
  // The caller reads back the zeros it wrote.
  EXPECT_EQ(answer.params.chosen_supplier.bytes[0], 0);
  EXPECT_EQ(answer.params.chosen_supplier.bytes[1], 0);
  EXPECT_EQ(answer.params.chosen_flag.get(), 0);
  EXPECT_EQ(answer.params.row.get(), 10);
  EXPECT_TRUE(answer.screen_restored);
}

TEST_F(SupplierSearchProgramTest, ANameFieldOffTheScreenIsKeptOnIt) {
  struct Place {
    int row, col;
  };
  for (const Place& place : {Place{0, 0}, Place{30, 75}, Place{-5, 200}, Place{25, 51}}) {
    const Answer answer = Call(kRebuildNameIndex, Keys("LOPEZ\r", {kEnter}), place.row, place.col);
    EXPECT_EQ(answer.params.chosen_flag.get(), kSupplierPicked) << place.row << "," << place.col;
    EXPECT_EQ(answer.params.chosen_supplier.get(), 3) << place.row << "," << place.col;
  }
}

}  // namespace
}  // namespace compras
