// The work-file browser over a list of 50,000 rows, scrolled from the first
// page to the last with the keys on a headless workstation: each key is read
// from the console (which is shown the screen first), changes the list's
// state, and the page is read from the work file and painted again. The
// lists are those of the queries, with their own row painters: the two of
// the purchases by item, the two of the purchases by supplier, the documents
// with their amounts and the supplier catalogue (with its totals box after
// the first page). The detail lists and the documents read the supplier of
// each row they paint: every row is written with a supplier of its own
// within a page, the most a page reads, and stays so in the item and
// document lists (the supplier detail is sorted by supplier, so its pages
// read few); the summaries format their numbers. "per_key" is the time of
// one key.
//
//   Down:  49,985 keys, one row at a time
//   PgDn:  3,333 keys, a page at a time
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "common/start_up.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/keys.h"
#include "queries/document_amount_query.h"
#include "queries/document_index.h"
#include "queries/item_purchase_lists.h"
#include "queries/supplier_catalogue_query.h"
#include "queries/supplier_purchase_lists.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

constexpr std::uint64_t kRows = 50000;
constexpr int kSuppliers = 1000;

class BenchProgram : public SystemProgram {
 public:
  BenchProgram(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {}
  void Run() override {
    StartUp(*this, StartUpOptions::SystemFilesOnly());
    body_(*this);
  }

 private:
  std::function<void(SystemProgram&)> body_;
};

std::string Code(std::uint64_t i) {
  char code[16];
  std::snprintf(code, sizeof code, "1%02d%04d", static_cast<int>(1 + i / 9000 % 99), static_cast<int>(2 + i % 9000));
  return code;
}

ItemPurchaseLine DetailLine(std::uint64_t i, int supplier) {
  ItemPurchaseLine l{};
  l.item_code.Set(Code(i));
  l.date.Set("2403" + std::to_string(10 + i % 20));
  l.invoice_number.Set(std::to_string(100000 + i % 900000));
  l.movement_type.set('C');
  l.warehouse.set('1');
  l.supplier_number.set(supplier);
  l.quantity.set(1 + static_cast<double>(i % 97));
  l.unit_cost.set(12.5 + static_cast<double>(i % 1000) / 8);
  l.item_record.set(0);
  l.item_record_pad.Blank();
  return l;
}

ItemPurchaseSummaryLine SummaryLine(std::uint64_t i) {
  ItemPurchaseSummaryLine l{};
  l.item_code.Set(Code(i));
  l.name.Set("TORNILLO HEXAGONAL GALVANIZADO " + std::to_string(i));
  l.unit.Set("PZA");
  l.stock.set(static_cast<double>(i % 500) - 20);
  l.last_cost.set(3.75 + static_cast<double>(i % 300));
  l.quantity.set(static_cast<double>(i % 800));
  l.amount.set(static_cast<double>(i) * 17.31);
  l.count.set(static_cast<double>(1 + i % 40));
  return l;
}

SupplierDocumentLine SupplierLine(std::uint64_t i, int supplier) {
  SupplierDocumentLine l{};
  l.supplier_number.set(supplier);
  l.invoice_number.Set(std::to_string(100000 + i % 900000));
  l.date.Set("2403" + std::to_string(10 + i % 20));
  l.document_type.set('C');
  l.warehouse.set('1');
  l.warehouse_name.Set("ALMACEN CENTRAL");
  l.amount.set(static_cast<double>(i) * 3.17);
  l.class_names.Set("FERRETERIA");
  l.document_number.set(static_cast<int>(1 + i % 30000));
  return l;
}

SupplierPurchaseTotal SupplierTotal(std::uint64_t i) {
  SupplierPurchaseTotal l{};
  l.supplier_number.set(static_cast<int>(1 + i % kSuppliers));
  l.name.Set("FERRETERA DEL BAJIO SUCURSAL " + std::to_string(i));
  l.amount.set(static_cast<double>(i) * 17.31);
  l.count.set(static_cast<double>(1 + i % 40));
  return l;
}

DocumentIndexEntry IndexEntry(std::uint64_t i, int supplier) {
  DocumentIndexEntry e{};
  e.supplier_number.set(supplier);
  e.invoice_number.Set(std::to_string(100000 + i % 900000));
  e.date.Set("2403" + std::to_string(10 + i % 20));
  e.document_type.set('C');
  e.warehouse.set('1');
  e.amount.set(static_cast<double>(i) * 3.17);
  e.class_names.Set("FERRETERIA");
  e.document_number.set(static_cast<int>(1 + i % 30000));
  return e;
}

SupplierCatalogueLine CatalogueLine(std::uint64_t i) {
  SupplierCatalogueLine l{};
  l.year_total.set(static_cast<double>(i) * 17.31);
  l.name.Set("FERRETERA DEL BAJIO SUCURSAL " + std::to_string(i));
  l.last_purchase.Set("12-Mar-24");
  l.supplier_number.set(static_cast<int>(1 + i % 30000));
  return l;
}

// The supplier of row i: no two rows of a page share one.
int RowSupplier(std::uint64_t i) { return static_cast<int>(1 + i * 37 % kSuppliers); }

// A list to browse: made in the program (its work file written and sorted),
// it gives the browse of that list.
using ListSetup = std::function<std::function<void()>(SystemProgram&)>;

// A work file of kRows rows of `row(i)`, sorted, and the browse of it.
template <class R, class Row, class Browse>
ListSetup ListOf(const WorkFileKind& work_file, Row row, Browse browse) {
  return [=](SystemProgram& p) -> std::function<void()> {
    const SortMessages messages{"", kSortErrorText, false};
    WorkList<R> list = BuildWorkFile<R>(p, work_file, messages, [&](auto& build) {
      for (std::uint64_t i = 0; i < kRows; ++i) build.Add(row(i));
    });
    return [&p, list, browse] { browse(p, list); };
  };
}

// Runs the browse of `setup` with `keys` presses of `key` and a "C" to leave,
// on a small company with 1,000 suppliers.
void RunBrowse(benchmark::State& state, Key key, std::uint64_t keys, const ListSetup& setup) {
  testkit::TempInstallation inst;
  InstallOptions options = testkit::SmallCompanyOptions();
  options.supplier_capacity = kSuppliers;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), options);
  for (int n = 1; n <= kSuppliers; ++n) company.AddSupplier("FERRETERA DEL BAJIO SUCURSAL " + std::to_string(n));
  ProgramRegistry registry;
  testkit::HeadlessSession* session = nullptr;
  registry.Register("BANCO", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<BenchProgram>(ws, [&](SystemProgram& p) {
      const std::function<void()> browse = setup(p);
      for (auto _ : state) {
        state.PauseTiming();
        session->Press(key, static_cast<int>(keys)).Press('C');
        state.ResumeTiming();
        browse();
      }
    });
  });
  testkit::HeadlessSession s(inst, Settings(), &registry);
  session = &s;
  s.Start("BANCO");
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const ListSetup kItemDetail = ListOf<ItemPurchaseLine>(
    kItemPurchaseWork, [](std::uint64_t i) { return DetailLine(i, RowSupplier(i)); },
    [](SystemProgram& p, const WorkList<ItemPurchaseLine>& l) { BrowseItemPurchases(p, l); });
const ListSetup kItemSummary = ListOf<ItemPurchaseSummaryLine>(
    kItemPurchaseSummary, SummaryLine,
    [](SystemProgram& p, const WorkList<ItemPurchaseSummaryLine>& l) { BrowseItemSummary(p, l); });
const ListSetup kSupplierDetail = ListOf<SupplierDocumentLine>(
    kSupplierDocumentWork, [](std::uint64_t i) { return SupplierLine(i, RowSupplier(i)); },
    [](SystemProgram& p, const WorkList<SupplierDocumentLine>& l) { BrowseSupplierDocuments(p, l); });
const ListSetup kSupplierSummary = ListOf<SupplierPurchaseTotal>(
    kSupplierPurchaseSummary, SupplierTotal,
    [](SystemProgram& p, const WorkList<SupplierPurchaseTotal>& l) { BrowseSupplierSummary(p, l); });
const ListSetup kDocumentAmounts = ListOf<DocumentIndexEntry>(
    kDocumentIndexFile, [](std::uint64_t i) { return IndexEntry(i, RowSupplier(i)); },
    [](SystemProgram& p, const WorkList<DocumentIndexEntry>& l) { BrowseDocumentAmounts(p, l, kSuppliers); });
const ListSetup kSupplierCatalogue = ListOf<SupplierCatalogueLine>(
    kSupplierCatalogueWork, CatalogueLine,
    [](SystemProgram& p, const WorkList<SupplierCatalogueLine>& l) { BrowseSupplierCatalogue(p, l); });

void BM_DetailListDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kItemDetail); }
void BM_DetailListPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kItemDetail); }
void BM_SummaryListDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kItemSummary); }
void BM_SummaryListPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kItemSummary); }
void BM_SupplierDetailDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kSupplierDetail); }
void BM_SupplierDetailPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kSupplierDetail); }
void BM_SupplierSummaryDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kSupplierSummary); }
void BM_SupplierSummaryPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kSupplierSummary); }
void BM_DocumentAmountsDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kDocumentAmounts); }
void BM_DocumentAmountsPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kDocumentAmounts); }
void BM_SupplierCatalogueDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, kSupplierCatalogue); }
void BM_SupplierCataloguePgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, kSupplierCatalogue); }

BENCHMARK(BM_DetailListDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetailListPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryListDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryListPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierDetailDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierDetailPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierSummaryDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierSummaryPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentAmountsDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentAmountsPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierCatalogueDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierCataloguePgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
