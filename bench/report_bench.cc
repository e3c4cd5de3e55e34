// The item movement index and the item reports on the large installation
// (bench/large_installation.h), warm cache:
//
//   BM_ReadFilesBaseline   every file the reports read (movements, items,
//                          accumulators, documents, suppliers, the index),
//                          each read once from start to end in 1 MiB read()
//                          calls: the baseline of the goals below
//   BM_BuildAndSortIndex   the index built from the kardex (written in the
//                          order of the sort, so the sort kit is not run)
//   BM_<Report>FirstReport the report as the first of a program run: the
//                          index built, the walk, the printout and the
//                          spreadsheet file (goal: whole year within 3 x
//                          the baseline)
//   BM_<Report>LaterReport the report as a later one of the same run: the
//                          walk only (goals: no slower than the first
//                          report; one month within a third of the whole
//                          year)
// Reports: Summary (L23COM), Annual (L24COM), Detail (L22COM, also "only
// the file": DetailOnlyFile), CostChanges (L12COM).
// Argument 12: the whole year 2024; argument 1: March 2024. A report prints
// and writes its file (choice "2") unless said otherwise, for warehouse 1,
// all items and all selections, purchases, without stock lines
// (DetailWithStock: with them).
//
// Any filter runs on a fresh installation: the index the baseline reads is
// built first when it is missing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_installation.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_names.h"
#include "common/item_code.h"
#include "common/start_up.h"
#include "reports/annual_purchases_by_item.h"
#include "reports/cost_changes.h"
#include "reports/purchases_by_item_detail.h"
#include "reports/purchases_by_item_summary.h"
#include "reports/report_selection.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

const fs::path& Installation() {
  static const fs::path dir = bench::LargeInstallation();
  return dir;
}

void ChooseMonths(ReportSelection& s, const ItemDimensions& dims, int months, std::string_view choice,
                  std::string_view stock = "NO") {
  s.warehouse = 1;
  s.warehouse_name = "ALMACEN GENERAL     ";
  s.item_from = "1010001";
  s.item_from_record = 1;
  s.item_to = HighestItemCode(dims, 1);
  s.item_to_record = ItemSlotCount(dims);
  s.date_from = months == 12 ? "240101" : "240301";
  s.date_to = months == 12 ? "241231" : "240331";
  s.date_from_text = ReportDateText(s.date_from);
  s.date_to_text = ReportDateText(s.date_to);
  s.selection = 0;
  s.selection_name = "Todos  ";
  s.totals_count = 0;
  s.spreadsheet_choice = std::string(choice);
  s.movement_type = "C";
  s.movement_type_name = "Compras     ";
  s.stock_option = std::string(stock);
  s.one_item_per_page = "NO";
}

// A report program with its chain replaced by the benchmark's loop; `kRun`
// is its run step (the index built once, the report).
enum class Mode { kBuildAndSort, kBuildOnce, kFirstReport, kLaterReport, kWalkOnly, kFirstWalkOnly };

template <class Report, void (Report::*kRun)()>
class Benched : public Report {
 public:
  static inline benchmark::State* state = nullptr;
  static inline Mode mode = Mode::kFirstReport;
  static inline int months = 12;
  static inline std::string_view choice = "2";
  static inline std::string_view stock = "NO";

  using Report::Report;

 private:
  void RunChain() override {
    ChooseMonths(this->selection(), this->dims, months, choice, stock);
    switch (mode) {
      case Mode::kBuildOnce: {
        MovementRunFiles files(*this);
        this->index().BuildOnce(*this, files);
        break;
      }
      case Mode::kBuildAndSort:
        for (auto _ : *state) {
          MovementRunFiles files(*this);
          this->index().Open(*this);  // not built: BuildOnce builds it
          this->index().BuildOnce(*this, files);
        }
        state->counters["movements"] = static_cast<double>(this->index().count());
        break;
      case Mode::kFirstReport:
        for (auto _ : *state) {
          this->index().Open(*this);  // not built: the run builds it
          (this->*kRun)();
          state->PauseTiming();
          bench::RemovePrintJobs(Installation());
          state->ResumeTiming();
        }
        break;
      case Mode::kWalkOnly: {
        MovementRunFiles first(*this);
        this->index().BuildOnce(*this, first);
        std::uint64_t passed = 0;
        for (auto _ : *state) {
          MovementRunFiles files(*this);
          WalkItemMovementIndex(*this, this->index(), files, MovementFilter::Of(this->selection()),
                                [&](const PassingMovement&) { ++passed; }, HandOnReads::kMemoryOnly);
        }
        state->counters["passed"] = static_cast<double>(passed) / static_cast<double>(state->iterations());
        break;
      }
      case Mode::kFirstWalkOnly: {
        // The walk of the run that built the index (its movements laid out
        // in the index's order), the build not timed.
        std::uint64_t passed = 0;
        for (auto _ : *state) {
          state->PauseTiming();
          {
            MovementRunFiles files(*this);
            this->index().Open(*this);
            this->index().BuildOnce(*this, files);
            state->ResumeTiming();
            WalkItemMovementIndex(*this, this->index(), files, MovementFilter::Of(this->selection()),
                                  [&](const PassingMovement&) { ++passed; }, HandOnReads::kMemoryOnly);
            state->PauseTiming();
          }
          state->ResumeTiming();
        }
        state->counters["passed"] = static_cast<double>(passed) / static_cast<double>(state->iterations());
        break;
      }
      case Mode::kLaterReport:
        (this->*kRun)();  // the first report of the run builds the index
        bench::RemovePrintJobs(Installation());
        for (auto _ : *state) {
          (this->*kRun)();
          state->PauseTiming();
          bench::RemovePrintJobs(Installation());
          state->ResumeTiming();
        }
        break;
    }
  }
};

// The run steps are protected: a class of the benchmark reaches them.
struct Runs : PurchasesByItemSummary, AnnualPurchasesByItem, PurchasesByItemDetail, CostChanges {
  static constexpr auto kSummary = &Runs::RunSummaryReport;
  static constexpr auto kAnnual = &Runs::RunAnnualReport;
  static constexpr auto kDetail = &Runs::RunDetailReport;
  static constexpr auto kCostChanges = &Runs::RunCostChangesReport;
};
using BenchedSummary = Benched<PurchasesByItemSummary, Runs::kSummary>;
using BenchedAnnual = Benched<AnnualPurchasesByItem, Runs::kAnnual>;
using BenchedDetail = Benched<PurchasesByItemDetail, Runs::kDetail>;
using BenchedCostChanges = Benched<CostChanges, Runs::kCostChanges>;

template <class B>
void RunBenched(benchmark::State* state, Mode mode, int months, std::string_view choice = "2",
                std::string_view stock = "NO") {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<B>());
    return r;
  }();
  B::state = state;
  B::mode = mode;
  B::months = months;
  B::choice = choice;
  B::stock = stock;
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings(), &registry);
  session.Start("BENCH");
  bench::RemovePrintJobs(Installation());
}

// The files the reports read, by their paths in the installation; the
// index is built first when it is missing.
std::vector<fs::path> ReportFiles() {
  std::vector<fs::path> paths;
  {
    // The session holds its workstation until it ends: the index is built
    // after, by a session on the same workstation.
    testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
    const FileSystem& files = session.ws().files();
    CompanyFiles company(Installation(), bench::LargeInstallationSettings());
    const std::array<std::string, 9>& names = company.data_file_names();
    const DataFileName derived(names[0]);
    paths.push_back(files.Resolve(derived.KardexFileName()));
    paths.push_back(files.Resolve(derived.ItemFileName()));
    paths.push_back(files.Resolve(names[5]));  // accumulators
    paths.push_back(files.Resolve(names[7]));  // documents
    paths.push_back(files.Resolve(names[8]));  // suppliers
    paths.push_back(files.Resolve(derived.WorkFileName(kItemMovementIndexFile.number)));
  }
  if (!fs::exists(paths.back())) RunBenched<BenchedSummary>(nullptr, Mode::kBuildOnce, 12);
  return paths;
}

void BM_ReadFilesBaseline(benchmark::State& state) {
  static const std::vector<fs::path> paths = ReportFiles();
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_BuildAndSortIndex(benchmark::State& state) { RunBenched<BenchedSummary>(&state, Mode::kBuildAndSort, 12); }

template <class B>
void BM_FirstReport(benchmark::State& state, std::string_view choice) {
  RunBenched<B>(&state, Mode::kFirstReport, static_cast<int>(state.range(0)), choice);
}
template <class B>
void BM_LaterReport(benchmark::State& state, std::string_view choice) {
  RunBenched<B>(&state, Mode::kLaterReport, static_cast<int>(state.range(0)), choice);
}

// The detail with the stock line of each item.
void BM_DetailWithStockFirstReport(benchmark::State& state) {
  RunBenched<BenchedDetail>(&state, Mode::kFirstReport, static_cast<int>(state.range(0)), "2", "SI");
}

void BM_WalkOnly(benchmark::State& state) {
  RunBenched<BenchedSummary>(&state, Mode::kWalkOnly, static_cast<int>(state.range(0)));
}

void BM_FirstWalkOnly(benchmark::State& state) {
  RunBenched<BenchedSummary>(&state, Mode::kFirstWalkOnly, static_cast<int>(state.range(0)));
}

// The index is built first, so the baseline finds it.
BENCHMARK(BM_BuildAndSortIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
#define COMPRAS_REPORT_BENCH(name, benched, choice)                                                 \
  void BM_##name##FirstReport(benchmark::State& state) { BM_FirstReport<benched>(state, choice); } \
  void BM_##name##LaterReport(benchmark::State& state) { BM_LaterReport<benched>(state, choice); } \
  BENCHMARK(BM_##name##FirstReport)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();  \
  BENCHMARK(BM_##name##LaterReport)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
COMPRAS_REPORT_BENCH(Summary, BenchedSummary, "2");
COMPRAS_REPORT_BENCH(Annual, BenchedAnnual, "2");
COMPRAS_REPORT_BENCH(Detail, BenchedDetail, "2");
COMPRAS_REPORT_BENCH(DetailOnlyFile, BenchedDetail, "1");
COMPRAS_REPORT_BENCH(CostChanges, BenchedCostChanges, "2");
#undef COMPRAS_REPORT_BENCH
BENCHMARK(BM_DetailWithStockFirstReport)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime();
// The walk alone, every passing movement handed to a counter (a hand-on
// that touches only memory, as the summary reports' do).
BENCHMARK(BM_WalkOnly)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The walk of the first report alone (the build not timed).
BENCHMARK(BM_FirstWalkOnly)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
