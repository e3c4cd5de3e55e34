// MODCOM on a headless workstation: the form and the display of a selected
// document, the refusals, the cancellation taking back exactly what its
// registration added, the change of the header written over the record as
// it is now, the prompts' way back, and the suite flags.
#include "documents/correction_program.h"

#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/records/company_record.h"
#include "common/records/item_accumulators.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using capture_test::AllFiles;
using capture_test::ChangedFiles;
using capture_test::Row80;
using testkit::HeadlessSession;
using testkit::TempInstallation;

// The company of the capture's tests (subcategories 1 "MATERIALES", 3
// "PINTURAS" and 10 "VARIOS" in use, warehouse 2 "BODEGA NORTE", working
// date 240315), with two suppliers, two items and, as document 1, a March
// purchase received in warehouse 2 that the posting has added to the
// files: 5 TORNILLO in slot 1, a concept line in slot 2, 4 TUERCA in slot
// 3, an item deleted since in slot 4; classes 1 and 3; subtotal 17.50.
class CorrectionTest : public ::testing::Test {
 protected:
  CorrectionTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), capture_test::CaptureOptions())) {
    company_.AddSupplier("FERRETERA DEL BAJIO");
    company_.AddSupplier("PINTURAS DEL NORTE");
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
    company_.AddDocument({.invoice_number = "1205",
                          .date = "240312",
                          .supplier = 1,
                          .lines = {{"1010002", 5, 2.5}, {}, {"1010003", 4, 1.25}, {"1020009", 3, 1}},
                          .class_amounts = Amounts(12.5, 5),
                          .vat = 2.8,
                          .warehouse = '2'});
    // What its registration added, on top of earlier purchases.
    company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(2, 3).set(20); });
    company_.UpdateAccumulators("1010003", [](ItemAccumulators& a) { a.Entries(2, 3).set(10); });
    company_.UpdateSupplier(1, [](SupplierRecord& s) { s.Month(3).set(100); });
    inst_.WriteFile("DIRAVE.RUV", std::string(104, '1'));
  }

  // Class 1 and class 3 amounts, the others 0.
  static std::array<double, 10> Amounts(double one, double three) {
    std::array<double, 10> a{};
    a[0] = one;
    a[2] = three;
    return a;
  }

  // Runs MODCOM on `keys` ("\x01" stands for F8, "\x02" for Up); the
  // session stays for its screen.
  void Run(std::string_view keys) {
    session_.reset();
    session_ = std::make_unique<HeadlessSession>(inst_);
    for (char k : keys) {
      if (k == '\x01') {
        session_->Press(kF8);
      } else if (k == '\x02') {
        session_->Press(kUp);
      } else {
        session_->Type(std::string(1, k));
      }
    }
    ASSERT_TRUE(session_->Start(kCorrectionProgramPath));
  }
  std::string Row(int row) const { return session_->Row(row); }
  std::string Flags() const { return inst_.ReadFile("DIRAVE.RUV"); }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

template <class R>
std::string BytesOf(const R& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// The files a run changed, the workstation's own directory left out.
std::vector<std::string> DataFilesChanged(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const std::string& f : ChangedFiles(before, after)) {
    if (f.rfind("ESTACION", 0) != 0) changed.push_back(f);
  }
  return changed;
}

const std::string kFlagsAllUp(104, '1');

// The flags file with 97, 100 and 101 lowered.
std::string FlagsLowered() {
  std::string flags = kFlagsAllUp;
  for (int n : {97, 100, 101}) flags[static_cast<std::size_t>(n - 1)] = '0';
  return flags;
}

// --- The form and the display --------------------------------------------------------

TEST_F(CorrectionTest, ARegisteredPurchaseIsShownWithItsHeaderClassesAndSubtotal) {
  Run("1\r");
  ASSERT_TRUE(session_->script_ended());  // at the choice
  EXPECT_EQ(Row(6), Row80(" Registro     1    <1> baja"));
  EXPECT_EQ(Row(9), Row80("          │Factura   1205   Fecha 240312 12-Mar-24  MATERIALES  │       12.50│"));
  EXPECT_EQ(Row(10), Row80("          │                                                     │            │"));
  EXPECT_EQ(Row(11), Row80("          │Proveed    1        Tm C                 PINTURAS    │        5.00│"));
  EXPECT_EQ(Row(13), Row80("          │Nombre  FERRETERA DEL BAJIO                          │            │"));
  EXPECT_EQ(Row(15), Row80("          │T camb        1.0000                                 │            │"));
  EXPECT_EQ(Row(18), Row80("   ┌─────┐│                                         VARIOS      │        0.00│"));
  EXPECT_EQ(Row(19), Row80(" Ur│    1││                                                     ├────────────│"));
  EXPECT_EQ(Row(20), Row80(" Mx│   50││                                         Total       │       17.50│"));
  EXPECT_EQ(Row(21), Row80("   └─────┘└──────────────────────────────────────────────────────────────────┘"));
  EXPECT_EQ(Row(23), Row80("  Si indica 1, el registro será borrado.  ESC regresar "));
  // The record, the invoice, the supplier and the rate blink; the rest is
  // on the box's face; the choice's cell is the input.
  for (auto [row, col] : {std::pair{6, 15}, {9, 20}, {11, 23}, {15, 31}}) {
    EXPECT_EQ(session_->AttrAt(row, col), kMessage) << row << "," << col;
  }
  for (auto [row, col] : {std::pair{9, 35}, {9, 42}, {11, 35}, {13, 20}, {9, 77}, {20, 77}, {6, 20}}) {
    EXPECT_EQ(session_->AttrAt(row, col), kFace) << row << "," << col;
  }
  EXPECT_EQ(session_->AttrAt(6, 18), kInput);
  EXPECT_EQ(session_->AttrAt(9, 12), kShadow);
}

TEST_F(CorrectionTest, OtherDocumentsAreShownWithTheirLabelsAndRefusedWithTheirMessage) {
  struct Case {
    const char* what;
    DocumentFields document;
    std::string message;
    std::string invoice_label;
  };
  const std::vector<Case> cases = {
      {"deleted by another system", {.invoice_number = "77", .date = "240301", .status = 1},
       "Factura dada de baja...", "Factura"},
      {"cancelled", {.invoice_number = "77", .date = "240301", .type = kCancelledDocument},
       "Factura cancelada...", "Folio  "},
      {"entries", {.invoice_number = "77", .date = "240301", .type = kEntriesDocument},
       "Este registro no es una compra...", "Folio  "},
      {"returns", {.invoice_number = "77", .date = "240301", .type = kReturnsDocument},
       "Este registro no es una compra...", "Folio  "},
      {"free slot", {.invoice_number = "77", .date = "240301", .status = kFreeSlotMark}, "No existe...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempInstallation inst;
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), capture_test::CaptureOptions());
    company.AddSupplier("FERRETERA DEL BAJIO");
    company.AddDocument(c.document);
    const auto before = AllFiles(inst.dir());
    {
      HeadlessSession s(inst);
      s.Type("1\r");
      ASSERT_TRUE(s.Start(kCorrectionProgramPath));
      ASSERT_TRUE(s.script_ended());  // the message waits for its key
      // The message up to the cell of the key it waits for, at column 33.
      const std::string shown = c.message.substr(0, 31);
      EXPECT_EQ(s.Text(23, 2, static_cast<int>(shown.size())), shown);
      if (!c.invoice_label.empty()) {
        EXPECT_EQ(s.Text(9, 12, 7), c.invoice_label);
        EXPECT_EQ(s.Text(9, 20, 6), "    77");
      }
      EXPECT_EQ(s.Text(6, 20, 8), "        ");  // no choice offered
    }
    {
      // The key, then the record prompt again: Esc ends the program.
      HeadlessSession s(inst);
      s.Type("1\r\r\x1b");
      ASSERT_TRUE(s.Start(kCorrectionProgramPath));
      EXPECT_FALSE(s.script_ended());
    }
    EXPECT_THAT(DataFilesChanged(before, AllFiles(inst.dir())), ::testing::IsEmpty());
  }
}

TEST_F(CorrectionTest, RecordNumbersOutsideTheDocumentsAreInvalid) {
  struct Case {
    const char* typed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"0\r", "Invalido..."}, {"2\r", "Invalido..."}, {"\r", "Invalido..."}, {"-1\r", "Invalido..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Run(c.typed);
    ASSERT_TRUE(session_->script_ended());
    EXPECT_EQ(session_->Text(23, 2, static_cast<int>(c.message.size())), c.message);
  }
}

TEST_F(CorrectionTest, DamagedDocumentsAreShownAndTheirCancellationIsRefusedWithNothingWritten) {
  struct Case {
    const char* what;
    DocumentFields document;
    std::string name;  // at 13,20
    std::string date_text;  // at 9,42
  };
  const std::vector<Case> cases = {
      {"supplier -3", {.invoice_number = "88", .date = "240301", .supplier = -3, .lines = {{"1010002", 1, 1}}},
       "INVALIDO", "01-Mar-24"},
      {"supplier past the capacity", {.invoice_number = "88", .date = "240301", .supplier = 21,
                                      .lines = {{"1010002", 1, 1}}},
       "INVALIDO", "01-Mar-24"},
      {"warehouse X", {.invoice_number = "88", .date = "240301", .lines = {{"1010002", 1, 1}}, .warehouse = 'X'},
       "FERRETERA DEL BAJIO", "01-Mar-24"},
      {"warehouse 0", {.invoice_number = "88", .date = "240301", .lines = {{"1010002", 1, 1}}, .warehouse = '0'},
       "FERRETERA DEL BAJIO", "01-Mar-24"},
      {"date 9913AA", {.invoice_number = "88", .date = "9913AA", .lines = {{"1010002", 1, 1}}},
       "FERRETERA DEL BAJIO", "01-Ene-93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempInstallation inst;
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), capture_test::CaptureOptions());
    company.AddSupplier("FERRETERA DEL BAJIO");
    company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company.AddDocument(c.document);
    const auto before = AllFiles(inst.dir());
    {
      HeadlessSession s(inst);
      s.Type("1\r");
      ASSERT_TRUE(s.Start(kCorrectionProgramPath));
      EXPECT_EQ(s.Text(13, 20, static_cast<int>(c.name.size())), c.name);
      EXPECT_EQ(Cp437ToUtf8(s.screen().RowText(9).substr(41, 9)), c.date_text);
    }
    {
      HeadlessSession s(inst);
      s.Type("1\r1");
      ASSERT_TRUE(s.Start(kCorrectionProgramPath));
      ASSERT_TRUE(s.script_ended());
      EXPECT_EQ(s.Text(23, 2, 11), "Invalido...");
    }
    {
      HeadlessSession s(inst);
      s.Type("1\r1\r\x1b");
      ASSERT_TRUE(s.Start(kCorrectionProgramPath));
      EXPECT_FALSE(s.script_ended());  // the program went on to its end
    }
    EXPECT_THAT(DataFilesChanged(before, AllFiles(inst.dir())), ::testing::IsEmpty());
  }
}

// --- The cancellation --------------------------------------------------------------

TEST_F(CorrectionTest, CancellingTakesBackExactlyWhatTheRegistrationAdded) {
  const PurchaseDocument document = company_.Document(1);
  const ItemAccumulators tornillo = company_.Accumulators("1010002");
  const ItemAccumulators tuerca = company_.Accumulators("1010003");
  const SupplierRecord supplier = company_.Supplier(1);
  const SupplierRecord other = company_.Supplier(2);
  const double tax = company_.DocumentTax(1);
  const auto before = AllFiles(inst_.dir());

  Run("1\r1\x1b");
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(session_->screen().beep_count(), 1);

  PurchaseDocument freed = document;
  freed.status.set(kFreeSlotMark);
  EXPECT_EQ(BytesOf(company_.Document(1)), BytesOf(freed));
  ItemAccumulators tornillo_after = tornillo;
  tornillo_after.Entries(2, 3).set(15);
  EXPECT_EQ(BytesOf(company_.Accumulators("1010002")), BytesOf(tornillo_after));
  ItemAccumulators tuerca_after = tuerca;
  tuerca_after.Entries(2, 3).set(6);
  EXPECT_EQ(BytesOf(company_.Accumulators("1010003")), BytesOf(tuerca_after));
  SupplierRecord supplier_after = supplier;
  supplier_after.Month(3).set(100 - 17.5);
  EXPECT_EQ(BytesOf(company_.Supplier(1)), BytesOf(supplier_after));
  EXPECT_EQ(BytesOf(company_.Supplier(2)), BytesOf(other));
  EXPECT_EQ(company_.DocumentTax(1), tax);
  EXPECT_EQ(Flags(), FlagsLowered());
  // Only the documents, the accumulators, the suppliers and the flags: no
  // movement, item, tax or company byte.
  EXPECT_EQ(DataFilesChanged(before, AllFiles(inst_.dir())).size(), 4u);
}

TEST_F(CorrectionTest, AnEarlierYearsDocumentIsTakenBackFromTheMonthSlotOfItsDate) {
  company_.AddDocument({.invoice_number = "9",
                        .date = "231105",
                        .supplier = 2,
                        .lines = {{"1010002", 2, 10}},
                        .warehouse = '1'});
  company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(1, 11).set(8); });
  company_.UpdateSupplier(2, [](SupplierRecord& s) { s.Month(11).set(50); });
  Run("2\r1\x1b");
  EXPECT_EQ(company_.Accumulators("1010002").Entries(1, 11).get(), 6);
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 20);
  EXPECT_EQ(company_.Supplier(2).Month(11).get(), 30);
}

TEST_F(CorrectionTest, ASupplierFreedSinceKeepsItsFreeSlot) {
  company_.UpdateSupplier(1, [](SupplierRecord& s) { s.status.set(kFreeSlotMark); });
  const SupplierRecord freed = company_.Supplier(1);
  Run("1\r1\x1b");
  EXPECT_TRUE(company_.Document(1).IsFreeSlot());
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 15);
  EXPECT_EQ(BytesOf(company_.Supplier(1)), BytesOf(freed));
}

TEST_F(CorrectionTest, TheFlagsStayWhenNothingWasWritten) {
  const std::vector<std::string> cases = {
      "\x1b",                // Esc at the record prompt
      "1\r\x1b\x1b",         // Esc at the choice
      "1\r\r\x1b\x1b",       // Esc at the invoice
      "1\r\r\r\r\r\r\r\r\rC\x1b",  // every field kept, then "C" at the save prompt
  };
  for (const std::string& keys : cases) {
    SCOPED_TRACE(keys);
    const auto before = AllFiles(inst_.dir());
    Run(keys);
    EXPECT_FALSE(session_->script_ended());
    EXPECT_THAT(DataFilesChanged(before, AllFiles(inst_.dir())), ::testing::IsEmpty());
    EXPECT_EQ(Flags(), kFlagsAllUp);
  }
}

TEST_F(CorrectionTest, ACancelledDocumentPickedAgainFromTheKeptListDoesNotExist) {
  // F8 with an empty entry picks document 1 (the only one), cancels it;
  // the list of every document built in the run is shown again and still
  // lists it; picked, it is checked as a typed number.
  Run("\x01\r\r1\x01\r\r");
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(23, 2, 12), "No existe...");
  EXPECT_TRUE(company_.Document(1).IsFreeSlot());
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 15);  // taken back once
}

// --- The change ------------------------------------------------------------------------

TEST_F(CorrectionTest, AChangeWritesOnlyTheHeaderFieldsOverTheRecordAsItIsNow) {
  const PurchaseDocument document = company_.Document(1);
  const auto before = AllFiles(inst_.dir());
  // Invoice A-99, supplier 2 (its name kept), rate 17.5, class 1 10.00,
  // class 3 7.50, class 10 kept at 0; save.
  Run("1\r\rA-99\r2\r\r17.5\r10\r7.5\r\r1\x1b");
  EXPECT_FALSE(session_->script_ended());
  PurchaseDocument changed = document;
  changed.invoice_number.Set("  A-99");
  changed.supplier_number.set(2);
  changed.exchange_rate.set(17.5);
  changed.class_amounts[0].set(10);
  changed.class_amounts[2].set(7.5);
  EXPECT_EQ(BytesOf(company_.Document(1)), BytesOf(changed));
  EXPECT_EQ(Flags(), FlagsLowered());
  // The documents and the flags; the supplier's name written as it was.
  EXPECT_EQ(DataFilesChanged(before, AllFiles(inst_.dir())).size(), 2u);
  EXPECT_EQ(company_.Supplier(2).name.Trimmed(), "PINTURAS DEL NORTE");
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 100);  // no total moves to the new supplier
}

TEST_F(CorrectionTest, AFullDocumentFileDoesNotRefuseAChange) {
  // Capacity 1, last number 1: no slot is left, and a change needs none.
  company_.UpdateDocument(1, [](PurchaseDocument& d) { d.counter.set(1); });
  ASSERT_EQ(company_.DocumentCapacity(), company_.LastDocumentNumber());
  Run("1\r\rA-99\r");
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->AttrAt(11, 20), kInput);  // at the supplier prompt
  EXPECT_EQ(Row(23), Row80("  Número de proveedor.  F8 para consulta. "));
  Run("1\r\rA-99\r\r\r\r\r\r\r1\x1b");
  EXPECT_EQ(company_.Document(1).invoice_number.str(), "  A-99");
  EXPECT_EQ(company_.DocumentCapacity(), 1);  // record 1's counter kept by the save
}

TEST_F(CorrectionTest, ASumACentOffIsRefusedAndTheLastClassAskedAgain) {
  Run("1\r\r\r\r\r\r10\r7.49\r\r");
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(Row(23), Row80(" Importes diferentes, verifique..."));
  EXPECT_EQ(session_->AttrAt(23, 36), kInput);
  EXPECT_EQ(session_->Text(20, 66, 12), "       17.49");
  // The key; then the last class in use is asked again: 0.01 there makes
  // the sum right.
  Run("1\r\r\r\r\r\r10\r7.49\r\r" "x" ".01\r1\x1b");
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(company_.Document(1).class_amounts[9].get(), 0.01);
  EXPECT_EQ(company_.Document(1).class_amounts[2].get(), 7.49);
}

TEST_F(CorrectionTest, EscAtEachPromptGoesBackToTheOneBefore) {
  struct Case {
    const char* what;
    std::string keys;
    int row, col;  // the field the editor waits at afterwards
  };
  const std::vector<Case> cases = {
      {"the invoice: the record prompt", "1\r\r\x1b", 6, 11},
      {"the supplier: the invoice", "1\r\r\r\x1b", 9, 20},
      {"the name: the supplier", "1\r\r\r\r\x1b", 11, 20},
      {"the rate: the supplier", "1\r\r\r\r\r\x1b", 11, 20},
      {"the first class: the rate", "1\r\r\r\r\r\r\x1b", 15, 20},
      {"the second class: the first", "1\r\r\r\r\r\r\r\x1b", 9, 66},
      {"the third class: the second", "1\r\r\r\r\r\r\r\r\x1b", 11, 66},
      {"the save prompt: the last class", "1\r\r\r\r\r\r\r\r\r\x1b", 18, 66},
      {"Up at the supplier: the invoice", std::string("1\r\r\r") + "\x02", 9, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.keys);
    ASSERT_TRUE(session_->script_ended());
    EXPECT_EQ(session_->AttrAt(c.row, c.col), kInput);
  }
}

TEST_F(CorrectionTest, ANewSupplierTakesAFreeNumberAndRaisesTheCountInTheFile) {
  // Another workstation counted a supplier since the company record was
  // read at the selection: the count in the file goes up by one.
  Run("1\r\r\r5\r");
  ASSERT_TRUE(session_->script_ended());  // at the new supplier's name
  EXPECT_EQ(Row(23), Row80("  Nombre del proveedor.  Enter no modifica. "));
  company_.UpdateCompany([](CompanyRecord& r) { r.suppliers_in_use.set(7); });
  Run("1\r\r\r5\rNUEVO PROVEEDOR\r\r\r\r\r1\x1b");
  EXPECT_FALSE(session_->script_ended());
  const SupplierRecord created = company_.Supplier(5);
  EXPECT_EQ(created.status.get(), kInUseMark);
  EXPECT_EQ(created.name.Trimmed(), "NUEVO PROVEEDOR");
  EXPECT_EQ(created.last_purchase_date.str(), "      ");
  EXPECT_EQ(created.Month(3).get(), 0);
  EXPECT_EQ(company_.Company().suppliers_in_use.get(), 8);
  EXPECT_EQ(company_.Document(1).supplier_number.get(), 5);
}

TEST_F(CorrectionTest, ANewSupplierMayHaveAnEmptyName) {
  Run("1\r\r\r6\r\r\r\r\r\r1\x1b");
  EXPECT_EQ(company_.Supplier(6).status.get(), kInUseMark);
  EXPECT_EQ(company_.Supplier(6).name.str(), std::string(30, ' '));
  EXPECT_EQ(company_.Document(1).supplier_number.get(), 6);
}

TEST_F(CorrectionTest, SupplierAndNameAndRateAnswersAreChecked) {
  struct Case {
    const char* what;
    std::string keys;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"supplier 0", "1\r\r\r0\r", "Invalido..."},
      {"supplier past the capacity", "1\r\r\r21\r", "Invalido..."},
      {"a blank name for a supplier in use", "1\r\r\r2\r \r", "Invalido..."},
      {"a rate above 999999.9999", "1\r\r\r\r\r1000000\r", "Invalido..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.keys);
    ASSERT_TRUE(session_->script_ended());
    EXPECT_EQ(session_->Text(23, 2, static_cast<int>(c.message.size())), c.message);
  }
}

TEST_F(CorrectionTest, EnterAtAnEmptyRateKeepsZero) {
  company_.UpdateDocument(1, [](PurchaseDocument& d) { d.exchange_rate.set(0); });
  Run("1\r\r\r\r\r\r\r\r\r1\x1b");
  EXPECT_EQ(company_.Document(1).exchange_rate.get(), 0);
  EXPECT_EQ(Flags(), FlagsLowered());
}

TEST_F(CorrectionTest, AReplacedDateIsWhatASaveWritesBack) {
  struct Case {
    std::string stored;
    std::string written;
  };
  const std::vector<Case> cases = {{"      ", "240315"}, {"9913AA", "930101"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    company_.UpdateDocument(1, [&](PurchaseDocument& d) { d.invoice_date.Set(c.stored); });
    Run("1\r\r\r\r\r\r\r\r\r1\x1b");
    EXPECT_EQ(company_.Document(1).invoice_date.str(), c.written);
  }
}

}  // namespace
}  // namespace compras
