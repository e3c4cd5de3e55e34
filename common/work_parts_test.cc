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

// Runs worked in turn and handed on in order: at one part and at several,
// every run is worked once and is done when the hand-on gets it; a hand-on
// that stops early leaves the runs not taken by then unworked; a failed
// work or a failed hand-on reaches the caller after every part ended.
TEST(WorkPartsTest, RunsInTurnAreHandedOnInOrderEachWorkedOnce) {
  constexpr std::size_t kRuns = 300;
  struct Case {
    int parts;
    std::size_t stop_after;  // runs handed on before the hand-on returns
    std::size_t failing_run;  // kRuns: none
    bool hand_on_fails;
  };
  const Case cases[] = {{1, kRuns, kRuns, false},  {3, kRuns, kRuns, false}, {7, kRuns, kRuns, false},
                        {12, kRuns, kRuns, false}, {1, 20, kRuns, false},    {7, 20, kRuns, false},
                        {1, kRuns, 150, false},    {7, kRuns, 150, false},   {7, 40, kRuns, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts << " parts, stop after " << c.stop_after << ", failing run "
                                    << c.failing_run << (c.hand_on_fails ? ", the hand-on fails" : ""));
    std::vector<std::atomic<int>> worked(kRuns);
    std::vector<int> made(kRuns, 0);  // each run's result, written by its work only
    std::vector<std::size_t> handed;
    std::atomic<int> working{0};
    auto walk = [&] {
      WorkRunsInTurn(
          c.parts, kRuns,
          [&](std::size_t r) {
            ++working;
            if (r == c.failing_run) {
              --working;
              throw std::runtime_error("no memory");
            }
            volatile int sum = 0;
            for (int i = 0; i < 2000; ++i) sum = sum + i;
            made[r] = static_cast<int>(r) + 1;
            ++worked[r];
            --working;
          },
          [&](RunsInTurn& turns) {
            for (std::size_t r = 0; r < c.stop_after; ++r) {
              turns.WaitFor(r);
              ASSERT_TRUE(turns.done(r));
              ASSERT_EQ(made[r], static_cast<int>(r) + 1);
              handed.push_back(r);
              if (c.hand_on_fails && r == 30) throw std::logic_error("printer");
            }
          });
    };
    if (c.failing_run < kRuns) {
      EXPECT_THROW(walk(), std::runtime_error);
    } else if (c.hand_on_fails) {
      EXPECT_THROW(walk(), std::logic_error);
    } else {
      walk();
    }
    EXPECT_EQ(working, 0);  // every work ended before the call did
    // A failed work is thrown at the latest where its run is waited for.
    if (c.failing_run < kRuns && c.parts > 1) {
      EXPECT_LE(handed.size(), c.failing_run);
    } else {
      ASSERT_EQ(handed.size(), c.hand_on_fails ? 31 : c.failing_run < kRuns ? c.failing_run : c.stop_after);
    }
    for (std::size_t r = 0; r < handed.size(); ++r) EXPECT_EQ(handed[r], r);
    std::size_t worked_runs = 0;
    for (std::size_t r = 0; r < kRuns; ++r) {
      ASSERT_LE(worked[r], 1) << r;
      worked_runs += static_cast<std::size_t>(worked[r].load());
    }
    if (c.stop_after == kRuns && c.failing_run == kRuns && !c.hand_on_fails) {
      EXPECT_EQ(worked_runs, kRuns);
    }
    // At one part nothing is worked ahead of the hand-on.
    if (c.parts == 1 && c.failing_run == kRuns) {
      EXPECT_EQ(worked_runs, c.hand_on_fails ? 31 : c.stop_after);
    }
  }
}

}  // namespace
}  // namespace compras
