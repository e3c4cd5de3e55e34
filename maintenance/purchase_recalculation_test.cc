// The recalculation of purchases per supplier: the screen and its dates,
// every supplier's twelve months against a plain sum over the documents,
// the documents that add nothing, what each slot keeps, and a workstation
// switched off, a full disk and a failed index in the middle.
#include "maintenance/purchase_recalculation.h"

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/numeric_value.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using capture_test::AllFiles;
using capture_test::ChangedFiles;
using capture_test::Row80;
using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr std::size_t kSlot = sizeof(SupplierRecord);
using Months = std::array<double, kMonthCount>;

template <class R>
std::string BytesOf(const R& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class PurchaseRecalculationTest : public ::testing::Test {
 protected:
  // Suppliers 1 to 3 in use, each with old totals in every month and a last
  // purchase date; supplier 4 freed after its purchase; slot 21, past the
  // capacity of 20, with months of its own. The documents: purchases of
  // three years, and the ones that add nothing.
  PurchaseRecalculationTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    for (const char* name : {"ACEROS DEL NORTE", "LOPEZ HERMANOS", "FERRETERIA LOPEZ", "PROVEEDOR BORRADO"}) {
      company_.AddSupplier(name);
    }
    for (int s = 1; s <= 4; ++s) {
      company_.UpdateSupplier(s, [s](SupplierRecord& r) {
        for (int m = 1; m <= kMonthCount; ++m) r.Month(m).set(1000 * s + m);
        r.last_purchase_date.Set("240301");
      });
    }
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    struct Doc {
      const char* date;
      int supplier;
      double amount;
      char type = 'C';
      char warehouse = '1';
      std::uint8_t status = kInUseMark;
    };
    const Doc docs[] = {
        {"240115", 1, 25},   {"240310", 1, 100.5}, {"240311", 1, 0.1},  {"240312", 1, 0.2},
        {"230120", 2, 40},   {"240120", 2, 60},    {"221215", 2, 7},    // January of two years, and 2022
        {"241201", 3, 12.34, 'C', '9'},
        {"240501", 3, 500, 'E'},                    // an entry
        {"240502", 3, 600, 'Z'},                    // cancelled
        {"240503", 3, 700, 'C', '1', kFreeSlotMark},  // a freed document
        {"240504", 4, 800},                          // of the freed supplier
        {"240505", 3, 900, 'C', '0'},  {"240506", 3, 950, 'C', ' '},  // no warehouse
        {"241310", 3, 1300},                         // month 13
        {"240700", 1, 77},                           // day 00: in the range as text, month 07
    };
    for (const Doc& d : docs) {
      std::array<double, kSubcategoryCount> classes{};
      classes[0] = d.amount * 0.75;
      classes[3] = d.amount - classes[0];
      company_.AddDocument({.invoice_number = std::to_string(company_.LastDocumentNumber() + 100),
                            .date = d.date,
                            .supplier = d.supplier,
                            .lines = {{"1010002", 1, d.amount}},
                            .class_amounts = classes,
                            .warehouse = d.warehouse,
                            .type = d.type,
                            .status = d.status});
    }
    company_.UpdateSupplier(4, [](SupplierRecord& r) {
      r.status.set(kFreeSlotMark);
      r.name.Blank();
    });
    RecordFile suppliers(SupplierPath(), kSlot);
    for (std::uint64_t n = 5; n <= 20; ++n) {  // free slots with an old December
      SupplierRecord free_slot = suppliers.Get<SupplierRecord>(n);
      free_slot.Month(12).set(5);
      suppliers.Put(n, free_slot);
    }
    SupplierRecord past{};
    past.SetNew("FUERA DE CAPACIDAD");
    past.Month(1).set(1.5);
    suppliers.Put(21, past);
  }

  fs::path SupplierPath() const { return company_.files().Resolve(company_.data_file_names()[8]); }
  std::string SupplierFileBytes() const {
    return inst_.ReadFile(fs::relative(SupplierPath(), inst_.dir()).string());
  }

  HeadlessSession& Rclcom(std::string_view keys, Settings settings = {}) {
    session_.reset();
    if (!settings.Get("COMPRAS_FECHA")) settings.Set("COMPRAS_FECHA", "240315");
    session_ = std::make_unique<HeadlessSession>(inst_, settings);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(kPurchaseRecalculationPath));
    return *session_;
  }

  // The plain sum: every registered purchase ("C") received in a warehouse
  // 1 to 9, of a supplier in use within the capacity, dated within the
  // range, added to the month of its date.
  std::map<int, Months> PlainSum(std::string_view from, std::string_view to) {
    std::map<int, Months> sums;
    const int capacity = company_.Company().supplier_capacity.get();
    for (int s = 1; s <= capacity; ++s) sums[s] = Months{};
    for (int n = 1; n <= company_.LastDocumentNumber(); ++n) {
      const PurchaseDocument d = company_.Document(n);
      const std::string date = d.invoice_date.str();
      const int s = d.supplier_number.get();
      const char w = static_cast<char>(d.receiving_warehouse.get());
      const int month = static_cast<int>(NumericValue(date.substr(2, 2)));
      if (d.status.get() != kInUseMark || d.document_type.get() != 'C' || w < '1' || w > '9') continue;
      if (s < 1 || s > capacity || !company_.Supplier(s).InUse()) continue;
      if (date < from || date > to || month < 1 || month > 12) continue;
      sums[s][static_cast<std::size_t>(month - 1)] += d.Subtotal();
    }
    return sums;
  }

  // Each slot 1 to the capacity: the months of the sum, every other byte
  // as `before` held it.
  void ExpectMonths(const std::string& before, const std::map<int, Months>& sums) {
    const std::string after = SupplierFileBytes();
    for (const auto& [s, months] : sums) {
      SupplierRecord want;
      std::memcpy(&want, before.data() + (s - 1) * kSlot, kSlot);
      for (int m = 1; m <= kMonthCount; ++m) want.Month(m).set(months[static_cast<std::size_t>(m - 1)]);
      EXPECT_EQ(after.substr((s - 1) * kSlot, kSlot), BytesOf(want)) << "supplier " << s;
    }
    EXPECT_EQ(after.substr(20 * kSlot), before.substr(20 * kSlot)) << "past the capacity";
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(PurchaseRecalculationTest, ScreenAtTheFirstDate) {
  HeadlessSession& s = Rclcom("");
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(3, 3, 18), "Recalcular compras");
  EXPECT_EQ(s.Text(7, 2, 46), "Fecha de                    a aammdd          ");
  EXPECT_EQ(s.AttrAt(7, 2), kShadow);
  EXPECT_EQ(s.AttrAt(7, 30), kShadow);
  EXPECT_EQ(s.AttrAt(7, 11), kInput);
  EXPECT_EQ(s.AttrAt(7, 32), kMessage);
  EXPECT_EQ(s.AttrAt(7, 39), kFace);
  const char* box[] = {
      "┌───────────────────────────────────────────┐", "│ Este proceso calcula las compras por cada │",
      "│ proveedor y la actualiza.  Lee todos los  │", "│ documentos de compra, y los clasifica en  │",
      "│ su mes para la consulta de proveedores.   │", "└───────────────────────────────────────────┘",
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Text(10 + i, 17, 45), box[i]) << "row " << 10 + i;
  EXPECT_EQ(s.AttrAt(12, 61), kShadow);
  EXPECT_EQ(s.AttrAt(15, 18), kShadow);
  EXPECT_EQ(s.AttrAt(12, 17), kFace);
  EXPECT_EQ(s.Row(23), Row80("  Compras desde la fecha ?.  Enter es la primera.  aa=año  mm=mes  dd=dia. "));
}

TEST_F(PurchaseRecalculationTest, EveryMonthOfEverySupplierIsThePlainSumOfItsDocuments) {
  const std::string before = SupplierFileBytes();
  HeadlessSession& s = Rclcom("230101" "241231");
  EXPECT_FALSE(s.script_ended()) << s.Dump();  // it ends without a key
  EXPECT_EQ(s.Row(23), Row80(" Fin de proceso..."));
  EXPECT_EQ(s.AttrAt(23, 2), kMessage);
  EXPECT_EQ(s.Text(7, 11, 16), "230101 01-Ene-23");
  const std::map<int, Months> sums = PlainSum("230101", "241231");
  // January of 2023 and 2024 in one slot; the cents of small amounts kept.
  EXPECT_EQ(sums.at(2)[0], 100);
  EXPECT_EQ(sums.at(1)[2], 100.5 + 0.1 + 0.2);
  EXPECT_EQ(sums.at(3)[11], 12.34);
  EXPECT_EQ(sums.at(1)[6], 77);
  ExpectMonths(before, sums);
  EXPECT_EQ(company_.Supplier(4).Month(5).get(), 0);  // a free slot is written too

  // A rerun writes the same bytes.
  const auto first = AllFiles(inst_.dir() / "F");
  Rclcom("230101" "241231");
  EXPECT_EQ(ChangedFiles(first, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
}

TEST_F(PurchaseRecalculationTest, EmptyDatesTakeTheFirstOfTheYearAndToday) {
  const std::string before = SupplierFileBytes();
  HeadlessSession& s = Rclcom("\r\r");
  EXPECT_EQ(s.Text(7, 11, 16), "240101 01-Ene-24");
  EXPECT_EQ(s.Text(7, 32, 16), "240315 15-Mar-24");
  ExpectMonths(before, PlainSum("240101", "240315"));
}

TEST_F(PurchaseRecalculationTest, ARangeWithoutDocumentsLeavesEveryMonthZero) {
  const std::string before = SupplierFileBytes();
  Rclcom("990101" "991231");
  ExpectMonths(before, PlainSum("990101", "991231"));
  for (int s = 1; s <= 20; ++s) {
    for (int m = 1; m <= kMonthCount; ++m) ASSERT_EQ(company_.Supplier(s).Month(m).get(), 0) << s << " " << m;
  }
}

// Each refused date shows "Invalido..." and asks again; Esc at the second
// date empties both and goes back to the first, Esc there ends the program
// with nothing written.
TEST_F(PurchaseRecalculationTest, RefusedDatesAndTheWayBack) {
  struct Case {
    const char* typed;
    bool taken;
  };
  const Case cases[] = {
      {"241301", false}, {"240100", false}, {"240132", false}, {"9a0101", false}, {"24", false},
      {"1a0101", true},  // "1a" lies between "00" and "99" as text
      {"240231", true},  {"000101", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = AllFiles(inst_.dir() / "F");
    const std::string enter = std::string_view(c.typed).size() < 6 ? "\r" : "";
    HeadlessSession& s = Rclcom(c.typed + enter);
    ASSERT_TRUE(s.script_ended());
    if (c.taken) {
      EXPECT_EQ(s.Text(7, 11, 6), c.typed);
      EXPECT_EQ(s.Row(23), Row80("  Compras hasta la fecha ?.  Enter es la última.  aa=año  mm=mes  dd=dia. "));
    } else {
      EXPECT_EQ(s.Text(23, 1, 13), " Invalido... ");
    }
    // The second date's Esc, then the first's.
    HeadlessSession& back = Rclcom(c.typed + enter + (c.taken ? "\x1b" : "\r") + "\x1b");
    EXPECT_FALSE(back.script_ended()) << back.Dump();
    EXPECT_EQ(back.Text(7, 32, 16), "aammdd          ");
    EXPECT_EQ(back.Row(23), Row80(" Fin de proceso..."));
    EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
  }
}

// The workstation is switched off while it works (here it can never write:
// supplier 10, which another workstation holds, lies in the documents'
// scan and in the block of slots it writes): every supplier keeps its old
// totals whole; a rerun completes with the bytes of an uninterrupted run.
TEST_F(PurchaseRecalculationTest, AWorkstationSwitchedOffBeforeItsWritesLeavesTheOldTotals) {
  const std::string before = SupplierFileBytes();
  const std::map<int, Months> sums = PlainSum("230101", "241231");
  Settings settings;
  settings.Set("COMPRAS_FECHA", "240315");
  WorkstationProcess rclcom(inst_.dir(), std::string(kPurchaseRecalculationPath),
                            testkit::KeysOf("230101" "241231"), settings);
  auto holder = std::make_unique<RecordFile>(SupplierPath(), kSlot);  // let go before the process is waited for
  holder->Lock(10);
  rclcom.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  rclcom.Kill();
  holder.reset();
  EXPECT_EQ(SupplierFileBytes(), before);

  Rclcom("230101" "241231");
  ExpectMonths(before, sums);
}

// The supplier file holds 15 slots of the capacity of 20 and the disk fills
// in the middle of slot 18: slots 1 to 17 are whole, with their new totals;
// a rerun completes.
TEST_F(PurchaseRecalculationTest, AFullDiskWhileWritingLeavesWholeSlotsAndARerunCompletes) {
  fs::resize_file(SupplierPath(), 15 * kSlot);
  const std::string before = SupplierFileBytes() + std::string(5 * kSlot, '\0');
  const std::map<int, Months> sums = PlainSum("230101", "241231");
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 17 * kSlot + 60;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  HeadlessSession& s = Rclcom("230101" "241231");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(23, 1, 19), "Error en los datos ");
  EXPECT_EQ(fs::file_size(SupplierPath()), 17 * kSlot);
  std::map<int, Months> first(sums.begin(), sums.find(18));
  const std::string after = SupplierFileBytes();
  for (const auto& [n, months] : first) {
    SupplierRecord r;
    std::memcpy(&r, after.data() + (n - 1) * kSlot, kSlot);
    for (int m = 1; m <= kMonthCount; ++m) EXPECT_EQ(r.Month(m).get(), months[static_cast<std::size_t>(m - 1)]);
  }

  Rclcom("230101" "241231");
  EXPECT_EQ(fs::file_size(SupplierPath()), 20 * kSlot);
  const std::string rerun = SupplierFileBytes();
  for (const auto& [n, months] : sums) {
    SupplierRecord r;
    std::memcpy(&r, rerun.data() + (n - 1) * kSlot, kSlot);
    for (int m = 1; m <= kMonthCount; ++m) EXPECT_EQ(r.Month(m).get(), months[static_cast<std::size_t>(m - 1)]);
  }
}

// The index cannot be written (the disk is full before it): the program
// ends with every supplier as it was.
TEST_F(PurchaseRecalculationTest, AFailedIndexLeavesEverySupplierAsItWas) {
  const auto before = AllFiles(inst_.dir() / "F");
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  HeadlessSession& s = Rclcom("230101" "241231");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir() / "F")), std::vector<std::string>{});
}

}  // namespace
}  // namespace compras
