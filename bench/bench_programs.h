// What the benchmarks of programs on the large installation share: a read
// of whole files to measure against, the removal of the print jobs a run
// left, and a program run on its own registry under the benchmark's state.
#ifndef COMPRAS_BENCH_BENCH_PROGRAMS_H_
#define COMPRAS_BENCH_BENCH_PROGRAMS_H_


#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bench/large_installation.h"
#include "platform/program.h"
#include "testkit/testkit.h"

namespace compras::bench {

// The printer's output of the runs so far, removed.
inline void RemovePrintJobs(const std::filesystem::path& installation) {
  std::error_code ec;
  std::filesystem::remove_all(installation / "IMPRESOR", ec);
}

// Runs `Program` once on `installation` as "BENCH"; its own loop runs the
// benchmark.
template <class Program>
void RunProgramOnce(const std::filesystem::path& installation) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<Program>());
    return r;
  }();
  testkit::HeadlessSession session(installation, LargeInstallationSettings(), &registry);
  session.Start("BENCH");
  RemovePrintJobs(installation);
}

}  // namespace compras::bench

#endif  // COMPRAS_BENCH_BENCH_PROGRAMS_H_
