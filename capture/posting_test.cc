// Registering a purchase: every record it writes, byte for byte, in the
// builds where the amounts differ; the lines that move no stock; the item
// changed or deleted elsewhere meanwhile; the file filled by another
// workstation; the reprint question.
#include "capture/posting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testkit/posting_test_support.h"
#include "common/file_names.h"
#include "common/flags.h"
#include "common/month_totals_gate.h"
#include "common/print_lines.h"
#include "common/records/document_tax_record.h"
#include "common/records/stock_movement.h"
#include "platform/keys.h"

namespace compras {
namespace {

using namespace posting_test;

class PostingTest : public ::testing::Test {
 protected:
  PostingTest()
      : company_(testkit::MakeEmptyCompany(inst_.dir(), PostingOptions())), registry_(RegistryWithProbe(&body_)) {
    FillPostingCompany(company_);
    const DataFileName names(company_.data_file_names()[0]);
    item_file_ = names.ItemFileName();
    tax_file_ = names.DocumentTaxFileName();
    kardex_file_ = names.KardexFileName();
  }

  // Registers `document` in `build` on a workstation that answers with
  // `keys`; returns the document as posting left it.
  CaptureDocument Post(const CaptureBuild& build, CaptureDocument document,
                       CaptureMode mode = CaptureMode::kRegisterOnly, std::string_view keys = "") {
    body_ = [&](SystemProgram& p) {
      PackDocumentLines(document);
      PostPurchase(p, build, document, mode, posted_);
    };
    session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(kProbePath));
    return document;
  }

  // The host path of a company file, relative to the installation.
  std::string Rel(std::string_view dos_name) const {
    return std::filesystem::relative(company_.files().Resolve(dos_name), inst_.dir()).string();
  }
  std::string Data(int i) const { return company_.data_file_names()[static_cast<std::size_t>(i)]; }
  std::string CompanyFile() const { return Data(3); }
  std::string AccumulatorFile() const { return Data(5); }
  std::string DocumentFile() const { return Data(7); }
  std::string SupplierFile() const { return Data(8); }

  // One record as the test expects it after registering.
  struct Expected {
    std::string file;  // DOS name
    std::uint64_t record;
    std::string bytes;
  };
  template <class R>
  Expected Want(const std::string& file, std::uint64_t record, const R& bytes) {
    return {file, record, BytesOf(bytes)};
  }

  // Checks that the files of the data drive changed in exactly these
  // records, and that each holds exactly these bytes.
  void ExpectChanges(const std::map<std::string, std::string>& before, const std::vector<Expected>& expected) {
    const std::map<std::string, std::string> after = AllFiles(inst_.dir() / "F");
    std::map<std::string, std::vector<std::uint64_t>> want_changed;
    for (const Expected& e : expected) {
      const std::string rel = std::filesystem::relative(company_.files().Resolve(e.file), inst_.dir() / "F").string();
      want_changed[rel].push_back(e.record);
      const std::string& bytes = after.at(rel);
      const std::size_t start = (e.record - 1) * e.bytes.size();
      ASSERT_LE(start + e.bytes.size(), bytes.size()) << e.file << " record " << e.record;
      const std::string got = bytes.substr(start, e.bytes.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != e.bytes[i]) {
          ADD_FAILURE() << e.file << " record " << e.record << " differs first at position " << i + 1;
          break;
        }
      }
    }
    for (const auto& [rel, bytes] : after) {
      const auto it = before.find(rel);
      const std::string old = it == before.end() ? std::string() : it->second;
      std::vector<std::uint64_t> want = want_changed[rel];
      std::sort(want.begin(), want.end());
      const std::size_t length = RecordLengthOf(rel);
      EXPECT_EQ(ChangedRecords(old, bytes, length), want) << rel;
    }
  }

  std::size_t RecordLengthOf(const std::string& rel) const {
    const std::map<std::string, std::size_t> lengths = {
        {Rel(CompanyFile()), kCompanyFile.record_length},
        {Rel(AccumulatorFile()), kItemAccumulatorFile.record_length},
        {Rel(DocumentFile()), kPurchaseDocumentFile.record_length},
        {Rel(SupplierFile()), kSupplierFile.record_length},
        {Rel(item_file_), kItemFile.record_length},
        {Rel(tax_file_), kDocumentTaxFile.record_length},
        {Rel(kardex_file_), kKardexFile.record_length},
    };
    const auto it = lengths.find("F/" + rel);
    return it == lengths.end() ? 1 : it->second;
  }

  StockMovement Movement(std::string_view code, int n, double quantity, double cost, double amount, char w) {
    StockMovement m{};
    m.status.set(kInUseMark);
    m.item_code.Set(code);
    m.date.Set("240315");
    m.document_number.set(n);
    m.line_status.set('C');
    m.movement_type.set('C');
    m.quantity.set(quantity);
    m.unit_cost.set(cost);
    m.amount.set(amount);
    m.other_warehouse.set(' ');
    m.warehouse.set(static_cast<std::uint8_t>(w));
    m.record_marker.set(1);
    return m;
  }

  // What the records of a two-line purchase as document n hold now.
  struct TwoLineRecords;
  TwoLineRecords RecordsBefore(int n);
  // The movements' amounts are the line amounts (25 and 5 unless given).
  void ExpectTwoLineChanges(const std::map<std::string, std::string>& before, const TwoLineRecords& want, int n,
                            double first_amount = 25, double second_amount = 5);

  std::vector<StockMovement> Movements() {
    std::vector<StockMovement> out;
    const std::string bytes = session_->FileBytes(kardex_file_);
    for (std::size_t at = 0; at + sizeof(StockMovement) <= bytes.size(); at += sizeof(StockMovement)) {
      StockMovement m;
      std::memcpy(&m, bytes.data() + at, sizeof m);
      out.push_back(m);
    }
    return out;
  }

  TempInstallation inst_;
  TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
  bool posted_ = false;
  std::string item_file_, tax_file_, kardex_file_;
};

// --- Every record of one purchase, byte for byte ------------------------------

// The records a two-line purchase writes, changed by the test from what
// they held before.
struct PostingTest::TwoLineRecords {
  PurchaseDocument document, counter;
  DocumentTaxRecord tax;
  SupplierRecord supplier;
  ItemAccumulators tornillo_acc, tuerca_acc;
  ItemRecord tornillo, tuerca;
  CompanyRecord company;

  // The document of the two lines, all of it in class 1.
  void PostDocument(double class1, double rate) {
    PurchaseDocument& d = document;
    d.status.set(0);
    d.invoice_number.Set("   123");
    d.invoice_date.Set("240315");
    d.supplier_number.set(1);
    for (auto& a : d.class_amounts) a.set(0);
    d.class_amounts[0].set(class1);
    d.exchange_rate.set(rate);
    d.BlankLines();
    d.SetLine(1, "1010002", 10, 2.5);
    d.SetLine(2, "1010003", 4, 1.25);
    d.document_type.set('C');
    d.transfer_mark.set(' ');
    d.reserved_694.Set("  ");
    d.sending_warehouse.set(' ');
    d.receiving_warehouse.set('2');
    d.record_marker.set(1);
  }

  // The two lines in warehouse 2, month 3, and their two movements.
  void PostLines() {
    tornillo_acc.Entries(2, 3).set(10);
    tornillo_acc.previous_cost_date.Set("240210");
    tornillo_acc.previous_unit_cost.set(2.5);
    tornillo_acc.last_cost_date.Set("240315");
    tornillo_acc.last_unit_cost.set(2.5);
    tuerca_acc.Entries(2, 3).set(4);
    tuerca_acc.previous_cost_date.Set("240220");
    tuerca_acc.previous_unit_cost.set(1.25);
    tuerca_acc.last_cost_date.Set("240315");
    tuerca_acc.last_unit_cost.set(1.25);
    tornillo.last_purchase_date.Set("240315");
    tornillo.purchase_price.set(2.5);
    tornillo.analysis_unit_cost.set(0.625);  // factor 4
    tuerca.last_purchase_date.Set("240315");
    tuerca.purchase_price.set(1.25);
    tuerca.analysis_unit_cost.set(1.25);
    company.last_movement_number.set(2);
  }
};

PostingTest::TwoLineRecords PostingTest::RecordsBefore(int n) {
  return {company_.Document(n),          company_.Document(2),         {},
          company_.Supplier(1),          company_.Accumulators("1010002"), company_.Accumulators("1010003"),
          company_.Item("1010002"),      company_.Item("1010003"),     company_.Company()};
}

// The records of document n and its lines, and no other record of the data
// drive. The movements' amounts are the line amounts (in dollars in K01COM,
// times the rate in K02COM).
void PostingTest::ExpectTwoLineChanges(const std::map<std::string, std::string>& before,
                                       const TwoLineRecords& want, int n, double first_amount,
                                       double second_amount) {
  const std::uint64_t tornillo = company_.ItemRecordNumberOf("1010002");
  const std::uint64_t tuerca = company_.ItemRecordNumberOf("1010003");
  const auto record = static_cast<std::uint64_t>(n);
  ExpectChanges(before, {
                            Want(DocumentFile(), record, want.document),
                            Want(DocumentFile(), 2, want.counter),
                            Want(tax_file_, record, want.tax),
                            Want(SupplierFile(), 1, want.supplier),
                            Want(AccumulatorFile(), tornillo, want.tornillo_acc),
                            Want(AccumulatorFile(), tuerca, want.tuerca_acc),
                            Want(item_file_, tornillo, want.tornillo),
                            Want(item_file_, tuerca, want.tuerca),
                            Want(kardex_file_, 1, Movement("1010002", n, 10, 2.5, first_amount, '2')),
                            Want(kardex_file_, 2, Movement("1010003", n, 4, 1.25, second_amount, '2')),
                            Want(CompanyFile(), 1, want.company),
                        });
}

TEST_F(PostingTest, PesosPurchaseOfTwoLinesWritesExactlyTheseRecords) {
  const auto before = AllFiles(inst_.dir() / "F");
  TwoLineRecords want = RecordsBefore(1);

  const CaptureDocument posted = Post(kCaptureK00, TwoLinePurchase());
  EXPECT_EQ(posted.registered_number, 1);
  EXPECT_TRUE(posted_);

  // Record 1 is document 1 and keeps the capacity at 656.
  want.PostDocument(30, 1);
  const PurchaseDocument& d = want.document;
  ASSERT_EQ(d.counter.get(), 50);
  want.counter.counter.set(1);
  want.tax.vat.set(4.4);
  want.supplier.Month(3).set(30);
  want.supplier.last_purchase_date.Set("240315");
  want.PostLines();

  ExpectTwoLineChanges(before, want, 1);
}

TEST_F(PostingTest, ImportPurchaseRegistersAmountsInPesosAndTheCustomsData) {
  // Documents 1 and 2 exist, so this one is document 3: a record without
  // counters at 656.
  company_.AddDocument({.invoice_number = "1", .date = "240301", .supplier = 2});
  company_.AddDocument({.invoice_number = "2", .date = "240301", .supplier = 2});
  const auto before = AllFiles(inst_.dir() / "F");
  TwoLineRecords want = RecordsBefore(3);

  CaptureDocument document = TwoLineImportPurchase();
  document.last_document_number = 2;
  const CaptureDocument posted = Post(kCaptureK01, document);
  EXPECT_EQ(posted.registered_number, 3);

  want.PostDocument(600, 20);  // 30 dollars at 20; the costs stay in dollars
  PurchaseDocument& d = want.document;
  d.import_document_number.Set("3478-4000123");
  d.import_document_date.Set("240310");
  d.customs_office.Set("Valdorio B.C.");
  want.counter.counter.set(3);
  want.tax.vat.set(96);  // 4.80 dollars at 20
  want.supplier.Month(3).set(600);
  want.supplier.last_purchase_date.Set("240315");
  for (ItemAccumulators* acc : {&want.tornillo_acc, &want.tuerca_acc}) {
    acc->import_document_number.Set("3478-4000123");
    acc->import_document_date.Set("240310");
    acc->customs_office.Set("Valdorio B.C.");
  }
  want.PostLines();

  ExpectTwoLineChanges(before, want, 3);
}

TEST_F(PostingTest, DollarInvoicePurchaseRegistersAmountsAsCapturedWithLineAmountsTimesRate) {
  // K02COM holds costs in pesos already (typed dollars times the rate); the
  // line amounts are quantity x cost x rate.
  CaptureDocument document = TwoLinePurchase();
  document.header.exchange_rate = 20;
  document.lines[0].line_amount = 10 * 2.5 * 20;
  document.lines[1].line_amount = 4 * 1.25 * 20;
  const auto before = AllFiles(inst_.dir() / "F");
  TwoLineRecords want = RecordsBefore(1);
  const CaptureDocument posted = Post(kCaptureK02, document);
  EXPECT_EQ(posted.registered_number, 1);

  // The import fields stay as the free record held them.
  want.PostDocument(30, 20);
  ASSERT_EQ(want.document.import_document_number.str(), std::string(13, ' '));
  want.counter.counter.set(1);
  want.tax.vat.set(4.4);
  want.supplier.Month(3).set(30);
  want.supplier.last_purchase_date.Set("240315");
  want.PostLines();

  ExpectTwoLineChanges(before, want, 1, 500, 100);
}

TEST_F(PostingTest, ImportPurchaseWithoutCustomsDocumentKeepsTheOldImportBytes) {
  company_.UpdateDocument(1, [](PurchaseDocument& r) { r.customs_office.Set("ANTERIOR"); });
  company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.customs_office.Set("ANTERIOR"); });
  CaptureDocument document = TwoLineImportPurchase();
  document.import = {"            ", "240315", "Valdorio B.C.  "};
  Post(kCaptureK01, document);
  EXPECT_EQ(company_.Document(1).customs_office.Trimmed(), "ANTERIOR");
  EXPECT_EQ(company_.Accumulators("1010002").customs_office.Trimmed(), "ANTERIOR");
}

// --- Lines that move no stock, and the supplier's date --------------------------

TEST_F(PostingTest, ConceptLinesOnlyWriteDocumentTaxAndSupplierButNoMovement) {
  CaptureDocument document = TwoLinePurchase();
  document.lines[0] = ConceptLine("FLETE");
  document.lines[0].extension = 30;
  document.lines[1].Clear();
  const CompanyRecord company_before = company_.Company();
  Post(kCaptureK00, document);
  PurchaseDocument d = company_.Document(1);
  EXPECT_TRUE(d.IsRegistered());
  EXPECT_FALSE(d.LineHasItem(1));
  EXPECT_EQ(company_.DocumentTax(1), 4.4);
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 30);
  EXPECT_EQ(company_.Company().last_movement_number.get(), company_before.last_movement_number.get());
  EXPECT_TRUE(Movements().empty());
}

TEST_F(PostingTest, LineWithoutCostMovesStockAndDateButNoCosts) {
  CaptureDocument document = TwoLinePurchase();
  document.lines[0].unit_cost = 0;
  document.lines[0].line_amount = 0;
  const ItemRecord item_before = company_.Item("1010002");
  const ItemAccumulators acc_before = company_.Accumulators("1010002");
  Post(kCaptureK00, document);

  ItemRecord item = company_.Item("1010002");
  ItemAccumulators acc = company_.Accumulators("1010002");
  EXPECT_EQ(item.last_purchase_date.str(), "240315");
  EXPECT_EQ(BytesOf(item.purchase_price), BytesOf(item_before.purchase_price));
  EXPECT_EQ(BytesOf(item.analysis_unit_cost), BytesOf(item_before.analysis_unit_cost));
  EXPECT_EQ(acc.Entries(2, 3).get(), 10);
  EXPECT_EQ(BytesOf(acc.last_unit_cost), BytesOf(acc_before.last_unit_cost));
  EXPECT_EQ(acc.last_cost_date.str(), acc_before.last_cost_date.str());
  EXPECT_EQ(acc.previous_cost_date.str(), acc_before.previous_cost_date.str());
  ASSERT_EQ(Movements().size(), 2u);
  EXPECT_EQ(Movements()[0].unit_cost.get(), 0);
}

TEST_F(PostingTest, SupplierDateComparedAsTextSoA2005PurchaseKeeps1999) {
  company_.UpdateSupplier(1, [](SupplierRecord& s) { s.last_purchase_date.Set("991201"); });
  CaptureDocument document = TwoLinePurchase();
  document.header.invoice_date = "050115";
  Post(kCaptureK00, document);
  EXPECT_EQ(company_.Supplier(1).last_purchase_date.str(), "991201");
  EXPECT_EQ(company_.Supplier(1).Month(1).get(), 30);
}

TEST_F(PostingTest, StockEntriesAddToWhatIsThere) {
  company_.UpdateAccumulators("1010002", [](ItemAccumulators& a) { a.Entries(2, 3).set(7.5); });
  Post(kCaptureK00, TwoLinePurchase());
  EXPECT_EQ(company_.Accumulators("1010002").Entries(2, 3).get(), 17.5);
}

// --- Items changed or deleted elsewhere meanwhile ------------------------------------

TEST_F(PostingTest, ItemRenamedElsewhereKeepsItsNewNameAndOnlyCostsAndDateChange) {
  // The capture read TORNILLO when the line was typed; meanwhile another
  // workstation renamed it and changed its factor.
  company_.UpdateItem("1010002", [](ItemRecord& r) {
    r.name.Set("TORNILLO GALVANIZADO");
    r.factor.set(10);
  });
  Post(kCaptureK00, TwoLinePurchase());
  ItemRecord item = company_.Item("1010002");
  EXPECT_EQ(item.name.Trimmed(), "TORNILLO GALVANIZADO");
  EXPECT_EQ(item.factor.get(), 10);
  EXPECT_EQ(item.analysis_unit_cost.get(), 0.25);  // by the new factor
}

TEST_F(PostingTest, ItemDeletedMeanwhileStaysInTheDocumentAndMovesNothing) {
  company_.UpdateItem("1010003", [](ItemRecord& r) { r.status.set(kFreeSlotMark); });
  const ItemAccumulators acc_before = company_.Accumulators("1010003");
  Post(kCaptureK00, TwoLinePurchase());
  EXPECT_TRUE(company_.Document(1).LineHasItem(2));
  EXPECT_EQ(BytesOf(company_.Accumulators("1010003")), BytesOf(acc_before));
  ASSERT_EQ(Movements().size(), 1u);
  EXPECT_EQ(Movements()[0].item_code.str(), "1010002");
  EXPECT_EQ(company_.Company().LastMovementNumber(), 1u);
}

TEST_F(PostingTest, MovementNumbersFollowTheCompanyCounter) {
  company_.UpdateCompany([](CompanyRecord& r) { r.last_movement_number.set(41); });
  Post(kCaptureK00, TwoLinePurchase());
  EXPECT_EQ(company_.Company().LastMovementNumber(), 43u);
  std::vector<StockMovement> m = Movements();
  ASSERT_EQ(m.size(), 43u);
  EXPECT_EQ(m[41].item_code.str(), "1010002");
  EXPECT_EQ(m[42].item_code.str(), "1010003");
}

TEST_F(PostingTest, MovementCounterWithExactlyTheNumbersLeftPostsEveryLine) {
  company_.UpdateCompany(
      [](CompanyRecord& r) { r.last_movement_number.set(static_cast<double>(kMaxMovementNumber - 2)); });
  Post(kCaptureK00, TwoLinePurchase());
  EXPECT_EQ(company_.LastDocumentNumber(), 1);
  EXPECT_EQ(company_.Company().LastMovementNumber(), kMaxMovementNumber);
}

// --- The file filled by another workstation ------------------------------------------

TEST_F(PostingTest, FileFilledMeanwhileRegistersNothingAndSaysSo) {
  // The capture saw 49 of 50 when the warehouse was chosen; another
  // workstation has taken number 50 since.
  company_.UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(50); });
  const auto before = AllFiles(inst_.dir() / "F");
  CaptureDocument document = TwoLinePurchase();
  document.last_document_number = 49;
  Post(kCaptureK00, document, CaptureMode::kPrintThenRegister);  // the script ends at the message
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Row(23).substr(0, 32), " No hay espacio                 ");
  EXPECT_EQ(document.registered_number, 0);
  EXPECT_FALSE(posted_);
  ExpectChanges(before, {});
}

// Record 1 (the capacity) held by another workstation while the number is
// taken: posting waits for it without holding the counter record, so that
// workstation is never kept waiting on the counter in turn.
TEST_F(PostingTest, CapacityIsReadWithoutHoldingTheCounterRecord) {
  const std::filesystem::path documents = company_.files().Resolve(DocumentFile());
  RecordFile holder(documents, kPurchaseDocumentFile.record_length);
  holder.Lock(kDocumentCapacityRecord);

  // Asked when posting finds record 1 locked: notes whether record 2 is
  // locked at that moment, then lets record 1 go.
  struct ReleaseOnLock : FailureHandler {
    RecordFile* holder;
    std::filesystem::path documents;
    int waits = 0;
    bool counter_locked = false;
    bool Retry(const SystemError& error) override {
      if (!error.IsLock()) return false;
      ++waits;
      RecordFile check(documents, kPurchaseDocumentFile.record_length);
      try {
        check.Get<PurchaseDocument>(kLastDocumentNumberRecord);
      } catch (const SystemError&) {
        counter_locked = true;
      }
      holder->Unlock(kDocumentCapacityRecord);
      return true;
    }
  } release;
  release.holder = &holder;
  release.documents = documents;

  body_ = [&](SystemProgram& p) {
    CaptureDocument document = TwoLinePurchase();
    PackDocumentLines(document);
    FailureHandler* central = p.failure_handler();
    p.set_failure_handler(&release);
    PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted_);
    p.set_failure_handler(central);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  ASSERT_TRUE(session_->Start(kProbePath));
  EXPECT_EQ(release.waits, 1);
  EXPECT_FALSE(release.counter_locked);
  EXPECT_EQ(company_.LastDocumentNumber(), 1);
}

// --- The month totals' gate ---------------------------------------------------------

// Answers the first lock a posting meets with `act` (what another
// workstation looks at or lets go at that moment), then as the program's
// own handler does ("pd..." and the retry).
struct OnFirstLock : FailureHandler {
  std::function<void()> act;
  FailureHandler* central = nullptr;
  int waits = 0;
  bool Retry(const SystemError& error) override {
    if (!error.IsLock()) return false;
    if (waits++ == 0) act();
    return central->Retry(error);
  }
};

// A recalculation holds the gate: the posting waits for it before it reads
// or writes anything, and completes once the gate is free.
TEST_F(PostingTest, APostingWaitsForARecalculationUnderWayAndThenCompletes) {
  const auto before = AllFiles(inst_.dir() / "F");
  RecordFile recalculation(company_.files().Resolve(SupplierFile()), sizeof(SupplierRecord));
  std::optional<MonthTotalsGate> gate;
  gate.emplace(recalculation, MonthTotalsGate::Mode::kExclusive);
  std::vector<std::string> changed_while_waiting;
  OnFirstLock release;
  release.act = [&] {
    changed_while_waiting = ChangedFiles(before, AllFiles(inst_.dir() / "F"));
    gate.reset();
  };
  body_ = [&](SystemProgram& p) {
    CaptureDocument document = TwoLinePurchase();
    PackDocumentLines(document);
    release.central = p.failure_handler();
    p.set_failure_handler(&release);
    PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted_);
    p.set_failure_handler(release.central);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  ASSERT_TRUE(session_->Start(kProbePath));
  EXPECT_EQ(release.waits, 1);
  EXPECT_EQ(changed_while_waiting, std::vector<std::string>{});
  EXPECT_EQ(session_->Text(23, 1, 5), "pd...");
  EXPECT_EQ(company_.LastDocumentNumber(), 1);
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 30);
}

// While a posting is under way (here: waiting for its supplier record,
// which another workstation holds), a recalculation cannot take the gate;
// other postings can, and once the posting has ended the gate is free.
TEST_F(PostingTest, APostingUnderWayHoldsTheGateSharedUntilItEnds) {
  const std::filesystem::path suppliers = company_.files().Resolve(SupplierFile());
  RecordFile holder(suppliers, sizeof(SupplierRecord));
  holder.Lock(1);
  bool exclusive_refused = false;
  bool shared_taken = false;
  OnFirstLock look;
  look.act = [&] {
    RecordFile recalculation(suppliers, sizeof(SupplierRecord));
    try {
      recalculation.Lock(kMonthTotalsGateRecord);
    } catch (const SystemError& e) {
      exclusive_refused = e.IsLock();
    }
    RecordFile other_posting(suppliers, sizeof(SupplierRecord));
    other_posting.LockShared(kMonthTotalsGateRecord);
    shared_taken = true;
    holder.Unlock(1);
  };
  body_ = [&](SystemProgram& p) {
    CaptureDocument document = TwoLinePurchase();
    PackDocumentLines(document);
    look.central = p.failure_handler();
    p.set_failure_handler(&look);
    PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted_);
    p.set_failure_handler(look.central);
    RecordFile recalculation(suppliers, sizeof(SupplierRecord));
    MonthTotalsGate free_now(recalculation, MonthTotalsGate::Mode::kExclusive);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  ASSERT_TRUE(session_->Start(kProbePath));
  EXPECT_FALSE(session_->script_ended()) << session_->Dump();
  EXPECT_TRUE(exclusive_refused);
  EXPECT_TRUE(shared_taken);
  EXPECT_EQ(company_.LastDocumentNumber(), 1);
}

TEST_F(PostingTest, FileFilledMeanwhileEndsTheProgramAfterTheMessage) {
  company_.UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(50); });
  bool returned = false;
  body_ = [&](SystemProgram& p) {
    CaptureDocument document = TwoLinePurchase();
    PostPurchase(p, kCaptureK00, document, CaptureMode::kPrintThenRegister, posted_);
    returned = true;
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  session_->Press(kEnter);  // the key of the message
  ASSERT_TRUE(session_->Start(kProbePath));
  EXPECT_FALSE(session_->script_ended());
  EXPECT_FALSE(returned);
  EXPECT_TRUE(session_->PrintJobs().empty());
}

TEST_F(PostingTest, FileFilledAfterAnEarlierDocumentClearsTheFlagsAtTheEnd) {
  company_.UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(50); });
  HeadlessSession setup(inst_, Settings{}, &registry_);
  body_ = [](SystemProgram& p) {
    for (int flag : kPurchasesChangedFlags) SetFlag(p, flag);
    CloseFlagFile(p);
  };
  ASSERT_TRUE(setup.Start(kProbePath));

  posted_ = true;  // a document was registered earlier in the run
  body_ = [&](SystemProgram& p) {
    CaptureDocument document = TwoLinePurchase();
    PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted_);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  session_->Press(kEnter);
  ASSERT_TRUE(session_->Start(kProbePath));
  const std::string flags = session_->FileBytes("DIRAVE.RUV");
  for (int flag : kPurchasesChangedFlags) EXPECT_EQ(flags[static_cast<std::size_t>(flag - 1)], '0') << flag;
  EXPECT_FALSE(posted_);
}

// --- A value that a record cannot hold ------------------------------------------------

// Each case puts one value out of what its record can store (an MBF real of
// 2^127, about 1.7E38, or more), alone or only once added to what the record
// holds: posting stops with the data error before the document number is
// taken, and no file changes at all.
struct UnstorableCase {
  const char* name;
  const CaptureBuild* build;
  std::function<void(CaptureDocument&, TestCompany&)> make;
};

void PrintTo(const UnstorableCase& c, std::ostream* os) { *os << c.name; }

class UnstorableValueTest : public PostingTest, public ::testing::WithParamInterface<UnstorableCase> {};

TEST_P(UnstorableValueTest, LeavesEveryFileAsItWas) {
  const UnstorableCase& c = GetParam();
  CaptureDocument document = c.build == &kCaptureK01 ? TwoLineImportPurchase() : TwoLinePurchase();
  c.make(document, company_);
  body_ = [&](SystemProgram& p) {
    PackDocumentLines(document);
    PostPurchase(p, *c.build, document, CaptureMode::kRegisterOnly, posted_);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  const auto before = AllFiles(inst_.dir());
  ASSERT_TRUE(session_->Start(kProbePath));
  ASSERT_TRUE(session_->script_ended());  // waiting on the data-error line
  EXPECT_EQ(session_->Text(23, 1, 18), "Error en los datos");
  EXPECT_EQ(document.registered_number, 0);
  EXPECT_FALSE(posted_);
  EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnstorableValueTest,
    ::testing::Values(
        UnstorableCase{"Vat", &kCaptureK00, [](CaptureDocument& d, TestCompany&) { d.totals.vat = 1e50; }},
        UnstorableCase{"VatTimesTheRate", &kCaptureK01,
                       [](CaptureDocument& d, TestCompany&) {
                         d.totals.vat = 1e20;
                         d.header.exchange_rate = 1e20;
                       }},
        UnstorableCase{"ClassAmount", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany&) { d.totals.stored_class_amounts[9] = 1e50; }},
        UnstorableCase{"Rate", &kCaptureK00, [](CaptureDocument& d, TestCompany&) { d.header.exchange_rate = 1e50; }},
        UnstorableCase{"SupplierMonthOnceAdded", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany& company) {
                         company.UpdateSupplier(1, [](SupplierRecord& s) { s.Month(3).set(1e38); });
                         d.totals.subtotal = 1e38;
                       }},
        UnstorableCase{"StockEntriesOnceAdded", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany& company) {
                         company.UpdateAccumulators("1010003", [](ItemAccumulators& a) { a.Entries(2, 3).set(1e38); });
                         d.lines[1].quantity = 1e38;
                       }},
        UnstorableCase{"StockEntriesOfTwoLinesOfOneItem", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany&) {
                         d.lines[0].quantity = 1e38;
                         d.lines[1] = d.lines[0];
                       }},
        UnstorableCase{"ItemCostByItsFactor", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany& company) {
                         company.UpdateItem("1010003", [](ItemRecord& r) { r.factor.set(1e-38); });
                         d.lines[1].unit_cost = 10;  // 1E39 per analysis unit
                       }},
        UnstorableCase{"MovementAmount", &kCaptureK00,
                       [](CaptureDocument& d, TestCompany&) { d.lines[1].line_amount = 1e50; }},
        // One movement number left for two lines: the first line would be
        // written and the second never.
        UnstorableCase{"MovementCounterWithOneNumberLeft", &kCaptureK00,
                       [](CaptureDocument&, TestCompany& company) {
                         company.UpdateCompany([](CompanyRecord& r) {
                           r.last_movement_number.set(static_cast<double>(kMaxMovementNumber - 1));
                         });
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A supplier deleted since the capture chose it ------------------------------------

// Printed first or not, the registration stops at "No existe..." (the
// script ends at its key, before any reprint question) with no file changed.
TEST_F(PostingTest, SupplierNoLongerInUseRefusesTheRegistrationAndWritesNothing) {
  company_.UpdateSupplier(1, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  for (CaptureMode mode : {CaptureMode::kRegisterOnly, CaptureMode::kPrintThenRegister}) {
    const auto before = AllFiles(inst_.dir() / "F");
    CaptureDocument document = TwoLinePurchase();
    Post(kCaptureK00, document, mode);
    ASSERT_TRUE(session_->script_ended());
    EXPECT_EQ(session_->Row(23), capture_test::Row80(" No existe..."));
    EXPECT_FALSE(posted_);
    ExpectChanges(before, {});
  }
}

// --- A damaged counter ----------------------------------------------------------------

// The last document number of record 2 damaged (below 0, past the capacity
// of 50, or set back so that the next number is a registered document), or
// the movement counter set back onto a registered movement. Posting stops
// at the data error before anything is written, and no file changes at
// all: no number is taken and no record is written over.
struct DamagedCounterCase {
  const char* name;
  std::function<void(TestCompany&)> damage;
  int place;  // on the data-error line: the channel of the counted file
};

void PrintTo(const DamagedCounterCase& c, std::ostream* os) { *os << c.name; }

// `registered` documents, then the last document number written as `counter`.
std::function<void(TestCompany&)> DocumentCounter(int registered, int counter) {
  return [=](TestCompany& company) {
    for (int i = 1; i <= registered; ++i) {
      company.AddDocument({.invoice_number = "F-" + std::to_string(i), .date = "240301", .lines = {{"1010003", 1, 1}}});
    }
    company.UpdateDocument(2, [&](PurchaseDocument& r) { r.counter.set(counter); });
  };
}

// Movements 1 and 2 (1 freed or registered), then the counter set to 0.
std::function<void(TestCompany&)> MovementCounterSetBack(std::uint8_t first_status) {
  return [=](TestCompany& company) {
    company.AddMovement({.code = "1010003", .date = "240301", .document = 1, .quantity = 1, .unit_cost = 1,
                         .status = first_status});
    company.AddMovement({.code = "1010003", .date = "240301", .document = 1, .quantity = 1, .unit_cost = 1});
    company.UpdateCompany([](CompanyRecord& r) { r.last_movement_number.set(0); });
  };
}

class DamagedCounterTest : public PostingTest, public ::testing::WithParamInterface<DamagedCounterCase> {};

TEST_P(DamagedCounterTest, IsTheDataErrorWithEveryFileAsItWas) {
  const DamagedCounterCase& c = GetParam();
  c.damage(company_);
  CaptureDocument document = TwoLinePurchase();
  document.last_document_number = company_.LastDocumentNumber();
  body_ = [&](SystemProgram& p) {
    PackDocumentLines(document);
    PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted_);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  const auto before = AllFiles(inst_.dir());
  ASSERT_TRUE(session_->Start(kProbePath));
  ASSERT_TRUE(session_->script_ended());  // waiting on the data-error line
  EXPECT_EQ(session_->Row(23), capture_test::Row80("Error en los datos  63  Linea  " + std::to_string(c.place) +
                                                   " . Llame a ZORBAL."));
  EXPECT_EQ(document.registered_number, 0);
  EXPECT_FALSE(posted_);
  EXPECT_EQ(ChangedFiles(before, AllFiles(inst_.dir())), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Counters, DamagedCounterTest,
    ::testing::Values(DamagedCounterCase{"SetBackOntoARegisteredDocument", DocumentCounter(11, 10), 13},
                      DamagedCounterCase{"SetBackOntoDocumentOne", DocumentCounter(3, 0), 13},
                      DamagedCounterCase{"SetBackOntoDocumentTwo", DocumentCounter(2, 1), 13},
                      DamagedCounterCase{"MinusOne", DocumentCounter(1, -1), 13},
                      DamagedCounterCase{"MinusThree", DocumentCounter(0, -3), 13},
                      DamagedCounterCase{"PastTheCapacity", DocumentCounter(0, 51), 13},
                      DamagedCounterCase{"MovementCounterSetBackOntoTheFirstLine",
                                         MovementCounterSetBack(kInUseMark), 20},
                      // The first line's number is free, the second line's is not.
                      DamagedCounterCase{"MovementCounterSetBackOntoTheSecondLine",
                                         MovementCounterSetBack(kFreeSlotMark), 20}),
    [](const auto& info) { return std::string(info.param.name); });

// What the counter may still take: records 1 and 2, which carry the
// counters, a document deleted by the correction program (status 255, its
// data kept), and a record never written (zero bytes).
TEST_F(PostingTest, TheCounterTakesTheCounterRecordsADeletedDocumentAndARecordNeverWritten) {
  for (int counter : {0, 1}) {
    company_.UpdateDocument(2, [&](PurchaseDocument& r) { r.counter.set(counter); });
    Post(kCaptureK00, TwoLinePurchase());
    ASSERT_EQ(company_.LastDocumentNumber(), counter + 1);
    EXPECT_TRUE(company_.Document(counter + 1).IsRegistered());
  }
  ASSERT_EQ(company_.AddDocument({.invoice_number = "F-3", .date = "240301", .lines = {{"1010003", 1, 1}}}), 3);
  company_.UpdateDocument(3, [](PurchaseDocument& r) { r.status.set(kFreeSlotMark); });
  company_.UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(2); });
  Post(kCaptureK00, TwoLinePurchase());
  ASSERT_EQ(company_.LastDocumentNumber(), 3);
  EXPECT_EQ(company_.Document(3).invoice_number.str(), "   123");

  company_.UpdateDocument(5, [](PurchaseDocument& r) { r = PurchaseDocument{}; });
  company_.UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(4); });
  Post(kCaptureK00, TwoLinePurchase());
  ASSERT_EQ(company_.LastDocumentNumber(), 5);
  EXPECT_EQ(company_.Document(5).invoice_number.str(), "   123");
}

// --- The reprint question ---------------------------------------------------------------

struct ReprintCase {
  const char* name;
  CaptureMode mode;
  const char* keys;
  bool asked;
  int printouts;  // documents in the one print job
};

class ReprintTest : public PostingTest, public ::testing::WithParamInterface<ReprintCase> {};

TEST_P(ReprintTest, AskedOnceAfterAPrintedDocument) {
  const ReprintCase& c = GetParam();
  std::optional<std::string> row23;
  CaptureDocument document = TwoLinePurchase();
  body_ = [&](SystemProgram& p) {
    if (c.mode == CaptureMode::kPrintThenRegister) PrintPurchaseDocument(p, kCaptureK00, document, c.mode);
    PackDocumentLines(document);
    PostPurchase(p, kCaptureK00, document, c.mode, posted_);
    row23 = std::string(p.screen().RowText(23));
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  session_->Type(c.keys);
  ASSERT_TRUE(session_->Start(kProbePath));
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(session_->keys_left(), c.asked ? 0u : std::string_view(c.keys).size());

  const std::vector<std::string> jobs = session_->PrintJobs();
  if (c.printouts == 0) {
    EXPECT_TRUE(jobs.empty());
  } else {
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PrintedLines(jobs[0]).size(), 66u * static_cast<std::size_t>(c.printouts));
  }
  ASSERT_TRUE(row23.has_value());
  EXPECT_EQ(*row23, std::string(80, ' '));  // blanked after the answer
  EXPECT_EQ(company_.LastDocumentNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReprintTest,
                         ::testing::Values(ReprintCase{"Yes", CaptureMode::kPrintThenRegister, "S", true, 2},
                                           ReprintCase{"No", CaptureMode::kPrintThenRegister, "N", true, 1},
                                           ReprintCase{"LowerCaseYesIsNo", CaptureMode::kPrintThenRegister, "s", true, 1},
                                           ReprintCase{"RegisterOnlyAsksNothing", CaptureMode::kRegisterOnly, "S", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostingTest, ReprintQuestionOnTheStatusRow) {
  CaptureDocument document = TwoLinePurchase();
  std::string question;
  std::uint8_t cell_attr = 0;
  body_ = [&](SystemProgram& p) {
    PrintPurchaseDocument(p, kCaptureK00, document, CaptureMode::kPrintThenRegister);
    PostPurchase(p, kCaptureK00, document, CaptureMode::kPrintThenRegister, posted_);
  };
  session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
  ASSERT_TRUE(session_->Start(kProbePath));  // the script ends at the question
  ASSERT_TRUE(session_->script_ended());
  question = session_->Row(23);
  cell_attr = session_->AttrAt(23, 27);
  EXPECT_EQ(question, " Desea reimprimir ? (S/N)" + std::string(55, ' '));
  EXPECT_EQ(cell_attr, Attr(15, 1));
  EXPECT_EQ(session_->AttrAt(23, 2), Attr(16, 15));
}

}  // namespace
}  // namespace compras
