// Registering purchases of 24 lines through PostPurchase, as the capture's
// final choice "R" does: on one workstation, and on four workstations at once
// (four processes on one installation, each registering the same number of
// purchases). Each purchase takes its document number, writes its tax, the
// document and the supplier, and for each of its 24 lines the accumulators,
// the item, the movement counter and the movement, every record under its
// own lock. The rates are purchases per second of elapsed time
// ("purchases/s"); the goal is 500 a second on one workstation, and four
// together no slower than one. A variant has the four workstations buy the
// same 24 items, so that they contend for the same accumulator and item
// records.
//
// BM_CancelPurchaseOneWorkstation cancels such purchases as the correction
// does: the document freed, each of its 24 lines taken off its item's stock
// entries and the subtotal off the supplier's month, every record under its
// own lock (goal: at most twice the time of registering one).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_document.h"
#include "capture/posting.h"
#include "documents/purchase_correction.h"
#include "testkit/posting_test_support.h"
#include "common/item_code.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using posting_test::kProbePath;
using posting_test::PostingProbe;
using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

constexpr int kLines = 24;
constexpr int kWorkstationsAtMost = 4;
constexpr int kSuppliers = 8;

// A company with room for 32000 documents (document numbers are 16-bit), 96
// items in group 1 (24 for each workstation: two workstations rarely buy
// the same goods at the same moment) and eight suppliers.
class PostingBench {
 public:
  PostingBench() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {
    for (int s = 1; s <= kSuppliers; ++s) company_.AddSupplier("PROVEEDOR " + std::to_string(s));
    for (int i = 0; i < kLines * kWorkstationsAtMost; ++i) {
      company_.PutItem({.code = Code(i), .name = "INSUMO " + std::to_string(i), .price = 10.0 + i});
    }
    registry_ = posting_test::RegistryWithProbe(&body_);
  }

  const std::filesystem::path& dir() const { return inst_.dir(); }
  const ProgramRegistry& registry() const { return registry_; }
  void set_body(std::function<void(SystemProgram&)> body) { body_ = std::move(body); }

  // A purchase of 24 item lines from supplier `supplier`, of the goods of
  // workstation `w`.
  static CaptureDocument Purchase(int supplier, int w) {
    CaptureDocument d;
    d.header.warehouse = 1;
    d.header.invoice_number = "   777";
    d.header.invoice_date = "240315";
    d.header.supplier_number = supplier;
    d.header.exchange_rate = 1;
    d.import = {std::string(13, ' '), "240315", std::string(13, ' ')};
    for (int i = 0; i < kLines; ++i) {
      d.lines[static_cast<std::size_t>(i)] =
          posting_test::ItemLine(Code(w * kLines + i), "INSUMO", "PZA", 1 + i, 10.0 + i, (1 + i) * (10.0 + i));
      d.totals.subtotal += (1 + i) * (10.0 + i);
    }
    d.totals.vat = d.totals.subtotal * 0.16;
    d.totals.total = d.totals.subtotal + d.totals.vat;
    d.totals.class_amounts[0] = d.totals.stored_class_amounts[0] = d.totals.subtotal;
    PackDocumentLines(d);
    return d;
  }

  // Registers `count` purchases on the running program, as workstation `w`,
  // of the goods of workstation `goods`.
  static void PostPurchases(SystemProgram& program, int count, int w, int goods) {
    bool posted = false;
    for (int p = 0; p < count; ++p) {
      CaptureDocument d = Purchase(1 + (w + p) % kSuppliers, goods);
      PostPurchase(program, kCaptureK00, d, CaptureMode::kRegisterOnly, posted);
    }
  }

 private:
  static InstallOptions Options() {
    InstallOptions o = testkit::SmallCompanyOptions();
    o.dims = InstallOptions::DefaultDimensions();
    o.document_capacity = 32000;
    return o;
  }
  static std::string Code(int i) { return ItemCode{1, 1, 2 + i}.str(); }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
};

// One workstation in this process: each iteration registers one purchase.
void BM_PostPurchaseOneWorkstation(benchmark::State& state) {
  PostingBench bench;
  bench.set_body([&](SystemProgram& p) {
    bool posted = false;
    int supplier = 0;
    for (auto _ : state) {
      CaptureDocument d = PostingBench::Purchase(1 + supplier++ % kSuppliers, 0);
      PostPurchase(p, kCaptureK00, d, CaptureMode::kRegisterOnly, posted);
    }
  });
  HeadlessSession session(bench.dir(), Settings{}, &bench.registry());
  session.Start(kProbePath);
  state.counters["purchases/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostPurchaseOneWorkstation)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// One workstation in this process: each iteration cancels one registered
// purchase; the purchases are registered beforehand, in batches outside the
// timing.
void BM_CancelPurchaseOneWorkstation(benchmark::State& state) {
  constexpr int kBatch = 200;
  PostingBench bench;
  bench.set_body([&](SystemProgram& p) {
    bool posted = false;
    bool changed = false;
    std::vector<int> registered;
    int supplier = 0;
    for (auto _ : state) {
      if (registered.empty()) {
        state.PauseTiming();
        for (int k = 0; k < kBatch; ++k) {
          CaptureDocument d = PostingBench::Purchase(1 + supplier++ % kSuppliers, 0);
          PostPurchase(p, kCaptureK00, d, CaptureMode::kRegisterOnly, posted);
          registered.push_back(d.registered_number);
        }
        state.ResumeTiming();
      }
      if (CancelPurchase(p, static_cast<std::uint64_t>(registered.back()), kSuppliers, changed) !=
          CorrectionWrite::kWritten) {
        state.SkipWithError("a purchase was not cancelled");
        break;
      }
      registered.pop_back();
    }
  });
  HeadlessSession session(bench.dir(), Settings{}, &bench.registry());
  session.Start(kProbePath);
  state.counters["cancellations/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CancelPurchaseOneWorkstation)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// `workstations` processes at once, each registering `each` purchases of its
// own 24 items, or with `same_items` all of the same 24; the time is from
// the first start to the last end.
void BM_PostPurchaseWorkstationProcesses(benchmark::State& state) {
  const int workstations = static_cast<int>(state.range(0));
  const int each = static_cast<int>(state.range(1));
  const bool same_items = state.range(2) != 0;
  PostingBench bench;
  int workstation = 0;
  bench.set_body(
      [&](SystemProgram& p) { PostingBench::PostPurchases(p, each, workstation, same_items ? 0 : workstation); });
  for (auto _ : state) {
    std::vector<std::unique_ptr<WorkstationProcess>> processes;
    for (int w = 0; w < workstations; ++w) {
      processes.push_back(
          std::make_unique<WorkstationProcess>(bench.dir(), std::string(kProbePath), std::vector<Key>{}, Settings{},
                                               &bench.registry()));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int w = 0; w < workstations; ++w) {
      workstation = w;  // read by the child after its fork
      processes[static_cast<std::size_t>(w)]->Start();
    }
    for (auto& p : processes) {
      if (p->Wait() != 0) state.SkipWithError("a workstation failed");
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["purchases/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * workstations * each), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PostPurchaseWorkstationProcesses)
    ->ArgNames({"workstations", "each", "same_items"})
    ->Args({1, 1000, 0})
    ->Args({4, 250, 0})
    ->Args({4, 1000, 0})
    ->Args({4, 250, 1})
    ->Args({4, 1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
