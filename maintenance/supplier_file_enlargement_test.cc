// The supplier file enlargement from its keys to its files: the screen, the
// slots appended and the capacity stored, every refusal, the slots and
// fields that others hold, a full disk and a workstation switched off in the
// middle of the append, and two enlargements at once.
#include "maintenance/supplier_file_enlargement.h"


#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using capture_test::AllFiles;
using capture_test::ChangedFiles;
using capture_test::Row80;
using testkit::BytesOf;
using testkit::HeadlessSession;
using testkit::MeanwhileConsole;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr std::size_t kSlot = sizeof(SupplierRecord);

// The empty slot of an enlargement.
std::string EmptySlotBytes() {
  SupplierRecord r{};
  r.status.set(kFreeSlotMark);
  r.name.Blank();
  r.last_purchase_date.Blank();
  return BytesOf(r);
}

class SupplierFileEnlargementTest : public ::testing::Test {
 protected:
  // The small company: capacity 20, supplier 1 in use.
  SupplierFileEnlargementTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplierAt(1, "ACEROS DEL NORTE");
  }

  HeadlessSession& Grwcom(std::string_view keys) {
    session_.reset();
    session_ = std::make_unique<HeadlessSession>(inst_);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(kSupplierFileEnlargementPath));
    return *session_;
  }

  fs::path SupplierPath() const { return company_.files().Resolve(company_.data_file_names()[8]); }
  std::string Slot(std::uint64_t n) const {
    const std::string all = inst_.ReadFile(fs::relative(SupplierPath(), inst_.dir()).string());
    return n * kSlot <= all.size() ? all.substr((n - 1) * kSlot, kSlot) : std::string();
  }
  std::uintmax_t SupplierFileSize() const { return fs::file_size(SupplierPath()); }
  int Capacity() { return company_.Company().supplier_capacity.get(); }

  void ExpectEmptySlots(std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t n = first; n <= last; ++n) EXPECT_EQ(Slot(n), EmptySlotBytes()) << "slot " << n;
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(SupplierFileEnlargementTest, ScreenWithTheCapacityAtThePrompt) {
  HeadlessSession& s = Grwcom("");
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(3, 3, 20), "Aumentar proveedores");
  const char* box[] = {
      "┌───────────────────────────────────────────────────────┐",
      "│ CUIDADO!!!... ESTE PROCESO ES MUY DELICADO.           │",
      "│ Verifique que se tenga el espacio disponible para el, │",
      "│ crecimiento del archivo !!!.                          │",
      "│ Se recomienda obtener un respaldo, como seguridad...  │",
      "│ Indique el nuevo tamaño del archivo.                  │",
      "└───────────────────────────────────────────────────────┘",
  };
  for (int i = 0; i < 7; ++i) EXPECT_EQ(s.Text(10 + i, 12, 57), box[i]) << "row " << 10 + i;
  EXPECT_EQ(s.AttrAt(11, 14), kMessage);
  EXPECT_EQ(s.AttrAt(12, 14), kFace);
  EXPECT_EQ(s.AttrAt(10, 12), kFace);
  EXPECT_EQ(s.AttrAt(12, 68), kShadow);
  EXPECT_EQ(s.AttrAt(16, 13), kShadow);
  EXPECT_EQ(s.Text(18, 2, 13), "Número  20   ");  // the capacity as the starting text
  EXPECT_EQ(s.AttrAt(18, 2), kShadow);
  EXPECT_EQ(s.AttrAt(18, 10), kInput);
  EXPECT_EQ(s.Row(23), Row80("  Indique la nueva capacidad.  Debe ser mayor.  ESC=terminar. "));
}

TEST_F(SupplierFileEnlargementTest, AGreaterEntryAppendsEmptySlotsAndStoresTheNewCapacity) {
  const std::string slot_one = Slot(1);
  CompanyRecord want = company_.Company();
  HeadlessSession& s = Grwcom("30\r1");
  ASSERT_TRUE(s.script_ended());  // at the key of the end notice
  EXPECT_EQ(s.Row(23), Row80(" Fin de proceso..."));
  EXPECT_EQ(s.AttrAt(23, 2), kMessage);
  EXPECT_EQ(s.AttrAt(23, 19), kInput);
  EXPECT_EQ(s.Text(18, 10, 5), "   30");
  want.supplier_capacity.set(30);
  EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  EXPECT_EQ(Slot(1), slot_one);  // position 38 of supplier 1 stays as it was
  ExpectEmptySlots(21, 30);
  EXPECT_EQ(SupplierFileSize(), 30 * kSlot);

  // The new capacity is the current one for the rest of the run.
  const auto before = AllFiles(inst_.dir() / "F");
  HeadlessSession& again = Grwcom("40\r1\r" "35\r" "\x1b");
  EXPECT_FALSE(again.script_ended());
  EXPECT_EQ(Capacity(), 40);
  ExpectEmptySlots(31, 40);
  EXPECT_EQ(SupplierFileSize(), 40 * kSlot);
  (void)before;
}

// Each entry is refused with one beep and writes nothing; the prompt asks
// again and Esc ends the program.
TEST_F(SupplierFileEnlargementTest, RefusedEntriesBeepAndWriteNothing) {
  const int beeps_at_esc = [&] {
    HeadlessSession& s = Grwcom("\x1b");
    return s.screen().beep_count();
  }();
  struct Case {
    const char* keys;
    int beeps;
  };
  const Case cases[] = {
      {"\r", 1},          // the current capacity, offered untouched
      {"20\r", 1},        // not greater
      {"5\r", 1},         {"-30\r", 1},
      {"32768", 1},       // more than the capacity can hold (five digits end the field)
      {"99999", 1},       {"abc\r", 1},
      {"30\rC", 0},       // cancelled at the question
      {"30\r\x1b", 0},    // back from the question
      {"30\r2", 0},       // any answer but "1"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto before = AllFiles(inst_.dir() / "F");
    HeadlessSession& s = Grwcom(std::string(c.keys) + "\x1b");
    EXPECT_FALSE(s.script_ended()) << s.Dump();
    EXPECT_EQ(s.screen().beep_count() - beeps_at_esc, c.beeps);
    EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  }
}

TEST_F(SupplierFileEnlargementTest, TheLargestCapacityIsTaken) {
  Grwcom("32767" "1\r\x1b");
  EXPECT_EQ(Capacity(), 32767);
  EXPECT_EQ(SupplierFileSize(), 32767 * kSlot);
  EXPECT_EQ(Slot(32767), EmptySlotBytes());
}

// A supplier in use that the file holds past the capacity (the slots of a
// file restored from a larger one) is kept; so is every field of the
// company record another workstation changed while the question was asked.
TEST_F(SupplierFileEnlargementTest, KeepsASupplierInUseAndWhatOthersChangedInTheCompanyRecord) {
  SupplierRecord held{};
  held.SetNew("PROVEEDOR ANTERIOR");
  held.Month(3).set(125.5);
  {
    RecordFile suppliers(SupplierPath(), kSlot);
    suppliers.Put(25, held);
  }
  const std::vector<Key> keys = testkit::KeysOf("30\r1\r\x1b");
  CompanyRecord want;
  Workstation ws(inst_.dir(), Settings(),
                 std::make_unique<MeanwhileConsole>(keys, 3, [&] {  // before the "1"
                   company_.UpdateCompany([](CompanyRecord& c) {
                     c.last_movement_number.set(77);
                     c.suppliers_in_use.set(9);
                     c.exchange_rate.set(18.25);
                   });
                   want = company_.Company();
                 }),
                 AllPrograms());
  ws.Run(kSupplierFileEnlargementPath);
  want.supplier_capacity.set(30);
  EXPECT_EQ(BytesOf(company_.Company()), BytesOf(want));
  EXPECT_EQ(Slot(25), BytesOf(held));
  ExpectEmptySlots(21, 24);
  ExpectEmptySlots(26, 30);
}

// The disk fills up in the middle of slot 26: the central error handler's
// data-error line, the capacity as it was, whole slots in the file; a
// second run writes them again and stores the capacity.
TEST_F(SupplierFileEnlargementTest, AFullDiskInTheMiddleLeavesWholeSlotsAndARerunCompletes) {
  HeadlessSession* run = nullptr;
  testkit::WithFileSizeLimit(25 * kSlot + 60, [&] { run = &Grwcom("30\r1"); });
  HeadlessSession& s = *run;
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(23, 1, 19), "Error en los datos ");
  EXPECT_EQ(Capacity(), 20);
  EXPECT_EQ(SupplierFileSize(), 25 * kSlot);
  ExpectEmptySlots(21, 25);

  Grwcom("30\r1\r\x1b");
  EXPECT_EQ(Capacity(), 30);
  ExpectEmptySlots(21, 30);
  EXPECT_EQ(SupplierFileSize(), 30 * kSlot);
}

// The workstation is switched off while it appends (here: waiting for slot
// 26, which another workstation holds): whole slots, the capacity as it
// was; a rerun completes.
TEST_F(SupplierFileEnlargementTest, AWorkstationSwitchedOffInTheMiddleLeavesWholeSlotsAndARerunCompletes) {
  auto holder = std::make_unique<RecordFile>(SupplierPath(), kSlot);
  holder->Lock(26);
  WorkstationProcess grwcom(inst_.dir(), std::string(kSupplierFileEnlargementPath), testkit::KeysOf("30\r1\r\x1b"));
  grwcom.Start();
  for (int i = 0; i < 2000 && SupplierFileSize() < 25 * kSlot; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(SupplierFileSize(), 25 * kSlot) << "the enlargement did not reach slot 26";
  grwcom.Kill();
  holder.reset();
  EXPECT_EQ(Capacity(), 20);
  EXPECT_EQ(SupplierFileSize(), 25 * kSlot);
  ExpectEmptySlots(21, 25);

  Grwcom("30\r1\r\x1b");
  EXPECT_EQ(Capacity(), 30);
  ExpectEmptySlots(21, 30);
}

// Two workstations enlarge at once, to 30 and to 40: whichever goes first,
// the capacity ends at 40, the file holds exactly 40 slots, and each slot
// past 20 is empty.
TEST_F(SupplierFileEnlargementTest, TwoEnlargementsAtOnceNeverLowerTheCapacity) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    TempInstallation inst;
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
    WorkstationProcess to30(inst.dir(), std::string(kSupplierFileEnlargementPath), testkit::KeysOf("30\r1\r\r\x1b"));
    WorkstationProcess to40(inst.dir(), std::string(kSupplierFileEnlargementPath), testkit::KeysOf("40\r1\r\r\x1b"));
    to30.Start();
    to40.Start();
    EXPECT_EQ(to30.Wait(), 0);
    EXPECT_EQ(to40.Wait(), 0);
    EXPECT_EQ(company.Company().supplier_capacity.get(), 40);
    const fs::path path = company.files().Resolve(company.data_file_names()[8]);
    EXPECT_EQ(fs::file_size(path), 40 * kSlot);
    RecordFile suppliers(path, kSlot);
    for (std::uint64_t n = 21; n <= 40; ++n) {
      EXPECT_EQ(BytesOf(suppliers.Get<SupplierRecord>(n)), EmptySlotBytes()) << n;
    }
  }
}

}  // namespace
}  // namespace compras
