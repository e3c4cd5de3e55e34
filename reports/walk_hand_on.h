// The second step of a report's walk: the passing movements handed on to
// the report in the order of the index, with the progress figure and the
// pause key as the walk goes through the index records.
//
// HandOnInIndexOrder goes through index records 1 to `count`: for each it
// shows the progress (record i of count) and reads the pause key
// (CheckPrintPause), once per record, and hands on the movement of the
// record when it passed, after its record's progress and pause. A cancel at
// a pause stops there: the movements of that record and of the records
// after it are not handed on, and kCancelled is returned (the report then
// ends as after the last record).
//
// The passing movements come as the lists of the parts of the first step,
// which one after the other are in the order of the index; the one that is
// handed on a few places later is asked for from memory beforehand, as the
// report works on the one before.
#ifndef COMPRAS_REPORTS_WALK_HAND_ON_H_
#define COMPRAS_REPORTS_WALK_HAND_ON_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/print_helpers.h"
#include "platform/workstation.h"

namespace compras {

enum class WalkEnd { kCompleted, kCancelled };

// `passed`: lists of passes (each with `entry`, its index record - 1, in
// increasing order over the lists one after the other); `progress.Show(i)`
// shows record i of count; `hand_on(pass)` hands one on; `ask_ahead(pass)`
// asks for what hand_on will read of it.
template <class Pass, class Progress, class HandOn, class AskAhead>
WalkEnd HandOnInIndexOrder(Workstation& ws, Progress& progress, std::uint64_t count,
                           const std::vector<std::vector<Pass>>& passed, HandOn&& hand_on, AskAhead&& ask_ahead) {
  std::uint64_t i = 1;
  auto walk_to = [&](std::uint64_t last) __attribute__((always_inline)) {
    while (i <= last) {
      progress.Show(i);
      // The records up to the figure's next change show nothing of their
      // own: their pause checks are made one after the other at once.
      std::uint64_t quiet = i;
      if constexpr (requires { progress.next_change(); }) {
        const std::uint64_t next = progress.next_change();
        if (next > i + 1) quiet = std::min(last, next - 1);
      }
      if (quiet == i) {  // the one record (passes close together): its check alone
        if (CheckPrintPause(ws) == PrintState::kCancel) return false;
        ++i;
        continue;
      }
      const PrintPauseChecks checks = CheckPrintPauses(ws, quiet - i + 1);
      if (checks.state == PrintState::kCancel) return false;
      i += checks.checks;
    }
    return true;
  };
  constexpr std::size_t kPassAhead = 8;  // how far ahead a passing movement is asked for from memory
  for (const std::vector<Pass>& part : passed) {
    const Pass* const passes = part.data();  // held here: the report may touch anything
    const std::size_t size = part.size();
    for (std::size_t j = 0; j < size; ++j) {
      if (j + kPassAhead < size) ask_ahead(passes[j + kPassAhead]);
      const Pass& pass = passes[j];
      if (!walk_to(std::uint64_t{pass.entry} + 1)) return WalkEnd::kCancelled;
      hand_on(pass);
    }
  }
  if (!walk_to(count)) return WalkEnd::kCancelled;
  return WalkEnd::kCompleted;
}

}  // namespace compras

#endif  // COMPRAS_REPORTS_WALK_HAND_ON_H_
