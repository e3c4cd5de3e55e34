// The supplier reports (L27COM, L26COM) and the reports over the item slots
// (L25COM, L11COM) on the large installation (bench/large_installation.h),
// warm cache:
//
//   BM_SupplierFilesBaseline  every file the supplier reports read (movements,
//                             items, accumulators, documents, suppliers, the
//                             supplier index), each read once from start to
//                             end in 1 MiB read() calls
//   BM_SupplierFirstReport    L27COM printed, or L26COM "only the file", as
//                             the first report of a program run: the index
//                             built, the walk, the lines, the file (goal:
//                             the whole year within 3 x the baseline)
//   BM_SupplierLaterReport    the same as a later report of the run (goal:
//                             one month at most a third of the whole year)
//   BM_SupplierFirstReportOtherOutput  the first report with the other
//                             output: L27COM "only the file", L26COM printed
//   BM_BuildSupplierIndex     the supplier index built alone (its part of
//                             a first report)
//   BM_ItemFilesBaseline      the item and accumulator files read once
//   BM_ItemSlotReport         L25COM and L11COM over all items, and over one
//                             group (goals: all items within 3 x the
//                             baseline, one group at most a third of that)
//
// Arguments of the supplier reports: the report (27 or 26) and the months
// (12: the whole year 2024; 1: March 2024); warehouse 1, every supplier
// and item. Of the item-slot reports: the report (25 or 11) and the range
// (0: every item; 1: group 1 of item type 1).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_installation.h"
#include "common/file_names.h"
#include "common/item_code.h"
#include "reports/item_slot_reports.h"
#include "reports/supplier_reports.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

const fs::path& Installation() {
  static const fs::path dir = bench::LargeInstallation();
  return dir;
}

// The paths of the kardex, the item file, the accumulators, the documents,
// the suppliers and the supplier index; `items_only`: the item and
// accumulator files.
std::vector<fs::path> Files(bool items_only) {
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
  const FileSystem& files = session.ws().files();
  CompanyFiles company(Installation(), bench::LargeInstallationSettings());
  const std::array<std::string, 9>& names = company.data_file_names();
  const DataFileName derived(names[0]);
  if (items_only) return {files.Resolve(derived.ItemFileName()), files.Resolve(names[5])};
  return {files.Resolve(derived.KardexFileName()), files.Resolve(derived.ItemFileName()), files.Resolve(names[5]),
          files.Resolve(names[7]), files.Resolve(names[8]),
          files.Resolve(derived.WorkFileName(kSupplierMovementIndexFile.number))};
}

void Choose(ReportSelection& s, int months, bool only_file) {
  s.warehouse = 1;
  s.warehouse_name = "ALMACEN GENERAL     ";
  s.supplier = 0;
  s.supplier_name = "TODOS LOS PROVEEDORES";
  s.date_from = months == 12 ? "240101" : "240301";
  s.date_to = months == 12 ? "241231" : "240331";
  s.date_from_text = ReportDateText(s.date_from);
  s.date_to_text = ReportDateText(s.date_to);
  s.selection = 0;
  s.selection_name = "Todos  ";
  s.movement_type = "C";
  s.movement_type_name = "Compra ";
  s.spreadsheet_choice = only_file ? "1" : "2";
}

struct Run {
  static inline benchmark::State* state = nullptr;
  static inline bool later = false;
  static inline int months = 12;
  static inline int range = 0;
  static inline bool build_only = false;
  static inline bool other_output = false;  // L27COM only the file, L26COM printed
};

// A supplier report with its chain replaced by the benchmark's loop.
template <class Report>
class BenchedSupplierReport : public Report {
 public:
  using Report::Report;

 private:
  void RunChain() override {
    Choose(this->selection(), Run::months, std::is_same_v<Report, PurchasesBySupplierDetail> != Run::other_output);
    if (Run::build_only) {
      for (auto _ : *Run::state) {
        MovementRunFiles files(*this);
        this->index().Open(*this);  // not built: BuildOnce builds it
        this->index().BuildOnce(*this, files);
        this->index().EndWrites();  // the file written whole
      }
      Run::state->counters["movements"] = static_cast<double>(this->index().count());
      return;
    }
    if (Run::later) this->RunSupplierReport();  // the first report of the run builds the index
    for (auto _ : *Run::state) {
      if (!Run::later) this->index().Open(*this);  // not built: the run builds it
      this->RunSupplierReport();
      Run::state->PauseTiming();
      bench::RemovePrintJobs(Installation());
      Run::state->ResumeTiming();
    }
  }
};

// A report over the item slots with its chain replaced by the loop.
template <class Report>
class BenchedSlotReport : public Report {
 public:
  using Report::Report;

 private:
  void RunChain() override {
    ReportSelection& s = this->selection();
    s.warehouse = 1;
    s.warehouse_name = "ALMACEN GENERAL     ";
    // Group 1 of item type 1: its title and its items.
    s.item_from_record = Run::range == 0 ? 1 : ItemFileRecordOf(this->dims, "1010001");
    s.item_to_record = Run::range == 0 ? ItemSlotCount(this->dims)
                                       : s.item_from_record + static_cast<std::uint64_t>(this->dims.items[1]) - 1;
    s.selection = 0;
    s.selection_name = "Todos  ";
    s.date_from = "240601";
    s.date_from_text = ReportDateText(s.date_from);
    for (auto _ : *Run::state) {
      this->RunReport([this] { this->PrintReport(); });
      Run::state->PauseTiming();
      bench::RemovePrintJobs(Installation());
      Run::state->ResumeTiming();
    }
  }
};

template <class Program>
void RunBenched(benchmark::State& state) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<Program>());
    return r;
  }();
  Run::state = &state;
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings(), &registry);
  session.Start("BENCH");
  bench::RemovePrintJobs(Installation());
}

void BM_SupplierFilesBaseline(benchmark::State& state) {
  static const std::vector<fs::path> paths = Files(false);
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_ItemFilesBaseline(benchmark::State& state) {
  static const std::vector<fs::path> paths = Files(true);
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void SupplierReport(benchmark::State& state, bool later, bool other_output = false) {
  Run::later = later;
  Run::build_only = false;
  Run::other_output = other_output;
  Run::months = static_cast<int>(state.range(1));
  if (state.range(0) == 27) {
    RunBenched<BenchedSupplierReport<PurchasesBySupplierSummary>>(state);
  } else {
    RunBenched<BenchedSupplierReport<PurchasesBySupplierDetail>>(state);
  }
}

void BM_SupplierFirstReport(benchmark::State& state) { SupplierReport(state, false); }

void BM_BuildSupplierIndex(benchmark::State& state) {
  Run::build_only = true;
  RunBenched<BenchedSupplierReport<PurchasesBySupplierSummary>>(state);
  Run::build_only = false;
}
void BM_SupplierLaterReport(benchmark::State& state) { SupplierReport(state, true); }
void BM_SupplierFirstReportOtherOutput(benchmark::State& state) { SupplierReport(state, false, true); }

void BM_ItemSlotReport(benchmark::State& state) {
  Run::range = static_cast<int>(state.range(1));
  if (state.range(0) == 25) {
    RunBenched<BenchedSlotReport<SuggestedPurchase>>(state);
  } else {
    RunBenched<BenchedSlotReport<LastCostChange>>(state);
  }
}

// A first report builds the supplier index, so the baseline finds it.
BENCHMARK(BM_SupplierFirstReport)->Args({27, 12})->Args({26, 12})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierFirstReportOtherOutput)
    ->Args({27, 12})
    ->Args({26, 12})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildSupplierIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SupplierLaterReport)
    ->Args({27, 12})
    ->Args({27, 1})
    ->Args({26, 12})
    ->Args({26, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ItemFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemSlotReport)
    ->Args({25, 0})
    ->Args({25, 1})
    ->Args({11, 0})
    ->Args({11, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
