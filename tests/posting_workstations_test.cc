// Several workstations registering purchases at once: four processes on one
// installation, each a workstation of its own typing purchases into the
// capture from its own script. Afterwards every document number from the
// first to the last exists exactly once, the counter holds the last, the
// movement numbers are unique and consecutive, and each supplier's month
// equals the sum of its documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/capture_test_support.h"
#include "capture/dispatcher.h"
#include "common/file_names.h"
#include "common/print_lines.h"
#include "common/records/stock_movement.h"
#include "common/suite_programs.h"
#include "documents/amount_in_words.h"
#include "common/records/amount_in_words_handover.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

using capture_test::PurchaseKeys;
using capture_test::ScriptLine;

constexpr int kWorkstations = 4;
constexpr int kPurchasesEach = 50;

InstallOptions Options(int document_capacity) {
  InstallOptions o = testkit::SmallCompanyOptions();
  o.document_capacity = document_capacity;
  return o;
}

class PostingWorkstationsTest : public ::testing::Test {
 protected:
  explicit PostingWorkstationsTest(int document_capacity = 250)
      : company_(testkit::MakeEmptyCompany(inst_.dir(), Options(document_capacity))) {
    for (const char* name : {"FERRETERA DEL BAJIO", "PINTURAS DEL NORTE", "ELECTRICA CENTRAL"}) {
      company_.AddSupplier(name);
    }
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
    company_.PutItem({.code = "1020005", .name = "CLAVO", .price = 4});
    company_.PutItem({.code = "2010002", .name = "PINTURA BLANCA", .purchase_unit = "LT", .price = 85});
  }

  // The script of workstation w: its purchases, each from a supplier and
  // with lines of its own, then Esc at the warehouse prompt.
  std::string Script(int w) const {
    static const std::vector<ScriptLine> kLines = {
        {"1010002", "10", "2.5"}, {"1010003", "4", "1.25"}, {"1020005", "3", "4.10"}, {"2010002", "2", "85"}};
    std::string keys;
    for (int p = 0; p < kPurchasesEach; ++p) {
      std::vector<ScriptLine> lines;
      for (int i = 0; i <= (w + p) % 4; ++i) lines.push_back(kLines[static_cast<std::size_t>((w + p + i) % 4)]);
      keys += PurchaseKeys(100 * w + p, 1 + (w + p) % 3, lines);
    }
    return keys + "\x1b";
  }

  // Starts the workstations together and waits for them all.
  void RunWorkstations() {
    std::vector<std::unique_ptr<WorkstationProcess>> processes;
    for (int w = 0; w < kWorkstations; ++w) {
      processes.push_back(std::make_unique<WorkstationProcess>(inst_.dir(), std::string(kCaptureDispatcherPath),
                                                               testkit::KeysOf(Script(w))));
    }
    for (auto& p : processes) p->Start();
    for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);
  }

  // Checks the files after the run: documents 1 to the counter, each once
  // (by its invoice number), each item line with exactly one movement, the
  // movements numbered 1 to the company's counter, the suppliers' months
  // and the items' stock entries the sums of the documents.
  void ExpectConsistentFiles(int expected_documents) {
    const int last = company_.LastDocumentNumber();
    EXPECT_EQ(last, expected_documents);
    std::set<std::string> invoices;
    std::map<int, double> supplier_sums;
    std::map<std::string, double> entries;
    std::multiset<std::pair<int, std::string>> lines;  // document, item
    for (int n = 1; n <= last; ++n) {
      const PurchaseDocument d = company_.Document(n);
      ASSERT_TRUE(d.IsRegistered()) << n;
      EXPECT_TRUE(invoices.insert(d.invoice_number.str()).second) << "invoice twice: " << d.invoice_number.str();
      supplier_sums[d.supplier_number.get()] += d.Subtotal();
      for (int i = 1; i <= kDocumentLineCount; ++i) {
        if (!d.LineHasItem(i)) continue;
        const std::string code = d.line_codes[static_cast<std::size_t>(i - 1)].str();
        lines.insert({n, code});
        entries[code] += d.line_quantities[static_cast<std::size_t>(i - 1)].get();
      }
    }
    // Nothing beyond the last number.
    if (last < company_.DocumentCapacity()) {
      EXPECT_TRUE(company_.Document(last + 1).IsFreeSlot());
    }

    const std::string kardex_name = DataFileName(company_.data_file_names()[0]).KardexFileName();
    RecordFile kardex(company_.files().Resolve(kardex_name), sizeof(StockMovement));
    const std::uint64_t movements = company_.Company().LastMovementNumber();
    EXPECT_EQ(kardex.RecordCount(), movements);
    EXPECT_EQ(movements, lines.size());
    std::multiset<std::pair<int, std::string>> moved;
    for (std::uint64_t m = 1; m <= kardex.RecordCount(); ++m) {
      const StockMovement mv = kardex.Get<StockMovement>(m);
      EXPECT_EQ(mv.record_marker.get(), 1) << "movement " << m << " never written";
      moved.insert({mv.document_number.get(), mv.item_code.str()});
    }
    EXPECT_EQ(moved, lines);

    for (const auto& [supplier, sum] : supplier_sums) {
      EXPECT_NEAR(company_.Supplier(supplier).Month(3).get(), sum, 0.001) << "supplier " << supplier;
    }
    for (const auto& [code, quantity] : entries) {
      EXPECT_EQ(company_.Accumulators(code).Entries(1, 3).get(), quantity) << code;
    }
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(PostingWorkstationsTest, FourWorkstationsAtOnceKeepEveryCounterExact) {
  RunWorkstations();
  ExpectConsistentFiles(kWorkstations * kPurchasesEach);
}

class FullFileWorkstationsTest : public PostingWorkstationsTest {
 protected:
  FullFileWorkstationsTest() : PostingWorkstationsTest(100) {}
};

TEST_F(FullFileWorkstationsTest, FileFilledByTheOthersRegistersNoDocumentBeyondTheCapacity) {
  // Two hundred purchases typed for a hundred numbers: each workstation stops when
  // it finds the file full, at a new document or under the counter's lock.
  RunWorkstations();
  ExpectConsistentFiles(100);
}

// --- Printed purchases: the amount in words of each workstation's own total -------

class PrintingWorkstationsTest : public PostingWorkstationsTest {
 protected:
  static constexpr int kPrintedEach = 8;

  // Workstation w's purchases, each printed before it is registered; the
  // quantities carry the workstation's number, so that no two workstations
  // print the same totals.
  std::string PrintingScript(int w) const {
    std::string keys;
    for (int p = 0; p < kPrintedEach; ++p) {
      const std::string quantity = std::to_string(10 * (w + 1) + p);
      const std::string other = std::to_string(w + 2);
      keys += PurchaseKeys(100 * w + p, 1 + (w + p) % 3,
                           {{"1010002", quantity.c_str(), "2.5"}, {"2010002", other.c_str(), "85"}}, "IN");
    }
    return keys + "\x1b";
  }

  std::filesystem::path PrinterOf(int w) const { return inst_.dir() / ("IMPRESORA" + std::to_string(w)); }

  // Each workstation prints into a directory of its own.
  void RunPrintingWorkstations() {
    std::vector<std::unique_ptr<WorkstationProcess>> processes;
    for (int w = 0; w < kWorkstations; ++w) {
      std::filesystem::create_directory(PrinterOf(w));
      Settings settings;
      settings.Set("COMPRAS_IMPRESORA", PrinterOf(w).string());
      processes.push_back(std::make_unique<WorkstationProcess>(
          inst_.dir(), std::string(kCaptureDispatcherPath), testkit::KeysOf(PrintingScript(w)), settings));
    }
    for (auto& p : processes) p->Start();
    for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);
  }
};

TEST_F(PrintingWorkstationsTest, EachPrintedDocumentHasTheWordsOfItsOwnTotal) {
  inst_.WriteFile("MONEDA.ALM", "PESOS  ");
  RunPrintingWorkstations();
  ExpectConsistentFiles(kWorkstations * kPrintedEach);

  std::set<std::string> totals;
  for (int w = 0; w < kWorkstations; ++w) {
    std::set<std::string> invoices;
    int jobs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PrinterOf(w))) {
      if (entry.path().extension() != ".PRN") continue;  // a job's readable form lies beside it
      ++jobs;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::vector<std::string> lines = PrintedLines(job);
      ASSERT_EQ(lines.size(), 66u) << entry.path();  // one document, no reprint
      invoices.insert(lines[8].substr(lines[8].size() - 6));
      // The total of line 49, "###,###,###.##" at its end.
      std::string total = lines[48].substr(lines[48].size() - 14);
      std::erase(total, ',');
      totals.insert(total);
      std::string want = AmountToWords(std::stod(total), CurrencyWordsFromName("PESOS  "));
      want.resize(kAmountInWordsWidth, ' ');
      EXPECT_EQ(capture_test::WordsOfDocument(lines), want) << "workstation " << w << ", total " << total;
    }
    EXPECT_EQ(jobs, kPrintedEach) << "workstation " << w;
    std::set<std::string> typed;
    for (int p = 0; p < kPrintedEach; ++p) {
      std::string invoice = std::to_string(100 * w + p);
      typed.insert(std::string(6 - invoice.size(), ' ') + invoice);
    }
    EXPECT_EQ(invoices, typed) << "workstation " << w;
  }
  EXPECT_EQ(totals.size(), static_cast<std::size_t>(kWorkstations * kPrintedEach));  // all different
}

TEST_F(PostingWorkstationsTest, OneWorkstationTypesItsPurchases) {
  HeadlessSession s(inst_);
  s.Type(Script(0));
  ASSERT_TRUE(s.Start(kCaptureDispatcherPath));
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  EXPECT_EQ(s.keys_left(), 0u);
  EXPECT_EQ(company_.LastDocumentNumber(), kPurchasesEach) << s.Dump();
}

// --- A supplier deleted by another workstation while a purchase is typed ----------

// A program that only does `act`.
class Meanwhile : public Program {
 public:
  Meanwhile(Workstation& ws, std::function<void()> act) : Program(ws), act_(std::move(act)) {}
  void Run() override { act_(); }

 private:
  std::function<void()> act_;
};

// The capture chooses supplier 3; the frame painter of its amount-class
// screen, which it starts just before the final choice, stands in for the
// moment in which another workstation, a process of its own, deletes
// supplier 3 in the supplier maintenance (once). The data files are
// pictured right after the deletion.
class SupplierDeletedMeanwhileTest : public PostingWorkstationsTest {
 protected:
  SupplierDeletedMeanwhileTest()
      : registry_(capture_test::AllProgramsBut({kClassFramePainterPath})) {
    registry_.Register(kClassFramePainterPath, [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<Meanwhile>(ws, [this] {
        if (deleted_) return;
        deleted_ = true;
        WorkstationProcess other(inst_.dir(), std::string(kSupplierMaintenancePath), testkit::KeysOf("3\r1\x1b"));
        other.Start();
        EXPECT_EQ(other.Wait(), 0);
        after_delete_ = capture_test::AllFiles(inst_.dir() / "F");
      });
    });
  }

  // The purchase of supplier 3 typed into K00COM up to "R".
  static std::string Purchase() { return PurchaseKeys(123, 3, {{"1010002", "10", "2.5"}}); }

  ProgramRegistry registry_;
  bool deleted_ = false;
  std::map<std::string, std::string> after_delete_;
};

TEST_F(SupplierDeletedMeanwhileTest, RegisteringRefusesTheDeletedSupplierAndWritesNothing) {
  HeadlessSession s(inst_, Settings{}, &registry_);
  s.Type(Purchase());
  ASSERT_TRUE(s.Start("\\ZORCOM2\\K00COM"));
  ASSERT_TRUE(deleted_);
  EXPECT_FALSE(company_.Supplier(3).InUse());
  ASSERT_TRUE(s.script_ended());  // at the key of the message
  EXPECT_EQ(s.Row(23), capture_test::Row80(" No existe..."));
  // The document stays on the screen.
  EXPECT_EQ(s.Text(8, 12, 6), "   123");
  EXPECT_EQ(s.Text(10, 14, 4), "   3");
  EXPECT_EQ(company_.LastDocumentNumber(), 0);
  EXPECT_EQ(capture_test::ChangedFiles(after_delete_, capture_test::AllFiles(inst_.dir() / "F")),
            std::vector<std::string>{});
}

TEST_F(SupplierDeletedMeanwhileTest, TheSupplierIsAskedAgainAndTheKeptDocumentRegistersWithTheNewOne) {
  HeadlessSession s(inst_, Settings{}, &registry_);
  // The message's key; supplier 1; special tax, discount and rate as they
  // were; the line as it was; the end of the lines, the VAT, continue.
  s.Type(Purchase()).Type("\r" "1\r" "\r\r\r" "\r\r\r" "\r" "\r\r" "R").Press(kEsc);
  ASSERT_TRUE(s.Start("\\ZORCOM2\\K00COM"));
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  ASSERT_EQ(company_.LastDocumentNumber(), 1);
  const PurchaseDocument d = company_.Document(1);
  EXPECT_EQ(d.supplier_number.get(), 1);
  EXPECT_EQ(d.invoice_number.str(), "   123");
  EXPECT_EQ(d.line_codes[0].str(), "1010002");
  EXPECT_EQ(d.line_quantities[0].get(), 10);
  EXPECT_EQ(d.line_unit_costs[0].get(), 2.5);
  EXPECT_FALSE(d.LineHasItem(2));
  EXPECT_EQ(d.Subtotal(), 25);
  EXPECT_EQ(company_.Supplier(1).Month(3).get(), 25);
  EXPECT_EQ(company_.Supplier(3).Month(3).get(), 0);
  EXPECT_EQ(company_.Accumulators("1010002").Entries(1, 3).get(), 10);
}

}  // namespace
}  // namespace compras
