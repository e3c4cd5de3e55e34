#include "common/work_parts.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace compras {

namespace {
// Below this many records a pass is done in one part.
constexpr std::uint64_t kRecordsPerPart = 1 << 16;
constexpr int kMostParts = 12;
}  // namespace

int WorkParts(std::uint64_t count) { return WorkParts(count, kRecordsPerPart); }

int WorkParts(std::uint64_t count, std::uint64_t least_per_part) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t by_size = std::max<std::uint64_t>(1, count / std::max<std::uint64_t>(1, least_per_part));
  return static_cast<int>(std::min<std::uint64_t>({by_size, processors, kMostParts}));
}

void RunInParts(int parts, std::uint64_t count,
                const std::function<void(int part, std::uint64_t begin, std::uint64_t end)>& work) {
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
  auto run = [&](int p) {
    try {
      work(p, PartBegin(p, parts, count), PartBegin(p + 1, parts, count));
    } catch (...) {
      failures[static_cast<std::size_t>(p)] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(parts - 1));
  try {
    for (int p = 1; p < parts; ++p) threads.emplace_back(run, p);
  } catch (...) {
    // No thread to be had: the parts not started are worked here.
    for (int p = static_cast<int>(threads.size()) + 1; p < parts; ++p) run(p);
  }
  run(0);
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace compras
