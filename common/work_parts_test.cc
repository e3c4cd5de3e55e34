#include "common/work_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

// The threads are kept from one pass to the next: passes one after the
// other with more and fewer parts, and a part that cuts its own work into
// parts, each work every record once and every part once.
TEST(WorkPartsTest, PassesOneAfterTheOtherAndWithinAPartWorkEachRecordOnce) {
  constexpr std::uint64_t kCount = 1000;
  for (int parts : {7, 3, 12, 2, 7, 1, 13}) {
    std::vector<std::atomic<int>> worked(kCount);
    std::vector<std::atomic<int>> parts_seen(static_cast<std::size_t>(parts));
    std::atomic<std::uint64_t> inner{0};
    RunInParts(parts, kCount, [&](int p, std::uint64_t begin, std::uint64_t end) {
      ++parts_seen[static_cast<std::size_t>(p)];
      for (std::uint64_t r = begin; r < end; ++r) ++worked[r];
      RunInParts(3, end - begin, [&](int, std::uint64_t b, std::uint64_t e) { inner += e - b; });
    });
    for (std::uint64_t r = 0; r < kCount; ++r) ASSERT_EQ(worked[r], 1) << parts << " parts, record " << r;
    for (int p = 0; p < parts; ++p) EXPECT_EQ(parts_seen[static_cast<std::size_t>(p)], 1) << parts << " parts";
    EXPECT_EQ(inner, kCount) << parts << " parts";
  }
}

}  // namespace
}  // namespace compras
