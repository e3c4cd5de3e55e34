// The item movement index and the purchases-by-item summary (L23COM) on the
// large installation (bench/large_installation.h), warm cache:
//
//   BM_ReadFilesBaseline   every file the report reads (movements, items,
//                          accumulators, documents, suppliers, the index),
//                          each read once from start to end in 1 MiB read()
//                          calls: the baseline of the goals below
//   BM_BuildAndSortIndex   the index built from the kardex (written in the
//                          order of the sort, so the sort kit is not run)
//   BM_SummaryFirstReport  L23COM as the first report of a program run:
//                          the index built, the walk, the printout and the
//                          spreadsheet file (goal: whole year within 3 x
//                          the baseline)
//   BM_SummaryLaterReport  L23COM as a later report of the same run: the
//                          walk only (goals: no slower than the first
//                          report; one month within a third of the whole
//                          year)
// Argument 12: the whole year 2024; argument 1: March 2024. The report
// prints and writes its file (choice "2"), for warehouse 1, all items and
// all selections.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/large_installation.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_names.h"
#include "common/item_code.h"
#include "common/start_up.h"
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

// Removes the print jobs of the runs so far (they are not part of a run's
// cost, but they would fill the disk).
void RemovePrintJobs() {
  std::error_code ec;
  fs::remove_all(Installation() / "IMPRESOR", ec);
}

void ChooseMonths(ReportSelection& s, const ItemDimensions& dims, int months) {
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
  s.spreadsheet_choice = "2";
  s.movement_type = "C";
  s.stock_option = "NO";
}

// L23COM with its chain replaced by the benchmark's loop.
class BenchedSummary : public PurchasesByItemSummary {
 public:
  enum class Mode { kBuildAndSort, kFirstReport, kLaterReport, kWalkOnly, kFirstWalkOnly };
  static inline benchmark::State* state = nullptr;
  static inline Mode mode = Mode::kFirstReport;
  static inline int months = 12;

  using PurchasesByItemSummary::PurchasesByItemSummary;

 private:
  void RunChain() override {
    ChooseMonths(selection(), dims, months);
    switch (mode) {
      case Mode::kBuildAndSort:
        for (auto _ : *state) {
          MovementRunFiles files(*this);
          index().Open(*this);  // not built: BuildOnce builds it
          index().BuildOnce(*this, files);
        }
        state->counters["movements"] = static_cast<double>(index().count());
        break;
      case Mode::kFirstReport:
        for (auto _ : *state) {
          index().Open(*this);  // not built: the run builds it
          RunSummaryReport();
          state->PauseTiming();
          RemovePrintJobs();
          state->ResumeTiming();
        }
        break;
      case Mode::kWalkOnly: {
        MovementRunFiles first(*this);
        index().BuildOnce(*this, first);
        std::uint64_t passed = 0;
        for (auto _ : *state) {
          MovementRunFiles files(*this);
          WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(selection()),
                                [&](const PassingMovement&) { ++passed; });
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
            index().Open(*this);
            index().BuildOnce(*this, files);
            state->ResumeTiming();
            WalkItemMovementIndex(*this, index(), files, MovementFilter::Of(selection()),
                                  [&](const PassingMovement&) { ++passed; });
            state->PauseTiming();
          }
          state->ResumeTiming();
        }
        state->counters["passed"] = static_cast<double>(passed) / static_cast<double>(state->iterations());
        break;
      }
      case Mode::kLaterReport:
        RunSummaryReport();  // the first report of the run builds the index
        for (auto _ : *state) {
          RunSummaryReport();
          state->PauseTiming();
          RemovePrintJobs();
          state->ResumeTiming();
        }
        break;
    }
  }
};

void RunBenched(benchmark::State& state, BenchedSummary::Mode mode, int months) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<BenchedSummary>());
    return r;
  }();
  BenchedSummary::state = &state;
  BenchedSummary::mode = mode;
  BenchedSummary::months = months;
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings(), &registry);
  session.Start("BENCH");
  RemovePrintJobs();
}

// The files L23COM reads, by their paths in the installation.
std::vector<fs::path> ReportFiles() {
  std::vector<fs::path> paths;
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
  paths.push_back(files.Resolve(derived.WorkFileName(kItemMovementIndexSpec.number)));
  return paths;
}

void BM_ReadFilesBaseline(benchmark::State& state) {
  static const std::vector<fs::path> paths = ReportFiles();
  std::vector<char> buffer(1 << 20);
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const fs::path& path : paths) {
      int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) throw std::runtime_error("cannot open " + path.string());
      ssize_t got;
      while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<std::uint64_t>(got);
      ::close(fd);
    }
  }
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_BuildAndSortIndex(benchmark::State& state) { RunBenched(state, BenchedSummary::Mode::kBuildAndSort, 12); }

void BM_SummaryFirstReport(benchmark::State& state) {
  RunBenched(state, BenchedSummary::Mode::kFirstReport, static_cast<int>(state.range(0)));
}

void BM_SummaryLaterReport(benchmark::State& state) {
  RunBenched(state, BenchedSummary::Mode::kLaterReport, static_cast<int>(state.range(0)));
}

void BM_WalkOnly(benchmark::State& state) {
  RunBenched(state, BenchedSummary::Mode::kWalkOnly, static_cast<int>(state.range(0)));
}

void BM_FirstWalkOnly(benchmark::State& state) {
  RunBenched(state, BenchedSummary::Mode::kFirstWalkOnly, static_cast<int>(state.range(0)));
}

// The index is built first, so the baseline finds it.
BENCHMARK(BM_BuildAndSortIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryFirstReport)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SummaryLaterReport)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The walk alone, every passing movement handed to a counter.
BENCHMARK(BM_WalkOnly)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The walk of the first report alone (the build not timed).
BENCHMARK(BM_FirstWalkOnly)->Arg(12)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
