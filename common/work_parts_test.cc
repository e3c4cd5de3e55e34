#include "common/work_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace compras {
namespace {

TEST(WorkPartsTest, AFailureOfAPartReachesTheCallerAfterEveryPartEnded) {
  std::atomic<int> ended{0};
  EXPECT_THROW(RunInParts(4, 400,
                          [&](int p, std::uint64_t, std::uint64_t) {
                            ++ended;
                            if (p == 2) throw std::runtime_error("no memory");
                          }),
               std::runtime_error);
  EXPECT_EQ(ended, 4);
}

// The threads are kept from one pass to the next: pass after pass, every
// part is worked once, also a pass inside a part and passes of several
// threads at once.
TEST(WorkPartsTest, EveryPartIsWorkedOncePassAfterPass) {
  auto one_pass = [](int parts, bool nested) {
    std::vector<std::atomic<int>> worked(static_cast<std::size_t>(parts));
    std::atomic<int> inner{0};
    RunInParts(parts, 1000, [&](int p, std::uint64_t, std::uint64_t) {
      ++worked[static_cast<std::size_t>(p)];
      if (nested) {
        RunInParts(3, 30, [&](int, std::uint64_t begin, std::uint64_t end) { inner += static_cast<int>(end - begin); });
      }
    });
    for (int p = 0; p < parts; ++p) EXPECT_EQ(worked[static_cast<std::size_t>(p)], 1) << parts << " " << p;
    if (nested) {
      EXPECT_EQ(inner, 30 * parts);
    }
  };
  for (int pass = 0; pass < 300; ++pass) one_pass(1 + pass % 12, pass % 7 == 0);
  std::vector<std::thread> callers;
  for (int t = 0; t < 3; ++t) {
    callers.emplace_back([&] {
      for (int pass = 0; pass < 100; ++pass) one_pass(2 + pass % 5, false);
    });
  }
  for (std::thread& t : callers) t.join();
}

}  // namespace
}  // namespace compras
