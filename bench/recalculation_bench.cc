// The recalculation of purchases per supplier (RCLCOM) on the large
// installation (bench/large_installation.h: 32,000 documents, 2,500
// supplier slots), warm cache, on a copy of it (the recalculation writes
// the suppliers' months):
//
//   BM_ReadFilesBaseline   every file the recalculation reads (the
//                          documents, the suppliers, the amount classes
//                          and the company record), each read once from
//                          start to end in 1 MiB read() calls; the
//                          document index it only writes (it adds up the
//                          sorted records it holds)
//   BM_Recalculation       RCLCOM for the whole year 2024 from its keys to
//                          its end: the index built and sorted, every
//                          total worked out, every slot written (goal:
//                          within 3 x the baseline)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/large_installation.h"
#include "install/company_files.h"
#include "maintenance/purchase_recalculation.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// A copy of the large installation, made once and removed at the end.
class Copy {
 public:
  Copy() {
    const fs::path from = bench::LargeInstallation();
    dir_ = fs::temp_directory_path() / ("compras-recalculo-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(from, dir_, fs::copy_options::recursive);
  }
  ~Copy() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& Installation() {
  static const Copy copy;
  return copy.dir();
}

void RunRecalculation() {
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
  session.Type("240101" "241231");
  session.Start(kPurchaseRecalculationPath);
  if (session.script_ended()) throw std::runtime_error("the recalculation waited for a key");
}

std::vector<fs::path> RecalculationFiles() {
  testkit::HeadlessSession session(Installation(), bench::LargeInstallationSettings());
  const FileSystem& files = session.ws().files();
  CompanyFiles company(Installation(), bench::LargeInstallationSettings());
  const std::array<std::string, 9>& names = company.data_file_names();
  std::vector<fs::path> paths;
  // The categories, the company, the documents, the suppliers.
  for (int i : {1, 3, 7, 8}) paths.push_back(files.Resolve(names[static_cast<std::size_t>(i)]));
  return paths;
}

void BM_ReadFilesBaseline(benchmark::State& state) {
  static const std::vector<fs::path> paths = RecalculationFiles();
  std::uint64_t bytes = 0;
  for (auto _ : state) bytes = bench::ReadWholeFiles(paths);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_Recalculation(benchmark::State& state) {
  for (auto _ : state) RunRecalculation();
}

BENCHMARK(BM_ReadFilesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Recalculation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
