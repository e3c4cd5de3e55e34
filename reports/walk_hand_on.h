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
// A walk whose hand-on touches only memory (the report adds up what it is
// handed and prints after the walk: no key read, nothing written to the
// screen or to a file) may say so (HandOnReads::kMemoryOnly): the checks of
// the records up to the figure's next change are then made at once, and the
// passes of those records handed on after them, up to the record of a pause
// (a cancel there hands on those before it). Keys are read at the same
// records, the screen shows the same, and the same passes are handed on,
// as a walk that checks before each pass.
//
// A memory-only walk may have passes whose hand-on does more (a report that
// prints an item as its last movement is handed on): `loud(pass)` says which.
// The checks made at once then stop at the record of the next loud pass,
// which is handed on right after its own check, so that whatever it reads
// or shows comes after the checks before it and before those after it, as
// in a walk that checks before each pass.
//
// The passing movements come as lists, which one after the other are in
// the order of the index: the lists of the parts of the first step, or any
// `passed` whose passed[l] gives list l (as a span or a vector) and whose
// size() is the number of lists; passed[l] may wait until the list is made
// (lists made while the hand-on goes on), and is asked for again while it
// is being handed on. The one that is handed on a few places later is
// asked for from memory beforehand, as the report works on the one before.
#ifndef COMPRAS_REPORTS_WALK_HAND_ON_H_
#define COMPRAS_REPORTS_WALK_HAND_ON_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/print_helpers.h"
#include "platform/workstation.h"

namespace compras {

enum class WalkEnd { kCompleted, kCancelled };

// What the hand-on of a walk may do: anything (print, ask for keys after a
// printer fault), or touch only memory.
enum class HandOnReads { kAnything, kMemoryOnly };

// No pass is loud: the hand-on of every pass touches only memory.
struct NoLoudPasses {
  template <class Pass>
  constexpr bool operator()(const Pass&) const {
    return false;
  }
};

// `passed`: lists of passes (each with `entry`, its index record - 1, in
// increasing order over the lists one after the other); `progress.Show(i)`
// shows record i of count; `hand_on(pass)` hands one on; `ask_ahead(pass)`
// asks for what hand_on will read of it; `loud(pass)`, with
// HandOnReads::kMemoryOnly: whether hand_on(pass) may do more than touch
// memory.
template <class Lists, class Progress, class HandOn, class AskAhead, class Loud = NoLoudPasses>
WalkEnd HandOnInIndexOrder(Workstation& ws, Progress& progress, std::uint64_t count, const Lists& passed,
                           HandOn&& hand_on, AskAhead&& ask_ahead, HandOnReads reads = HandOnReads::kAnything,
                           Loud&& loud = {}) {
  using Pass = std::remove_cvref_t<decltype(passed[0][0])>;
  constexpr std::size_t kPassAhead = 8;  // how far ahead a passing movement is asked for from memory
  if constexpr (requires { progress.next_change(); }) {
    if (reads == HandOnReads::kMemoryOnly) {
      // The passes not handed on yet: pass j of list `list`.
      std::size_t list = 0;
      std::size_t j = 0;
      // The first loud pass at or after (list, j) as last looked for: pass
      // loud_j of list loud_list (loud_list is the lists' count when there
      // is none). It holds until (list, j) goes past it.
      std::size_t loud_list = 0;
      std::size_t loud_j = 0;
      bool looked = false;
      // The record of the next loud pass not handed on; count + 1 when none.
      auto next_loud_record = [&]() -> std::uint64_t {
        if (!looked || loud_list < list || (loud_list == list && loud_j < j)) {
          looked = true;
          for (loud_list = list, loud_j = j; loud_list < passed.size(); ++loud_list, loud_j = 0) {
            const auto& passes = passed[loud_list];
            for (; loud_j < passes.size(); ++loud_j) {
              if (loud(passes[loud_j])) return std::uint64_t{passes[loud_j].entry} + 1;
            }
          }
          return count + 1;
        }
        return loud_list < passed.size() ? std::uint64_t{passed[loud_list][loud_j].entry} + 1 : count + 1;
      };
      // Hands on the passes of records up to `last`.
      auto hand_on_through = [&](std::uint64_t last) __attribute__((always_inline)) {
        for (; list < passed.size(); ++list, j = 0) {
          const Pass* const passes = passed[list].data();  // held here: the report may touch anything
          const std::size_t size = passed[list].size();
          for (; j < size; ++j) {
            if (std::uint64_t{passes[j].entry} + 1 > last) return;
            if (j + kPassAhead < size) ask_ahead(passes[j + kPassAhead]);
            hand_on(passes[j]);
          }
        }
      };
      for (std::uint64_t i = 1; i <= count;) {
        progress.Show(i);
        const std::uint64_t next = progress.next_change();
        std::uint64_t quiet = next > i + 1 ? std::min(count, next - 1) : i;
        if constexpr (!std::is_same_v<std::remove_cvref_t<Loud>, NoLoudPasses>) {
          quiet = std::min(quiet, std::max(i, next_loud_record()));
        }
        const PrintPauseChecks checks = CheckPrintPauses(ws, quiet - i + 1);
        const std::uint64_t checked = i + checks.checks - 1;  // the last record checked
        if (checks.state == PrintState::kCancel) {
          hand_on_through(checked - 1);
          return WalkEnd::kCancelled;
        }
        hand_on_through(checked);
        i = checked + 1;
      }
      return WalkEnd::kCompleted;
    }
  }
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
  for (std::size_t list = 0; list < passed.size(); ++list) {
    const auto& part = passed[list];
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
