// The work-file browser over a list of 50,000 rows, scrolled from the first
// page to the last with the keys on a headless workstation: each key is read
// from the console (which is shown the screen first), changes the list's
// state, and the page is read from the work file and painted again. The
// lists are the two of the purchases-by-item query, with their own row
// painters: the detail list reads the supplier of each row it paints (every
// row of a page has a supplier of its own here: the most a page reads), the
// summary list formats five numbers a row. "per_key" is the time of one key.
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
#include "queries/item_purchase_lists.h"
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

// Runs `browse` over a list of kRows rows with `keys` presses of `key` and a
// "C" to leave, on a small company with 1,000 suppliers, spread over the
// rows so that no two rows of a page share a supplier.
void RunBrowse(benchmark::State& state, Key key, std::uint64_t keys, bool summary) {
  testkit::TempInstallation inst;
  InstallOptions options = testkit::SmallCompanyOptions();
  options.supplier_capacity = kSuppliers;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), options);
  for (int n = 1; n <= kSuppliers; ++n) company.AddSupplier("FERRETERA DEL BAJIO SUCURSAL " + std::to_string(n));
  ProgramRegistry registry;
  testkit::HeadlessSession* session = nullptr;
  registry.Register("BANCO", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<BenchProgram>(ws, [&](SystemProgram& p) {
      auto fill_detail = [&](auto& build) {
        for (std::uint64_t i = 0; i < kRows; ++i) build.Add(DetailLine(i, static_cast<int>(1 + i * 37 % kSuppliers)));
      };
      auto fill_summary = [&](auto& build) {
        for (std::uint64_t i = 0; i < kRows; ++i) build.Add(SummaryLine(i));
      };
      const SortMessages messages{"", kSortErrorText, false};
      WorkList<ItemPurchaseLine> detail;
      WorkList<ItemPurchaseSummaryLine> sums;
      if (summary) {
        sums = BuildWorkFile<ItemPurchaseSummaryLine>(p, kItemPurchaseSummary, messages, fill_summary);
      } else {
        detail = BuildWorkFile<ItemPurchaseLine>(p, kItemPurchaseWork, messages, fill_detail);
      }
      for (auto _ : state) {
        state.PauseTiming();
        session->Press(key, static_cast<int>(keys)).Press('C');
        state.ResumeTiming();
        if (summary) {
          BrowseItemSummary(p, sums);
        } else {
          BrowseItemPurchases(p, detail);
        }
      }
    });
  });
  testkit::HeadlessSession s(inst, Settings(), &registry);
  session = &s;
  s.Start("BANCO");
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DetailListDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, false); }
void BM_DetailListPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, false); }
void BM_SummaryListDown(benchmark::State& state) { RunBrowse(state, kDown, kRows - 15, true); }
void BM_SummaryListPgDn(benchmark::State& state) { RunBrowse(state, kPgDn, kRows / 15, true); }

BENCHMARK(BM_DetailListDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DetailListPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryListDown)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryListPgDn)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
