// The long passes of a report run over every movement (the index build,
// the walk) split over the machine's processors: the records 1..count are
// cut into consecutive parts, each part is worked in a thread of its own,
// and the caller goes on when every part is done. The threads are kept,
// waiting, for the next pass of the process.
//
// Part 0 is worked in the caller's thread. The work of the other parts
// touches only memory the caller gave it and no screen and no failure
// handler; the one file work they do is the readers of RecordCopy reading
// blocks whose locks the caller's part has just tested. A result must not depend on how the records are cut:
// the callers hand on what the parts found in the order of the parts, which
// is the order of the records. Whatever a part throws (memory running out)
// is thrown again to the caller once every part has ended, the failure of
// the first part that failed.
//
//   const int parts = WorkParts(n);
//   RunInParts(parts, n, [&](int part, std::uint64_t first, std::uint64_t end) {
//     for (std::uint64_t r = first; r < end; ++r) ...;  // 0-based, end excluded
//   });
#ifndef COMPRAS_COMMON_WORK_PARTS_H_
#define COMPRAS_COMMON_WORK_PARTS_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

namespace compras {

// How many parts a pass over `count` records is cut into: 1 for a small
// count (a thread costs more than it saves), at most 12 and no more than
// the machine has processors.
int WorkParts(std::uint64_t count);
// The same for `count` pieces of work of which a part should have at least
// `least_per_part` (blocks of a file, say).
int WorkParts(std::uint64_t count, std::uint64_t least_per_part);

// Part p of `parts` over 0..count-1: [PartBegin(p), PartBegin(p + 1)).
inline std::uint64_t PartBegin(int part, int parts, std::uint64_t count) {
  return count / static_cast<std::uint64_t>(parts) * static_cast<std::uint64_t>(part) +
         count % static_cast<std::uint64_t>(parts) * static_cast<std::uint64_t>(part) /
             static_cast<std::uint64_t>(parts);
}

// Calls work(p, PartBegin(p), PartBegin(p + 1)) once for each p =
// 0..parts-1, part 0 in the calling thread and the others in threads of
// their own; returns when all have ended. Parts that get no thread are
// worked in the calling thread after part 0, so a part may wait for what
// part 0 gives it but part 0 must never wait for another part.
// REQUIRES: parts >= 1.
void RunInParts(int parts, std::uint64_t count,
                const std::function<void(int part, std::uint64_t begin, std::uint64_t end)>& work);

// A value on cache lines of its own: what one thread writes often, kept
// apart from what the other threads read (a write to a line another thread
// reads costs that thread a trip to memory every time).
template <class T>
struct alignas(64) OnOwnLines {
  T value;
};

// Runs 0..runs-1 of a pass worked in turn while the calling thread hands
// them on in their order as they end. The parts take the runs one at a
// time, each the next that no part has taken, so that the runs end about in
// their order and the first ones are ready soon; `work(r)` is called once
// for each run taken, on any part's thread. `hand_on(turns)` runs in the
// calling thread (part 0) beside them and waits for a run with
// turns.WaitFor(r), which, while run r is not done, works itself the next
// run not taken, or waits. Once hand_on returns (every run handed on, or a
// cancel), no run is taken any more, and the call returns when the runs
// taken have ended. What a work or hand_on throws is thrown again then,
// hand_on's first; a failed work stops the taking, and a WaitFor that
// finds its run not done throws it (the runs after may never be done).
//
//   WorkRunsInTurn(parts, runs, [&](std::size_t r) { made[r] = Make(r); },
//                  [&](RunsInTurn& turns) {
//                    for (std::size_t r = 0; r < runs; ++r) turns.WaitFor(r), Send(made[r]);
//                  });
class RunsInTurn {
 public:
  // REQUIRES: in hand_on's thread; r < runs.
  void WaitFor(std::size_t r);
  bool done(std::size_t r) const { return done_[r].load(std::memory_order_acquire); }

 private:
  friend void WorkRunsInTurn(int parts, std::size_t runs, const std::function<void(std::size_t run)>& work,
                             const std::function<void(RunsInTurn& turns)>& hand_on);
  RunsInTurn(std::size_t runs, const std::function<void(std::size_t run)>& work);
  // Works the next run not taken; false when none is left or the taking stopped.
  bool TakeOne();

  const std::size_t runs_;
  const std::function<void(std::size_t run)>& work_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mu_;
  std::condition_variable ended_;  // a run ended, or a work failed
  std::exception_ptr failure_;
};
void WorkRunsInTurn(int parts, std::size_t runs, const std::function<void(std::size_t run)>& work,
                    const std::function<void(RunsInTurn& turns)>& hand_on);

// Runs `work` on a thread of its own while the caller goes on; the future
// gives its result, or throws again what it threw. With no thread to be
// had, the work is done in the caller's thread when the result is asked
// for. What `work` touches is the caller's to keep alive and unchanged until
// then (a batch of lines being made, rows being written).
template <class Work>
auto RunBeside(Work work) -> std::future<decltype(work())> {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}

}  // namespace compras

#endif  // COMPRAS_COMMON_WORK_PARTS_H_
