// The invoice window's first search of a run on the large installation
// (bench/large_installation.h: 32,000 documents, 2,000 suppliers), warm
// cache:
//
//   BM_ReadDocumentsAndSuppliers  the document file and the supplier file,
//                                 each read once from start to end in 1 MiB
//                                 read() calls: the baseline
//   BM_FirstSearchOfEveryDocument F8 with an empty entry as the first search
//                                 of a run: the supplier names read, every
//                                 document read, the index written and
//                                 sorted, the first page shown, End (goal:
//                                 within 3 x the baseline)
//   BM_LaterSearchOfEveryDocument the same search again in the run: the
//                                 kept index shown
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/large_installation.h"
#include "common/data_files.h"
#include "common/records/company_record.h"
#include "common/start_up.h"
#include "documents/invoice_search.h"
#include "platform/keys.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

const fs::path& Installation() {
  static const fs::path dir = bench::LargeInstallation();
  return dir;
}

constexpr int kIterations = 10;

// The searches of a run, each F8's keys: Enter (every document), End.
class BenchedSearch : public SystemProgram {
 public:
  static inline benchmark::State* state = nullptr;
  static inline bool later = false;
  explicit BenchedSearch(Workstation& ws) : SystemProgram(ws) {}
  void Run() override {
    StartUp(*this, StartUpOptions::SystemFilesOnly());
    const int last = LastDocumentNumber(*this);
    const int capacity = ReadCompanyRecord(*this).supplier_capacity.get();
    InvoiceSearchState kept;
    if (later) SearchDocumentByInvoice(*this, kept, {9, 20}, last, capacity);
    for (auto _ : *state) {
      InvoiceSearchState first;
      SearchDocumentByInvoice(*this, later ? kept : first, {9, 20}, last, capacity);
      channels().Close(kInvoiceSearchIndex.channel);
    }
    state->counters["documents"] = last;
    channels().CloseAll();
  }
};

void RunBenched(benchmark::State& state, bool later) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<BenchedSearch>());
    return r;
  }();
  BenchedSearch::state = &state;
  BenchedSearch::later = later;
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings(), &registry);
  for (int k = 0; k <= kIterations; ++k) session.Press(kEnter).Press(kEnd);
  session.Start("BENCH");
}

void BM_ReadDocumentsAndSuppliers(benchmark::State& state) {
  std::vector<fs::path> paths;
  {
    testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
    CompanyFiles company(Installation(), bench::LargeInstallationSettings());
    paths.push_back(session.ws().files().Resolve(company.data_file_names()[7]));  // documents
    paths.push_back(session.ws().files().Resolve(company.data_file_names()[8]));  // suppliers
  }
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_FirstSearchOfEveryDocument(benchmark::State& state) { RunBenched(state, false); }
void BM_LaterSearchOfEveryDocument(benchmark::State& state) { RunBenched(state, true); }

BENCHMARK(BM_ReadDocumentsAndSuppliers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstSearchOfEveryDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_LaterSearchOfEveryDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
