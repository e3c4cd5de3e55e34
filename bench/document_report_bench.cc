// The reports that scan the purchase documents (LCTCOM, LSLCOM, LAMCOM,
// LSCCOM) on the large installation (bench/large_installation.h), warm
// cache:
//
//   BM_DocumentFilesBaseline  the files a report reads (documents, tax,
//                             suppliers, categories; for LSLCOM also the
//                             items and their accumulators), each read once
//                             from start to end in 1 MiB read() calls
//   BM_DocumentReport         the report printed over all warehouses (goals:
//                             the whole year within 3 x its baseline; one
//                             month at most a third of the year's report or
//                             1.25 x the baseline, whichever is larger)
//
// Arguments: the report (75 LCTCOM, 322 LSLCOM, 86 LAMCOM, 68 LSCCOM) and
// the months (12: the whole year 2024; 1: March 2024).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "bench/large_installation.h"
#include "common/file_names.h"
#include "reports/document_reports.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

const fs::path& Installation() {
  static const fs::path dir = bench::LargeInstallation();
  return dir;
}

void RemovePrintJobs() { bench::RemovePrintJobs(Installation()); }

// Documents, tax, suppliers and categories; `with_items`: the items and
// accumulators too.
std::vector<fs::path> Files(bool with_items) {
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
  const FileSystem& files = session.ws().files();
  CompanyFiles company(Installation(), bench::LargeInstallationSettings());
  const std::array<std::string, 9>& names = company.data_file_names();
  const DataFileName derived(names[0]);
  std::vector<fs::path> paths = {files.Resolve(names[7]), files.Resolve(derived.DocumentTaxFileName()),
                                 files.Resolve(names[8]), files.Resolve(names[1])};
  if (with_items) {
    paths.push_back(files.Resolve(derived.ItemFileName()));
    paths.push_back(files.Resolve(names[5]));
  }
  return paths;
}

struct Run {
  static inline benchmark::State* state = nullptr;
  static inline int months = 12;
};

// A document report with its chain replaced by the benchmark's loop.
template <class Report>
class BenchedDocumentReport : public Report {
 public:
  using Report::Report;

 private:
  void RunChain() override {
    ReportSelection& s = this->selection();
    s.warehouse = 0;
    s.warehouse_name = "TODOS               ";
    s.date_from = Run::months == 12 ? "240101" : "240301";
    s.date_to = Run::months == 12 ? "241231" : "240331";
    s.date_from_text = ReportDateText(s.date_from);
    s.date_to_text = ReportDateText(s.date_to);
    s.movement_type = "C";
    s.movement_type_name = "Compras     ";
    s.spreadsheet_choice = "2";
    for (auto _ : *Run::state) {
      this->PrintReport();
      Run::state->PauseTiming();
      RemovePrintJobs();
      Run::state->ResumeTiming();
    }
  }
};

template <class Program>
void RunBenched(benchmark::State& state) {
  Run::state = &state;
  bench::RunProgramOnce<Program>(Installation());
}

void BM_DocumentFilesBaseline(benchmark::State& state) {
  const std::vector<fs::path> paths = Files(state.range(0) != 0);
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_DocumentReport(benchmark::State& state) {
  Run::months = static_cast<int>(state.range(1));
  switch (state.range(0)) {
    case kPurchasesByCategoryNumber:
      RunBenched<BenchedDocumentReport<PurchasesByCategory>>(state);
      break;
    case kPurchasesBySelectionNumber:
      RunBenched<BenchedDocumentReport<PurchasesBySelection>>(state);
      break;
    case kPurchasesByAmountNumber:
      RunBenched<BenchedDocumentReport<PurchasesByAmount>>(state);
      break;
    default:
      RunBenched<BenchedDocumentReport<PurchasesBySubcategory>>(state);
      break;
  }
}

BENCHMARK(BM_DocumentFilesBaseline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentReport)
    ->Args({kPurchasesByCategoryNumber, 12})
    ->Args({kPurchasesByCategoryNumber, 1})
    ->Args({kPurchasesBySelectionNumber, 12})
    ->Args({kPurchasesBySelectionNumber, 1})
    ->Args({kPurchasesByAmountNumber, 12})
    ->Args({kPurchasesByAmountNumber, 1})
    ->Args({kPurchasesBySubcategoryNumber, 12})
    ->Args({kPurchasesBySubcategoryNumber, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
