// The supplier maintenance from its keys to its files: the screen, adding,
// renaming and deleting, every refusal, the name window at F8, and the
// changes other workstations make meanwhile (a purchase posted, a number
// taken, the movement counter raised), which no change of this program may
// undo.
#include "maintenance/supplier_maintenance.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/records/company_record.h"
#include "common/records/supplier_directory.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::TempInstallation;

template <class R>
std::vector<std::uint8_t> BytesOf(const R& record) {
  std::vector<std::uint8_t> bytes(sizeof(R));
  std::memcpy(bytes.data(), &record, sizeof(R));
  return bytes;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// A whole screen row: `utf8` and blanks to column 80.
std::string Line80(std::string_view utf8) {
  return std::string(utf8) + std::string(80 - Utf8ToCp437(utf8).size(), ' ');
}

std::vector<Key> Keys(std::string_view text) { return testkit::KeysOf(text); }
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Key> operator+(std::vector<Key> a, Key k) {
  a.push_back(k);
  return a;
}

using testkit::MeanwhileConsole;

class SupplierMaintenanceTest : public ::testing::Test {
 protected:
  SupplierMaintenanceTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    directory_name_ = DataFileName(company_.data_file_names()[0]).SupplierDirectoryFileName();
    company_.AddSupplierAt(1, "ACEROS DEL NORTE");
    company_.AddSupplierAt(2, "LOPEZ HERMANOS");
    company_.AddSupplierAt(3, "FERRETERIA LOPEZ");
    // Supplier 2 has bought this year.
    company_.UpdateSupplier(2, [](SupplierRecord& r) {
      r.Month(3).set(1500.25);
      r.Month(1).set(99.5);
      r.last_purchase_date.Set("240310");
    });
  }

  // SUPCOM on the keys, until it ends or the keys are used up.
  void Supcom(const std::vector<Key>& keys) {
    session_.reset();  // the workstation is let go before it is taken again
    session_ = std::make_unique<HeadlessSession>(inst_);
    for (Key k : keys) session_->Press(k);
    ASSERT_TRUE(session_->Start(kSupplierMaintenancePath));
  }
  // SUPCOM on the keys, another workstation doing `meanwhile` just before
  // key number `at` is read.
  void SupcomWithMeanwhile(const std::vector<Key>& keys, std::size_t at, std::function<void()> meanwhile) {
    Workstation ws(inst_.dir(), Settings(), std::make_unique<MeanwhileConsole>(keys, at, std::move(meanwhile)),
                   AllPrograms());
    try {
      ws.Run(kSupplierMaintenancePath);
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the program waited for more keys";
    }
  }

  SupplierDirectoryRecord Directory(int n) {
    RecordFile file(company_.files().Resolve(directory_name_), sizeof(SupplierDirectoryRecord));
    return file.Get<SupplierDirectoryRecord>(static_cast<std::uint64_t>(n));
  }
  void PutDirectory(int n, const SupplierDirectoryRecord& r) {
    RecordFile file(company_.files().Resolve(directory_name_), sizeof(SupplierDirectoryRecord));
    file.Put(static_cast<std::uint64_t>(n), r);
  }
  int InUse() { return company_.Company().suppliers_in_use.get(); }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::string directory_name_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(SupplierMaintenanceTest, ScreenOfTheNumberPrompt) {
  Supcom({});
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(3, 3, 19), "Alta de proveedores");
  EXPECT_EQ(session_->Text(7, 2, 6), "Número");
  EXPECT_EQ(session_->Text(9, 2, 6), "Nombre");
  EXPECT_EQ(session_->AttrAt(7, 2), kShadow);
  EXPECT_EQ(session_->AttrAt(9, 2), kShadow);
  EXPECT_EQ(session_->Text(9, 10, 30), std::string(30, ' '));
  EXPECT_EQ(session_->AttrAt(9, 10), kMessage);
  EXPECT_EQ(session_->AttrAt(9, 39), kMessage);
  EXPECT_EQ(session_->Row(23), Line80("  Indique 0000 para número autoasignado.  F8 para consulta"));
}

TEST_F(SupplierMaintenanceTest, AddsASupplierInATypedFreeNumber) {
  const int before = InUse();
  const SupplierRecord old = company_.Supplier(6);
  Supcom(Keys("6\rCOMERCIAL DEL VALLE\r") + kEsc);
  EXPECT_FALSE(session_->script_ended());

  SupplierRecord expected = old;
  expected.SetNew("COMERCIAL DEL VALLE");
  EXPECT_EQ(BytesOf(company_.Supplier(6)), BytesOf(expected));
  EXPECT_EQ(InUse(), before + 1);
  EXPECT_EQ(BytesOf(Directory(6)), BytesOf(SupplierDirectoryRecord::InUse("COMERCIAL DEL VALLE")));
  EXPECT_EQ(session_->screen().beep_count(), 1);
}

TEST_F(SupplierMaintenanceTest, FourZerosTakeTheFirstFreeNumber) {
  const int before = InUse();
  Supcom(Keys("0000NUEVO\r") + kEsc);
  EXPECT_EQ(company_.Supplier(4).name.Trimmed(), "NUEVO");
  EXPECT_TRUE(company_.Supplier(4).InUse());
  EXPECT_EQ(InUse(), before + 1);
}

TEST_F(SupplierMaintenanceTest, NameWithALeadingBlankKeepsIt) {
  Supcom(Keys("4\r ACME\r") + kEsc);
  EXPECT_EQ(company_.Supplier(4).name.str(), Padded(" ACME", 30));
}

TEST_F(SupplierMaintenanceTest, RenameKeepsTotalsDateAndTheDirectorysOtherBytes) {
  SupplierDirectoryRecord other_systems = SupplierDirectoryRecord::InUse("LOPEZ HERMANOS");
  other_systems.text_42.Set("AV. JUAREZ 120");
  other_systems.text_82.Set("COL. CENTRO");
  other_systems.text_237.Set("ABC123");
  other_systems.number_255.set(77);
  other_systems.char_257.set('X');
  other_systems.text_258.Set("DATOS DE OTRO SISTEMA");
  PutDirectory(2, other_systems);
  const int before = InUse();
  const SupplierRecord old = company_.Supplier(2);

  Supcom(Keys("2\r\rLOPEZ HNOS. S.A.\r") + kEsc);

  SupplierRecord expected = old;
  expected.name.Set("LOPEZ HNOS. S.A.");
  EXPECT_EQ(BytesOf(company_.Supplier(2)), BytesOf(expected));
  EXPECT_EQ(InUse(), before);
  SupplierDirectoryRecord expected_directory = other_systems;
  expected_directory.name.Set("LOPEZ HNOS. S.A.");
  EXPECT_EQ(BytesOf(Directory(2)), BytesOf(expected_directory));
}

// 5,000 characters pasted into the name of supplier 2: the name
// takes its first 30 characters and ends, and nothing of the rest answers
// the number prompt, the delete choice or another name. Every other byte of
// every file stays as it was.
TEST_F(SupplierMaintenanceTest, APastedTextChangesOnlyTheNameBeingTyped) {
  // Typed as keys, what follows the first 30 characters would ask for
  // supplier 1 and delete it, again and again.
  std::string pasted = "PEGADO 123 123 123 123 123 123";
  while (pasted.size() < 5000) pasted += "1\r1 23 4";
  session_ = std::make_unique<HeadlessSession>(inst_);
  session_->Type("2\r\r").Paste(pasted).Press(kEsc);
  const auto before = testkit::TreeOf(inst_.dir());
  ASSERT_TRUE(session_->Start(kSupplierMaintenancePath));
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(session_->keys_left(), 0u);

  auto expected = before;
  auto change_record = [&](std::string_view dos_name, std::size_t length, std::uint64_t n, const auto& record) {
    const std::string host = fs::relative(company_.files().Resolve(dos_name), inst_.dir()).string();
    expected[host].replace((n - 1) * length, length, reinterpret_cast<const char*>(&record), sizeof record);
  };
  SupplierRecord supplier = company_.Supplier(2);
  EXPECT_EQ(supplier.name.str(), pasted.substr(0, 30));
  change_record(company_.data_file_names()[8], sizeof(SupplierRecord), 2, supplier);
  change_record(directory_name_, sizeof(SupplierDirectoryRecord), 2, Directory(2));
  EXPECT_EQ(Directory(2).name.Trimmed(), pasted.substr(0, 30));
  EXPECT_EQ(testkit::TreeOf(inst_.dir()), expected);
}

TEST_F(SupplierMaintenanceTest, RenameWritesAFreeOrNeverWrittenDirectoryRecordWhole) {
  SupplierDirectoryRecord never_written;
  std::memset(&never_written, 0, sizeof never_written);
  SupplierDirectoryRecord free_with_data = SupplierDirectoryRecord::Deleted();
  free_with_data.text_42.Set("RESTO DE UN PROVEEDOR BORRADO");
  for (const SupplierDirectoryRecord& start : {never_written, free_with_data}) {
    PutDirectory(3, start);
    Supcom(Keys("3\r\rFERRETERIA LOPEZ E HIJOS\r") + kEsc);
    EXPECT_EQ(BytesOf(Directory(3)), BytesOf(SupplierDirectoryRecord::InUse("FERRETERIA LOPEZ E HIJOS")));
  }
}

TEST_F(SupplierMaintenanceTest, RenameStartsFromTheStoredName) {
  // Enter at once accepts the name as shown: the supplier is written again
  // under the same name.
  Supcom(Keys("2\r\r"));
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(9, 10, 30), Padded("LOPEZ HERMANOS", 30));
  EXPECT_EQ(session_->Row(23), Line80("  Nombre del proveedor.  ESC para regresar. "));
}

TEST_F(SupplierMaintenanceTest, ExistingSupplierShowsItsNameAndTheDeleteChoice) {
  Supcom(Keys("2\r"));
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(7, 10, 4), "   2");
  EXPECT_EQ(session_->Text(9, 10, 30), Padded("LOPEZ HERMANOS", 30));
  EXPECT_EQ(session_->Text(7, 18, 8), "<1> baja");
  EXPECT_EQ(session_->AttrAt(7, 18), kFace);
  EXPECT_EQ(session_->Row(23), Line80("  Si indica 1, el proveedor será borrado. Enter=modificar. ESC=regresar"));
}

TEST_F(SupplierMaintenanceTest, DeletesWhetherItHasPurchasesOrNot) {
  for (int n : {2, 3}) {
    const int before = InUse();
    const SupplierRecord old = company_.Supplier(n);
    Supcom(Keys(std::to_string(n) + "\r1") + kEsc);
    EXPECT_FALSE(session_->script_ended());
    // Status and name only: what was posted to the supplier stays.
    SupplierRecord expected = old;
    expected.status.set(kFreeSlotMark);
    expected.name.Blank();
    EXPECT_EQ(BytesOf(company_.Supplier(n)), BytesOf(expected)) << "supplier " << n;
    EXPECT_EQ(InUse(), before - 1) << "supplier " << n;
    EXPECT_EQ(BytesOf(Directory(n)), BytesOf(SupplierDirectoryRecord::Deleted())) << "supplier " << n;
  }
}

TEST_F(SupplierMaintenanceTest, AddedAgainAfterADeleteStartsFromZero) {
  Supcom(Keys("2\r1") + Keys("2\rOTRO PROVEEDOR\r") + kEsc);
  const SupplierRecord again = company_.Supplier(2);
  EXPECT_TRUE(again.InUse());
  EXPECT_EQ(again.name.Trimmed(), "OTRO PROVEEDOR");
  EXPECT_EQ(again.last_purchase_date.str(), "      ");
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(again.Month(m).get(), 0) << "month " << m;
}

TEST_F(SupplierMaintenanceTest, InvalidNumbersAreRefused) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"0\r", "   0"},
      {"21\r", "  21"},  // the capacity is 20
      {"-3\r", "  -3"},
      {"abc\r", "   0"},
  };
  for (const Case& c : cases) {
    Supcom(Keys(c.typed));
    ASSERT_TRUE(session_->script_ended()) << c.typed;  // waiting for the key of the message
    EXPECT_EQ(session_->Text(23, 2, 11), "Invalido...") << c.typed;
    EXPECT_EQ(session_->Text(7, 10, 4), c.shown) << c.typed;
  }
}

TEST_F(SupplierMaintenanceTest, FourZerosWithEveryNumberInUseAreRefused) {
  for (int n = 4; n <= 20; ++n) company_.AddSupplierAt(n, "PROVEEDOR " + std::to_string(n));
  const int before = InUse();
  Supcom(Keys("0000"));
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(23, 2, 11), "Invalido...");
  EXPECT_EQ(session_->Text(7, 10, 4), "   0");
  EXPECT_EQ(InUse(), before);
}

TEST_F(SupplierMaintenanceTest, AllBlankNameIsRefused) {
  const auto old = BytesOf(company_.Supplier(4));
  Supcom(Keys("4\r   \r"));
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(23, 2, 25), "Debe indicar un nombre...");
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->AttrAt(23, 1), kMessage);
  EXPECT_EQ(session_->screen().beep_count(), 1);
  EXPECT_EQ(BytesOf(company_.Supplier(4)), old);
}

TEST_F(SupplierMaintenanceTest, BackingOutWritesNothing) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"Esc at a new supplier's name", Keys("4\r") + kEsc + kEsc},
      {"Up at a new supplier's name", Keys("4\rNUE") + kUp + kEsc},
      {"Esc at the delete choice", Keys("2\r") + kEsc + kEsc},
      {"Esc at a rename", Keys("2\r\rOTRO") + kEsc + kEsc},
      {"a refused name, then Esc", Keys("4\r \r") + 'x' + kEsc + kEsc},
  };
  for (const Case& c : cases) {
    const int before = InUse();
    const auto four = BytesOf(company_.Supplier(4));
    const auto two = BytesOf(company_.Supplier(2));
    const auto directory_four = BytesOf(Directory(4));
    const auto directory_two = BytesOf(Directory(2));
    Supcom(c.keys);
    EXPECT_FALSE(session_->script_ended()) << c.what;
    EXPECT_EQ(InUse(), before) << c.what;
    EXPECT_EQ(BytesOf(company_.Supplier(4)), four) << c.what;
    EXPECT_EQ(BytesOf(company_.Supplier(2)), two) << c.what;
    EXPECT_EQ(BytesOf(Directory(4)), directory_four) << c.what;
    EXPECT_EQ(BytesOf(Directory(2)), directory_two) << c.what;
  }
}

TEST_F(SupplierMaintenanceTest, F8PicksBySupplierNameAndGoesOnAsIfTyped) {
  Supcom(Keys("") + kF8 + Keys("LOPEZ\r") + kUp + kEnter);
  ASSERT_TRUE(session_->script_ended());  // at the delete choice of the pick
  EXPECT_EQ(session_->Text(7, 10, 4), "   3");  // FERRETERIA LOPEZ, the first listed
  EXPECT_EQ(session_->Text(9, 10, 30), Padded("FERRETERIA LOPEZ", 30));
  EXPECT_EQ(session_->Text(7, 18, 8), "<1> baja");
}

TEST_F(SupplierMaintenanceTest, F8WithoutAPickAsksTheNumberAgain) {
  Supcom(Keys("") + kF8 + kEsc + Keys("5\rNUEVO\r") + kEsc);
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(company_.Supplier(5).name.Trimmed(), "NUEVO");
}

// --- Other workstations meanwhile -------------------------------------------------

TEST_F(SupplierMaintenanceTest, RenameKeepsAPurchasePostedWhileTheNameWasTyped) {
  const std::vector<Key> keys = Keys("2\r\rLOPEZ S.A.\r") + kEsc;
  // Just before the Enter that ends the name, a capture posts 250 to March.
  SupcomWithMeanwhile(keys, keys.size() - 2, [&] {
    company_.UpdateSupplier(2, [](SupplierRecord& r) { r.AddPurchase("240320", 250); });
  });
  const SupplierRecord two = company_.Supplier(2);
  EXPECT_EQ(two.name.Trimmed(), "LOPEZ S.A.");
  EXPECT_EQ(two.Month(3).get(), 1750.25);
  EXPECT_EQ(two.last_purchase_date.str(), "240320");
}

TEST_F(SupplierMaintenanceTest, AddKeepsTheMovementCounterRaisedMeanwhile) {
  const int before = InUse();
  const std::vector<Key> keys = Keys("6\rNUEVO\r") + kEsc;
  SupcomWithMeanwhile(keys, keys.size() - 2,
                      [&] { company_.UpdateCompany([](CompanyRecord& r) { r.last_movement_number.set(57); }); });
  const CompanyRecord company = company_.Company();
  EXPECT_EQ(company.LastMovementNumber(), 57u);
  EXPECT_EQ(company.suppliers_in_use.get(), before + 1);
}

TEST_F(SupplierMaintenanceTest, NumberTakenMeanwhileIsNotOverwritten) {
  const int before = InUse();
  // Another workstation adds supplier 6 while this one types its name; this
  // add is refused with "Ya existe..." and a key.
  const std::vector<Key> keys = Keys("6\rMIO\r") + 'x' + kEsc;
  SupcomWithMeanwhile(keys, keys.size() - 3, [&] { company_.AddSupplierAt(6, "DEL OTRO"); });
  EXPECT_EQ(company_.Supplier(6).name.Trimmed(), "DEL OTRO");
  EXPECT_EQ(InUse(), before + 1);  // the other's add only
  EXPECT_EQ(BytesOf(Directory(6)), BytesOf(SupplierDirectoryRecord::InUse("DEL OTRO")));
}

TEST_F(SupplierMaintenanceTest, SupplierDeletedMeanwhileIsNeitherRenamedNorCountedTwice) {
  auto delete_elsewhere = [&] {
    company_.UpdateSupplier(3, [](SupplierRecord& r) {
      r.status.set(kFreeSlotMark);
      r.name.Blank();
    });
    company_.UpdateCompany([](CompanyRecord& r) { r.suppliers_in_use.set(r.suppliers_in_use.get() - 1); });
  };
  {
    const int before = InUse();
    const std::vector<Key> keys = Keys("3\r1") + 'x' + kEsc;  // "No existe..." and its key
    SupcomWithMeanwhile(keys, 2, delete_elsewhere);
    EXPECT_FALSE(company_.Supplier(3).InUse());
    EXPECT_EQ(InUse(), before - 1);
  }
  company_.AddSupplierAt(3, "FERRETERIA LOPEZ");
  {
    const int before = InUse();
    const std::vector<Key> keys = Keys("3\r\rNUEVO NOMBRE\r") + 'x' + kEsc;
    SupcomWithMeanwhile(keys, keys.size() - 3, delete_elsewhere);
    EXPECT_FALSE(company_.Supplier(3).InUse());
    EXPECT_EQ(InUse(), before - 1);
  }
}

TEST_F(SupplierMaintenanceTest, FirstFreeNumberTakenMeanwhileIsRefusedWithItsMessage) {
  const int before = InUse();
  // "0000" finds number 4 free; another workstation adds supplier 4 while
  // this one types the name. The program waits at the message.
  const std::vector<Key> keys = Keys("0000MIO\r");
  Workstation ws(inst_.dir(), Settings(),
                 std::make_unique<MeanwhileConsole>(keys, keys.size() - 1,
                                                    [&] { company_.AddSupplierAt(4, "DEL OTRO"); }),
                 AllPrograms());
  EXPECT_THROW(ws.Run(kSupplierMaintenancePath), ScriptEnded);
  EXPECT_EQ(Cp437ToUtf8(ws.screen().RowText(23)).substr(1, 30), "Ya existe...                  ");
  EXPECT_EQ(company_.Supplier(4).name.Trimmed(), "DEL OTRO");
  EXPECT_EQ(InUse(), before + 1);  // the other's add only
  EXPECT_EQ(BytesOf(Directory(4)), BytesOf(SupplierDirectoryRecord::InUse("DEL OTRO")));
}

TEST_F(SupplierMaintenanceTest, TwoWorkstationsAddingWithTheFirstFreeNumberCountEveryAdd) {
  // Both add eight suppliers with "0000", so they often find the same
  // number. An add that loses is refused with "Ya existe..." and takes the
  // Home key after it; an add that wins leaves the Home key to the next
  // number prompt, where it changes nothing. 16 adds for the 17 free numbers.
  const int before = InUse();
  std::vector<std::string> names;
  auto script = [&](const std::string& prefix) {
    std::vector<Key> keys;
    for (int i = 1; i <= 8; ++i) {
      names.push_back(prefix + " " + std::to_string(i));
      keys = keys + Keys("0000" + names.back() + "\r") + kHome;
    }
    return keys + kEsc;
  };
  testkit::WorkstationProcess a(inst_.dir(), std::string(kSupplierMaintenancePath), script("PRIMERA"));
  testkit::WorkstationProcess b(inst_.dir(), std::string(kSupplierMaintenancePath), script("SEGUNDA"));
  a.Start();
  b.Start();
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);

  // Each number in use holds one added name, no name is in two numbers, and
  // the directory says the same; the count in use is the numbers in use.
  std::set<std::string> added;
  int in_use = 0;
  for (int n = 1; n <= 20; ++n) {
    const SupplierRecord supplier = company_.Supplier(n);
    if (!supplier.InUse()) {
      EXPECT_GT(n, 3) << "supplier " << n;
      continue;
    }
    ++in_use;
    if (n <= 3) continue;
    const std::string name = supplier.name.Trimmed();
    EXPECT_THAT(names, ::testing::Contains(name)) << "supplier " << n;
    EXPECT_TRUE(added.insert(name).second) << name << " added twice";
    EXPECT_EQ(BytesOf(Directory(n)), BytesOf(SupplierDirectoryRecord::InUse(supplier.name.str()))) << "supplier " << n;
  }
  EXPECT_EQ(InUse(), in_use);
  EXPECT_EQ(InUse(), before + static_cast<int>(added.size()));
  // The numbers are taken from the lowest up: the free ones are all above.
  for (int n = 4; n < 4 + static_cast<int>(added.size()); ++n) EXPECT_TRUE(company_.Supplier(n).InUse()) << n;
}

}  // namespace
}  // namespace compras
