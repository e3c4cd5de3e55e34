// The sort kit on work files of the sizes the system builds, beside a plain
// std::sort of the same records by the same keys in memory. The kit's figures
// include reading the file and writing the sorted file back (rebuilding the
// unsorted file before each run is not timed); KitWithoutFile is the kit's
// sort of the same bytes already in memory. Rates are by elapsed time.
//
// Process* is the whole of `compras ordenar` as a program runs it by itself
// (start-up, reading the file, sorting, writing it back), beside GNU sort on
// the same keys as lines, `LC_ALL=C sort -k1.1,1.45 IN -o OUT`, started the
// same way (GNU sort as it comes, on as many threads as it takes; the kit
// works on one): the kit's goal is at most half of GNU sort's time.
//
//   ItemSearchList: 65,535 records of 54 bytes, one 45-character text key (A)
//   MovementIndex:  200,000 records of 46 bytes, two raw keys (H, H): a
//                   7-character item code and a 6-character date
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/files.h"
#include "platform/settings.h"
#include "platform/sort_kit.h"
#include "testkit/testkit.h"

extern char** environ;

namespace compras {
namespace {

namespace fs = std::filesystem;

constexpr char kName[] = "C:102ABC.ALM";

// Item names as an item file holds them: a few words from a small stock, so
// that many names share their first words, in capitals and in small letters.
std::vector<std::uint8_t> ItemSearchRecords(std::size_t count) {
  static const char* kWords[] = {"TORNILLO", "tuerca", "ARANDELA", "Broca", "CABLE", "cinta", "TUBO",
                                 "codo", "VALVULA", "Llave", "PINTURA", "brocha", "LIJA", "clavo",
                                 "HEXAGONAL", "galvanizado", "ACERO", "cobre", "PVC", "1/4", "3/8",
                                 "1/2", "X", "2\"", "3\"", "NEGRO", "blanco", "ROJO", "MATE", "brillante"};
  constexpr std::size_t kLength = 54;
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(kWords)) - 1);
  std::uniform_int_distribution<int> words(2, 5);
  std::vector<std::uint8_t> out(count * kLength, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    for (int w = words(rng); w > 0; --w) name += std::string(kWords[word(rng)]) + " ";
    name.resize(45, ' ');
    std::uint8_t* r = out.data() + i * kLength;
    std::memcpy(r, name.data(), 45);
    std::string code = std::to_string(1010002 + i);
    std::memcpy(r + 45, code.data(), 7);
    r[52] = 1;
    r[53] = 0;
  }
  return out;
}

// Movement index records: item code (1-7), date "aammdd" (8-13), filler, marker.
std::vector<std::uint8_t> MovementRecords(std::size_t count) {
  constexpr std::size_t kLength = 46;
  std::mt19937 rng(2);
  std::uniform_int_distribution<int> item(1, 3000), month(1, 12), day(1, 28);
  std::vector<std::uint8_t> out(count * kLength, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    char key[48];
    int it = item(rng);
    std::snprintf(key, sizeof key, "1%02d%04d25%02d%02d", 1 + it / 1000, it % 1000, month(rng), day(rng));
    std::uint8_t* r = out.data() + i * kLength;
    std::memcpy(r, key, 13);
    r[44] = 1;
    r[45] = 0;
  }
  return out;
}

class WorkDirectory {
 public:
  WorkDirectory()
      : dir_(fs::temp_directory_path() / ("sort_kit_bench_" + std::to_string(::getpid()))),
        files_((fs::create_directories(dir_ / "ESTACION1"), dir_), dir_ / "ESTACION1", Settings()) {}
  ~WorkDirectory() { fs::remove_all(dir_); }
  void Write(const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(dir_ / "ESTACION1" / "102ABC.ALM", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const FileSystem& files() const { return files_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  FileSystem files_;
};

void RunKit(benchmark::State& state, const std::vector<std::uint8_t>& data, std::size_t length,
            const std::string& keys) {
  WorkDirectory dir;
  const std::string command = SortCommandString(kName, length, keys);
  for (auto _ : state) {
    state.PauseTiming();
    dir.Write(data);
    state.ResumeTiming();
    SortResult result = RunSortKit(dir.files(), command);
    if (result.error != kSortOk || result.count != data.size() / length) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.size() / length));
}

// The kit's own work without the file: how much of its time is reading and
// writing.
void RunKitWithoutFile(benchmark::State& state, const std::vector<std::uint8_t>& data, std::size_t length,
                       const std::string& keys) {
  SortCommand command;
  if (ParseSortCommand(SortCommandString(kName, length, keys), command) != kSortOk) state.SkipWithError("bad command");
  for (auto _ : state) {
    std::vector<std::uint8_t> sorted = SortRecords(command, data);
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.size() / length));
}

template <std::size_t L, class Less>
void RunInMemory(benchmark::State& state, const std::vector<std::uint8_t>& data, Less less) {
  std::vector<std::array<std::uint8_t, L>> records(data.size() / L);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(records.data(), data.data(), data.size());
    state.ResumeTiming();
    std::sort(records.begin(), records.end(), less);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}

std::uint8_t Fold(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }

const std::vector<std::uint8_t>& ItemSearchData() {
  static const auto data = ItemSearchRecords(65535);
  return data;
}
const std::vector<std::uint8_t>& MovementData() {
  static const auto data = MovementRecords(200000);
  return data;
}

void BM_KitItemSearchList(benchmark::State& state) { RunKit(state, ItemSearchData(), 54, "01\\45\\A\\A"); }

void BM_KitWithoutFileItemSearchList(benchmark::State& state) {
  RunKitWithoutFile(state, ItemSearchData(), 54, "01\\45\\A\\A");
}

void BM_InMemoryItemSearchList(benchmark::State& state) {
  RunInMemory<54>(state, ItemSearchData(), [](const auto& a, const auto& b) {
    for (std::size_t i = 0; i < 45; ++i) {
      std::uint8_t x = Fold(a[i]), y = Fold(b[i]);
      if (x != y) return x < y;
    }
    return false;
  });
}

void BM_KitMovementIndex(benchmark::State& state) {
  RunKit(state, MovementData(), 46, "01\\07\\A\\H\\08\\06\\A\\H");
}

void BM_KitWithoutFileMovementIndex(benchmark::State& state) {
  RunKitWithoutFile(state, MovementData(), 46, "01\\07\\A\\H\\08\\06\\A\\H");
}

void BM_InMemoryMovementIndex(benchmark::State& state) {
  RunInMemory<46>(state, MovementData(), [](const auto& a, const auto& b) {
    int c = std::memcmp(a.data(), b.data(), 7);
    if (c != 0) return c < 0;
    return std::memcmp(a.data() + 7, b.data() + 7, 6) < 0;
  });
}

// Runs a program (found on PATH) with `extra_env` added to the environment
// (and none of this process's COMPRAS_ settings or LC_ALL), its output thrown
// away; false unless it exits with status 0.
bool RunProcess(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words = extra_env;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("COMPRAS_") && !entry.starts_with("LC_ALL=")) envp.push_back(*e);
  }
  for (std::string& e : env_words) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessKitItemSearchList(benchmark::State& state) {
  WorkDirectory dir;
  const std::vector<std::string> args = {testkit::ComprasBinary().string(), "-C", dir.dir().string(), "ordenar",
                                         SortCommandString(kName, 54, "01\\45\\A\\A")};
  for (auto _ : state) {
    state.PauseTiming();
    dir.Write(ItemSearchData());
    state.ResumeTiming();
    if (!RunProcess(args)) state.SkipWithError("compras ordenar failed");
  }
  state.SetItemsProcessed(state.iterations() * 65535);
}

// The item search list's records as lines: the 45 characters of the name and
// the item code.
void BM_ProcessGnuSortItemSearchList(benchmark::State& state) {
  WorkDirectory dir;
  const fs::path in = dir.dir() / "keys.txt";
  {
    std::ofstream lines(in, std::ios::binary);
    const std::vector<std::uint8_t>& data = ItemSearchData();
    for (std::size_t r = 0; r < data.size(); r += 54) {
      lines.write(reinterpret_cast<const char*>(data.data() + r), 52).put('\n');
    }
  }
  const std::vector<std::string> args = {"sort", "-k1.1,1.45", in.string(), "-o", (dir.dir() / "sorted.txt").string()};
  for (auto _ : state) {
    if (!RunProcess(args, {"LC_ALL=C"})) state.SkipWithError("sort failed");
  }
  state.SetItemsProcessed(state.iterations() * 65535);
}

BENCHMARK(BM_KitItemSearchList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KitWithoutFileItemSearchList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InMemoryItemSearchList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KitMovementIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KitWithoutFileMovementIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InMemoryMovementIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessKitItemSearchList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProcessGnuSortItemSearchList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
