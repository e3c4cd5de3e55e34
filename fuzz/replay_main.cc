// The driver of a fuzz target in the ordinary build (`make test`): runs the
// target on every input kept in its corpus directory, then on `mutations`
// inputs made from each by a fixed seed (bytes flipped, inserted, removed,
// repeated), so the same command always tries the same inputs. A failing
// input ends the process as the target makes it fail; the input is written
// to the standard error as hexadecimal first, so it can be kept.
//
//   fuzz_sort_kit fuzz/corpus/sort_kit 500
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input being tried, for the report of a failure.
const std::vector<std::uint8_t>* current = nullptr;

void ReportCurrent() {
  if (current == nullptr) return;
  std::fprintf(stderr, "failing input (%zu bytes):", current->size());
  for (std::uint8_t b : *current) std::fprintf(stderr, " %02x", b);
  std::fprintf(stderr, "\n");
}

void Try(const std::vector<std::uint8_t>& input) {
  current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  current = nullptr;
}

void Mutate(std::vector<std::uint8_t>& bytes, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < changes; ++i) {
    const std::size_t at = bytes.empty() ? 0 : random() % bytes.size();
    switch (random() % 5) {
      case 0:
        if (!bytes.empty()) bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
      case 1:
        if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(random());
        break;
      case 2:
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
        break;
      case 3:
        if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      default: {
        if (bytes.empty()) break;
        const std::size_t n = std::min<std::size_t>(1 + random() % 16, bytes.size() - at);
        std::vector<std::uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(random() % (bytes.size() + 1)), piece.begin(),
                     piece.end());
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]\n", argv[0]);
    return 2;
  }
  const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
  for (int sig : {SIGABRT, SIGSEGV, SIGFPE, SIGBUS, SIGILL})
    std::signal(sig, [](int s) {
      ReportCurrent();
      std::signal(s, SIG_DFL);
      std::raise(s);
    });
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no inputs in %s\n", argv[1]);
    return 2;
  }
  std::mt19937 random(20240315);
  long tried = 0;
  for (const auto& file : files) {
    const std::vector<std::uint8_t> input = ReadWhole(file);
    Try(input);
    ++tried;
    for (long i = 0; i < mutations; ++i) {
      std::vector<std::uint8_t> changed = input;
      Mutate(changed, random);
      Try(changed);
      ++tried;
    }
  }
  std::printf("%ld inputs tried from %zu kept\n", tried, files.size());
  return 0;
}
