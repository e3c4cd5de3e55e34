// The record layer against plain system calls on the same file: a scan of a
// whole file of 46-byte records (the size of a stock movement) against 1 MiB
// read() calls, and single random record reads and writes against pread and
// pwrite of the same bytes. The file lies in the page cache, so what is
// measured is the layer's own cost (lock tests, copies, calls).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using compras::RecordFile;

constexpr std::size_t kLength = 46;
constexpr std::uint64_t kRecords = 1'000'000;

// The benchmark file, written once and removed at exit.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (fs::temp_directory_path() / "compras-record-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    path_ = dir_ / "CDXABC.ALM";
    std::vector<std::uint8_t> bytes(kRecords * kLength);
    std::mt19937 random(46);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("cannot write the benchmark file");
    }
    ::close(fd);
  }
  ~BenchFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path dir_;
  fs::path path_;
};

const BenchFile& File() {
  static BenchFile file;
  return file;
}

// Both scans do the same work per record: they add its first and last bytes.
void BM_RecordFileScan(benchmark::State& state) {
  RecordFile file(File().path(), kLength);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    RecordFile::Scan scan(file, 1, kRecords);
    for (auto record = scan.Next(); !record.empty(); record = scan.Next()) sum += record[0] + record[kLength - 1];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * kRecords * kLength);
}
BENCHMARK(BM_RecordFileScan)->Unit(benchmark::kMillisecond);

void BM_PlainRead1MiB(benchmark::State& state) {
  int fd = ::open(File().path().c_str(), O_RDONLY);
  std::vector<std::uint8_t> buffer(1 << 20);
  for (auto _ : state) {
    std::uint64_t sum = 0;
    std::uint64_t offset = 0;
    std::size_t at = 0;  // where the next record starts in the buffer
    for (;;) {
      ssize_t got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
      if (got <= 0) break;
      std::size_t size = static_cast<std::size_t>(got);
      // Whole records of this read; a record cut by the end of the buffer is
      // read again at the start of the next one.
      for (; at + kLength <= size; at += kLength) sum += buffer[at] + buffer[at + kLength - 1];
      offset += at;
      at = 0;
      if (size < buffer.size()) break;
    }
    benchmark::DoNotOptimize(sum);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * kRecords * kLength);
}
BENCHMARK(BM_PlainRead1MiB)->Unit(benchmark::kMillisecond);

std::vector<std::uint64_t> RandomRecordNumbers() {
  std::mt19937_64 random(70);
  std::uniform_int_distribution<std::uint64_t> pick(1, kRecords);
  std::vector<std::uint64_t> numbers(4096);
  for (auto& n : numbers) n = pick(random);
  return numbers;
}

void BM_RecordFileRandomRead(benchmark::State& state) {
  RecordFile file(File().path(), kLength);
  auto numbers = RandomRecordNumbers();
  std::uint8_t record[kLength];
  std::size_t i = 0;
  for (auto _ : state) {
    file.Read(numbers[i++ & 4095], record);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFileRandomRead);

void BM_PlainPread(benchmark::State& state) {
  int fd = ::open(File().path().c_str(), O_RDWR);
  auto numbers = RandomRecordNumbers();
  std::uint8_t record[kLength];
  std::size_t i = 0;
  for (auto _ : state) {
    ssize_t got = ::pread(fd, record, kLength, static_cast<off_t>((numbers[i++ & 4095] - 1) * kLength));
    benchmark::DoNotOptimize(got);
    benchmark::DoNotOptimize(record);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainPread);

void BM_RecordFileRandomWrite(benchmark::State& state) {
  RecordFile file(File().path(), kLength);
  auto numbers = RandomRecordNumbers();
  std::uint8_t record[kLength] = {1};
  std::size_t i = 0;
  for (auto _ : state) file.Write(numbers[i++ & 4095], record);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordFileRandomWrite);

void BM_PlainPwrite(benchmark::State& state) {
  int fd = ::open(File().path().c_str(), O_RDWR);
  auto numbers = RandomRecordNumbers();
  std::uint8_t record[kLength] = {1};
  std::size_t i = 0;
  for (auto _ : state) {
    ssize_t put = ::pwrite(fd, record, kLength, static_cast<off_t>((numbers[i++ & 4095] - 1) * kLength));
    benchmark::DoNotOptimize(put);
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainPwrite);

}  // namespace

BENCHMARK_MAIN();
