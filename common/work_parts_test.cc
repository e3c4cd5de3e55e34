#include "common/work_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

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

}  // namespace
}  // namespace compras
