// The payables transfer (APTCOM) of 10,000 invoices, warm cache, against
// writing the same number of records plainly:
//
//   BM_WritePlainRecords   10,001 records of 128 bytes written to a new file
//                          on the data drive, one write() per record: the
//                          baseline
//   BM_TransferNoPrint     APTCOM over the documents that hold 10,000
//                          registered purchases (documents as the large
//                          installation's generator makes them, with their
//                          entries, returns, freed and withdrawn ones),
//                          "SI" to create, "NO" to print, "1" to save: the
//                          file written and published and every invoice
//                          marked (goal: within 3 x the baseline)
//
// Between runs the transfer file is removed and the documents' marks put
// back, outside the timing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/large_installation.h"
#include "common/file_names.h"
#include "common/records/purchase_document.h"
#include "install/company_files.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

constexpr int kInvoices = 10000;

// Documents of one year as the generator makes them, and fewer movements
// than the reports' installation: the transfer reads no movement.
bench::LargeInstallationOptions TransferOptions() {
  bench::LargeInstallationOptions o;
  o.seed = 20240316;
  o.documents = 10400;
  o.other_documents = 80;
  o.movements = 100000;
  o.other_movements = 80 * 24 + 2000;
  return o;
}

struct TransferSetup {
  fs::path dir = bench::LargeInstallation(TransferOptions());
  CompanyFiles company{dir, bench::LargeInstallationSettings()};
  fs::path transfer_path;
  fs::path documents_path;
  std::string documents_bytes;  // as generated: no document marked
  int last_record = 0;          // the record of the 10,000th invoice

  TransferSetup() {
    const DataFileName names(company.data_file_names()[0]);
    transfer_path = company.files().Resolve(names.PayablesTransferFileName());
    documents_path = company.files().Resolve(company.data_file_names()[7]);
    int invoices = 0;
    for (int n = 1; n <= company.LastDocumentNumber() && invoices < kInvoices; ++n) {
      const PurchaseDocument d = company.Document(n);
      if (d.IsRegistered() && d.IsPurchase()) ++invoices;
      last_record = n;
    }
    if (invoices != kInvoices) throw std::runtime_error("fewer invoices than the benchmark needs");
    std::ifstream in(documents_path, std::ios::binary);
    documents_bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  void Reset() {
    fs::remove(transfer_path);
    std::ofstream(documents_path, std::ios::binary | std::ios::trunc) << documents_bytes;
  }
};

TransferSetup& Setup() {
  static TransferSetup setup;
  return setup;
}

void BM_WritePlainRecords(benchmark::State& state) {
  const fs::path path = Setup().transfer_path.parent_path() / "PLANO.PED";
  std::vector<char> record(128, 'x');
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) throw std::runtime_error("open");
    for (int r = 0; r <= kInvoices; ++r) {
      if (::write(fd, record.data(), record.size()) != 128) throw std::runtime_error("write");
    }
    ::close(fd);
    state.PauseTiming();
    fs::remove(path);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WritePlainRecords)->Unit(benchmark::kMillisecond);

void BM_TransferNoPrint(benchmark::State& state) {
  TransferSetup& setup = Setup();
  // A number of five digits fills its field, which ends by itself.
  const std::string last = std::to_string(setup.last_record);
  const std::string keys = "\r" + last + (last.size() < 5 ? "\r" : "") + "\r\rSINO1";
  for (auto _ : state) {
    state.PauseTiming();
    setup.Reset();
    testkit::HeadlessSession session(setup.dir, bench::LargeInstallationSettings());
    session.Type(keys);
    state.ResumeTiming();
    session.Start("\\ZORCOM2\\APTCOM");
    state.PauseTiming();
    if (!fs::exists(setup.transfer_path) || fs::file_size(setup.transfer_path) != (kInvoices + 1) * 128u) {
      throw std::runtime_error("the transfer did not send every invoice:\n" + session.Dump());
    }
    state.ResumeTiming();
  }
  setup.Reset();
}
BENCHMARK(BM_TransferNoPrint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
