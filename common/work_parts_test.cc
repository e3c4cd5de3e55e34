#include "common/work_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace compras {
namespace {

TEST(WorkPartsTest, SmallCountsAreOnePartAndLargeOnesAtMostTwelve) {
  EXPECT_EQ(WorkParts(0), 1);
  EXPECT_EQ(WorkParts(1000), 1);
  EXPECT_GE(WorkParts(1u << 24), 1);
  EXPECT_LE(WorkParts(1u << 24), 12);
  EXPECT_EQ(WorkParts(3, 2), 1);
  EXPECT_LE(WorkParts(40, 2), 12);
}

TEST(WorkPartsTest, ThePartsCoverEveryRecordOnceInOrder) {
  for (std::uint64_t count : {0u, 1u, 7u, 8u, 9u, 1000u, 65537u}) {
    for (int parts : {1, 2, 3, 8}) {
      std::vector<std::atomic<int>> seen(count);
      std::vector<std::uint64_t> begins(static_cast<std::size_t>(parts)), ends(static_cast<std::size_t>(parts));
      RunInParts(parts, count, [&](int p, std::uint64_t begin, std::uint64_t end) {
        begins[static_cast<std::size_t>(p)] = begin;
        ends[static_cast<std::size_t>(p)] = end;
        for (std::uint64_t r = begin; r < end; ++r) ++seen[r];
      });
      for (std::uint64_t r = 0; r < count; ++r) EXPECT_EQ(seen[r], 1) << count << " " << parts << " " << r;
      EXPECT_EQ(begins[0], 0u);
      EXPECT_EQ(ends[static_cast<std::size_t>(parts - 1)], count);
      for (int p = 1; p < parts; ++p) {
        EXPECT_EQ(begins[static_cast<std::size_t>(p)], ends[static_cast<std::size_t>(p - 1)]);
      }
    }
  }
}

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

}  // namespace
}  // namespace compras
