// The second step of the walk: passes handed on in the index's order, each
// after its record's progress and pause check, a cancel stopping at its
// record.
#include "reports/walk_hand_on.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/print_helpers.h"
#include "common/progress_figure.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

struct Pass {
  std::uint32_t entry;
};

// What the walk did, in order: "S3" the progress of record 3, "H2" the pass
// of entry 2 handed on. `at_record` runs when a record's progress shows.
struct Log {
  std::vector<std::string> steps;
  std::function<void(std::uint64_t)> at_record = [](std::uint64_t) {};
  void Show(std::uint64_t i) {
    steps.push_back("S" + std::to_string(i));
    at_record(i);
  }
};

TEST(WalkHandOnTest, PassesGoInTheIndexOrderAfterTheirRecordsProgressAndPause) {
  struct Case {
    std::string what;
    std::string keys_at_record_3;  // typed when record 3 shows
    WalkEnd end;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"no key", "", WalkEnd::kCompleted, {"S1", "H0", "S2", "S3", "H2", "S4", "S5", "S6", "H5", "S7", "S8"}},
      {"a pause, then Enter", "P\r", WalkEnd::kCompleted,
       {"S1", "H0", "S2", "S3", "H2", "S4", "S5", "S6", "H5", "S7", "S8"}},
      {"a pause, then C", "PC", WalkEnd::kCancelled, {"S1", "H0", "S2", "S3"}},
  };
  for (const Case& c : cases) {
    testkit::TempInstallation inst;
    testkit::HeadlessSession session(inst);
    Log log;
    log.at_record = [&](std::uint64_t i) {
      if (i == 3 && !c.keys_at_record_3.empty()) session.Type(c.keys_at_record_3);
    };
    // Entries 0, 2 and 5 of 8 passed, found by three parts (one found none).
    const std::vector<std::vector<Pass>> passed = {{{0}, {2}}, {}, {{5}}};
    const WalkEnd end = HandOnInIndexOrder(
        session.ws(), log, 8, passed, [&](const Pass& p) { log.steps.push_back("H" + std::to_string(p.entry)); },
        [](const Pass&) {});
    EXPECT_EQ(end, c.end) << c.what;
    EXPECT_EQ(log.steps, c.steps) << c.what;
    EXPECT_EQ(session.keys_left(), 0u) << c.what;
  }
}

// A pass on the last record, and passes far enough apart that those ahead
// are asked for: every pass is handed on once, none asked for twice.
TEST(WalkHandOnTest, EveryPassIsHandedOnOnceAndThoseAheadAskedForOnce) {
  testkit::TempInstallation inst;
  testkit::HeadlessSession session(inst);
  std::vector<std::vector<Pass>> passed(2);
  for (std::uint32_t e = 0; e < 40; e += 2) passed[e < 20 ? 0 : 1].push_back({e});
  passed[1].push_back({49});
  struct Counting {
    std::uint64_t shown = 0;
    void Show(std::uint64_t i) { shown = i; }
  } progress;
  std::vector<std::uint32_t> handed, asked;
  EXPECT_EQ(HandOnInIndexOrder(
                session.ws(), progress, 50, passed, [&](const Pass& p) { handed.push_back(p.entry); },
                [&](const Pass& p) { asked.push_back(p.entry); }),
            WalkEnd::kCompleted);
  EXPECT_EQ(progress.shown, 50u);
  std::vector<std::uint32_t> all;
  for (const auto& part : passed) {
    for (const Pass& p : part) all.push_back(p.entry);
  }
  EXPECT_EQ(handed, all);
  for (std::size_t k = 1; k < asked.size(); ++k) EXPECT_LT(asked[k - 1], asked[k]);
}

// Keys typed before a walk, and what a walk gives with them.
struct KeyCase {
  std::string what;
  std::function<void(testkit::HeadlessSession&)> script;
};
std::vector<KeyCase> KeyCases() {
  return {
      {"no key", [](testkit::HeadlessSession&) {}},
      {"keys that do not pause", [](testkit::HeadlessSession& s) { s.Type("xyp"); }},
      {"a pause at the third record, then Enter", [](testkit::HeadlessSession& s) { s.Type("ab").Type("P\r"); }},
      {"a pause, then C", [](testkit::HeadlessSession& s) { s.Type("abcdP").Type("C"); }},
      {"a pause whose answer comes after a wait", [](testkit::HeadlessSession& s) { s.Type("P").WaitForRead().Type("\r"); }},
      {"keys after a wait, never polled", [](testkit::HeadlessSession& s) { s.Type("x").WaitForRead().Type("PC"); }},
  };
}
struct Result {
  WalkEnd end;
  std::vector<std::uint32_t> handed;
  std::string screen;
  std::size_t keys_left;
};

// A walk of `count` records in a session of its own, with the keys of `c`
// and the real progress figure: walk(session, progress, result) walks and
// notes its end and what it handed on; the screen and the keys left are
// noted after it.
template <class Walk>
Result WalkWithKeys(const KeyCase& c, std::uint64_t count, Walk&& walk) {
  testkit::TempInstallation inst;
  testkit::HeadlessSession session(inst);
  c.script(session);
  ProgressFigure progress(session.screen(), 19, 70, "###.##", 0x70, count);
  Result r;
  walk(session, progress, r);
  r.screen = session.Dump();
  r.keys_left = session.keys_left();
  return r;
}

// With the real progress figure the checks of the records whose figure
// does not change are made at once: the walk still reads the keys at the
// same records, pauses and cancels at the same record with the same figure
// on the screen, and hands on the same passes, as a walk that shows the
// figure and checks the pause key record by record.
TEST(WalkHandOnTest, ChecksMadeAtOnceReadTheKeysAtTheSameRecordsAsOneByOne) {
  constexpr std::uint64_t kCount = 200000;  // the figure changes every 20 records
  const std::vector<std::vector<Pass>> passed = {{{0}, {5}, {37}, {1000}}, {}, {{150000}, {199999}}};
  const std::vector<KeyCase> cases = KeyCases();
  auto walk = [&](const KeyCase& c, bool one_by_one) {
    testkit::TempInstallation inst;
    testkit::HeadlessSession session(inst);
    c.script(session);
    ProgressFigure progress(session.screen(), 19, 70, "###.##", 0x70, kCount);
    Result r;
    auto hand_on = [&](const Pass& p) { r.handed.push_back(p.entry); };
    if (one_by_one) {
      // The walk record by record.
      r.end = WalkEnd::kCompleted;
      std::uint64_t i = 1;
      auto walk_to = [&](std::uint64_t last) {
        for (; i <= last; ++i) {
          progress.Show(i);
          if (CheckPrintPause(session.ws()) == PrintState::kCancel) return false;
        }
        return true;
      };
      for (const auto& part : passed) {
        for (const Pass& p : part) {
          if (!walk_to(std::uint64_t{p.entry} + 1)) {
            r.end = WalkEnd::kCancelled;
            break;
          }
          hand_on(p);
        }
        if (r.end == WalkEnd::kCancelled) break;
      }
      if (r.end == WalkEnd::kCompleted && !walk_to(kCount)) r.end = WalkEnd::kCancelled;
    } else {
      r.end = HandOnInIndexOrder(session.ws(), progress, kCount, passed, hand_on, [](const Pass&) {});
    }
    r.screen = session.Dump();
    r.keys_left = session.keys_left();
    return r;
  };
  for (const KeyCase& c : cases) {
    const Result fast = walk(c, false);
    const Result plain = walk(c, true);
    EXPECT_EQ(fast.end, plain.end) << c.what;
    EXPECT_EQ(fast.handed, plain.handed) << c.what;
    EXPECT_EQ(fast.screen, plain.screen) << c.what;
    EXPECT_EQ(fast.keys_left, plain.keys_left) << c.what;
  }
  // The cases reach what they say: a cancel stops early, a wait keeps its keys.
  EXPECT_EQ(walk(cases[3], false).end, WalkEnd::kCancelled);
  EXPECT_EQ(walk(cases[3], false).handed, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(walk(cases[5], false).keys_left, 2u);
}

// A walk whose hand-on touches only memory has the checks of every record
// up to the figure's next change made at once, across its passes: it reads
// the keys at the same records, stops at the same record with the same
// screen and hands on the same passes as the walk that checks before each
// pass, with passes close together, far apart and on the last record.
TEST(WalkHandOnTest, AMemoryOnlyHandOnReadsTheKeysAtTheSameRecordsAsOneByOne) {
  constexpr std::uint64_t kCount = 2000;  // the figure changes every record and a fifth
  std::vector<std::vector<Pass>> close_together(3);
  for (std::uint32_t e = 0; e < 60; ++e) close_together[e < 25 ? 0 : 2].push_back({e});
  close_together[2].push_back({1999});
  const std::vector<std::vector<std::vector<Pass>>> pass_lists = {
      close_together, {{{0}, {5}, {37}, {1000}}, {}, {{1500}, {1999}}}, {{}, {}}};
  const std::vector<KeyCase> cases = KeyCases();
  auto walk = [&](const KeyCase& c, const std::vector<std::vector<Pass>>& passed, HandOnReads reads) {
    return WalkWithKeys(c, kCount, [&](testkit::HeadlessSession& session, ProgressFigure& progress, Result& r) {
      r.end = HandOnInIndexOrder(
          session.ws(), progress, kCount, passed, [&](const Pass& p) { r.handed.push_back(p.entry); },
          [](const Pass&) {}, reads);
    });
  };
  for (const auto& passed : pass_lists) {
    for (const KeyCase& c : cases) {
      const Result at_once = walk(c, passed, HandOnReads::kMemoryOnly);
      const Result each = walk(c, passed, HandOnReads::kAnything);
      EXPECT_EQ(at_once.end, each.end) << c.what;
      EXPECT_EQ(at_once.handed, each.handed) << c.what;
      EXPECT_EQ(at_once.screen, each.screen) << c.what;
      EXPECT_EQ(at_once.keys_left, each.keys_left) << c.what;
    }
  }
  // A cancel at the fifth record hands on the passes of the four before it.
  const Result cancelled = walk(cases[3], close_together, HandOnReads::kMemoryOnly);
  EXPECT_EQ(cancelled.end, WalkEnd::kCancelled);
  EXPECT_EQ(cancelled.handed, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  EXPECT_EQ(walk(cases[0], close_together, HandOnReads::kMemoryOnly).handed.size(), 61u);
}

// A memory-only walk with loud passes (a hand-on that reads the console,
// as a printer fault's question does): each loud pass is handed on right
// after its own record's check, so the keys it reads and the keys the
// checks read are the same as in the walk that checks before each pass;
// the quiet passes between still have their checks made at once. The lists
// are asked for as the walk comes to them, as lists still being made are.
TEST(WalkHandOnTest, LoudPassesReadTheirKeysAtTheSamePlaceAsOneByOne) {
  constexpr std::uint64_t kCount = 200000;  // the figure changes every 20 records
  std::vector<std::vector<Pass>> close_together(3);
  for (std::uint32_t e = 0; e < 60; ++e) close_together[e < 25 ? 0 : 2].push_back({e});
  close_together[2].push_back({199999});
  const std::vector<std::vector<std::vector<Pass>>> pass_lists = {
      close_together, {{{0}, {5}, {37}, {1000}}, {}, {{150000}, {199999}}}, {{}, {}}};
  // The loud passes: every third entry, and the last record.
  auto loud = [](const Pass& p) { return p.entry % 3 == 1 || p.entry == 199999; };
  // Keys typed for the loud passes to read too.
  const std::vector<KeyCase> cases = {
      {"no key", [](testkit::HeadlessSession&) {}},
      {"keys that do not pause", [](testkit::HeadlessSession& s) { s.Type("xyzwvu"); }},
      {"a pause, then Enter", [](testkit::HeadlessSession& s) { s.Type("abP\rcd"); }},
      {"a pause, then C", [](testkit::HeadlessSession& s) { s.Type("abcdeP").Type("C"); }},
  };
  // Lists asked for one after the other, each noted when first asked for.
  struct Asked {
    const std::vector<std::vector<Pass>>& lists;
    std::vector<std::size_t>& asked;
    std::size_t size() const { return lists.size(); }
    const std::vector<Pass>& operator[](std::size_t l) const {
      if (asked.empty() || asked.back() < l) asked.push_back(l);
      return lists[l];
    }
  };
  auto walk = [&](const KeyCase& c, const std::vector<std::vector<Pass>>& passed, bool at_once) {
    return WalkWithKeys(c, kCount, [&](testkit::HeadlessSession& session, ProgressFigure& progress, Result& r) {
      std::vector<std::size_t> asked;
      auto hand_on = [&](const Pass& p) {
        r.handed.push_back(p.entry);
        // A loud pass reads a key (the number stands for none).
        if (loud(p)) {
          r.handed.push_back(100000 +
                             static_cast<std::uint32_t>(session.ws().console().PollKeyCode(session.screen())));
        }
      };
      if (at_once) {
        r.end = HandOnInIndexOrder(session.ws(), progress, kCount, Asked{passed, asked}, hand_on, [](const Pass&) {},
                                   HandOnReads::kMemoryOnly, loud);
        for (std::size_t k = 1; k < asked.size(); ++k) EXPECT_EQ(asked[k], asked[k - 1] + 1) << c.what;
      } else {
        r.end = HandOnInIndexOrder(session.ws(), progress, kCount, passed, hand_on, [](const Pass&) {},
                                   HandOnReads::kAnything);
      }
    });
  };
  for (const auto& passed : pass_lists) {
    for (const KeyCase& c : cases) {
      const Result at_once = walk(c, passed, true);
      const Result each = walk(c, passed, false);
      EXPECT_EQ(at_once.end, each.end) << c.what;
      EXPECT_EQ(at_once.handed, each.handed) << c.what;
      EXPECT_EQ(at_once.screen, each.screen) << c.what;
      EXPECT_EQ(at_once.keys_left, each.keys_left) << c.what;
    }
  }
  // The loud pass of entry 1 reads "z" after the checks of records 1 and 2
  // read "x" and "y".
  const Result read = walk(cases[1], close_together, true);
  ASSERT_GE(read.handed.size(), 3u);
  EXPECT_EQ(read.handed[2], 100000u + 'z');
}

}  // namespace
}  // namespace compras
