// The one way a program changes a shared record: lock the record, read it
// again, apply the change to the record just read, write it, unlock.
//
// Every writer of a record that other workstations may change at the same
// time uses it: the company record's counters and settings, supplier totals
// and names, the document counters and document marks, item accumulators,
// the flags file. A change is never applied to a copy read earlier, so one
// workstation's stale copy cannot undo what another wrote in between (a lost
// movement counter would make the next posting write over stock movements).
//
//   int n = UpdateRecord<PurchaseDocument>(documents, kLastDocumentNumberRecord,
//       [](PurchaseDocument& r) { r.counter.set(r.counter.get() + 1); }).counter.get();
//
// Never more than one record (or one block of neighbouring records) is
// locked at a time by a program, so two workstations cannot wait on each
// other; a record locked elsewhere is
// waited for through the program's failure handler ("pd..." and a retry).
#ifndef COMPRAS_COMMON_LOCKED_UPDATE_H_
#define COMPRAS_COMMON_LOCKED_UPDATE_H_

#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace compras {

// Locks record n of `file`, reads it, calls change(record) and writes the
// record back, then unlocks. When `change` returns bool, false leaves the
// record as it was (nothing is written). The lock is released whatever
// happens, also when the change or the write throws. Returns the record as
// written (or as read, when nothing was written).
// REQUIRES: this open file does not hold the lock of record n already (the
// unlock at the end would release the caller's lock).
template <class R, class Change>
  requires std::invocable<Change&, R&>
R UpdateRecord(RecordFile& file, std::uint64_t n, Change&& change) {
  static_assert(std::is_trivially_copyable_v<R>);
  file.Lock(n);
  try {
    R record = file.Get<R>(n);
    bool write = true;
    if constexpr (std::is_same_v<std::invoke_result_t<Change&, R&>, bool>) {
      write = change(record);
    } else {
      change(record);
    }
    if (write) file.Put(n, record);
    file.Unlock(n);
    return record;
  } catch (...) {
    try {
      file.Unlock(n);
    } catch (...) {
      // The first failure is the one to report; closing the file releases
      // the lock in any case.
    }
    throw;
  }
}

// The same for the records first..first + count - 1 under one lock of the
// block: they are read again together, change(n, record) is called for each
// (record n), and the block is written back in one write when a change
// returned true (the records no change touched are written as just read).
// For a writer of many neighbouring records, where a lock of each would
// cost more than the change. The lock is released whatever happens.
// REQUIRES: this open file holds no lock inside the block.
template <class R, class Change>
  requires std::invocable<Change&, std::uint64_t, R&>
void UpdateRecords(RecordFile& file, std::uint64_t first, std::uint64_t count, Change&& change) {
  static_assert(std::is_trivially_copyable_v<R>);
  if (count == 0) return;
  file.LockRecords(first, count);
  try {
    std::vector<R> records(count);
    std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(records.data()), count * sizeof(R));
    file.ReadRecords(first, bytes);
    bool write = false;
    for (std::uint64_t i = 0; i < count; ++i) write = change(first + i, records[i]) || write;
    if (write) file.WriteRecords(first, bytes);
    file.UnlockRecords(first, count);
  } catch (...) {
    try {
      file.UnlockRecords(first, count);
    } catch (...) {
      // As above: closing the file releases the lock.
    }
    throw;
  }
}

}  // namespace compras

#endif  // COMPRAS_COMMON_LOCKED_UPDATE_H_
