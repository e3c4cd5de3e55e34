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

#include <cstdint>
#include <functional>
#include <future>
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
