// The gate between the programs that add to the suppliers' month totals and
// the recalculation that rebuilds them.
//
// A posting adds a document's subtotal to its supplier's month, a
// cancellation takes it off again; the recalculation sets every month of
// every supplier from the documents. Were a posting's document written
// after the recalculation read the documents, but its supplier month
// before the recalculation wrote it, the purchase would be lost from the
// totals (or counted twice the other way round). So the writers of single
// purchases hold the gate shared, any number of them at once, and the
// recalculation holds it exclusively: it waits until the postings under way
// have ended, and a posting that starts while it runs waits ("pd...") until
// it ends, and then completes.
//
// The gate is a lock of the supplier file (channel 14) on a record number
// far past any supplier number, which no record ever occupies: reads and
// writes of suppliers never meet it, and no sibling system that reads the
// file knows of it.
//
// The gate is taken before any record lock and released after the last
// one, so a program never waits for the gate while it holds a record.
#ifndef COMPRAS_COMMON_MONTH_TOTALS_GATE_H_
#define COMPRAS_COMMON_MONTH_TOTALS_GATE_H_

#include <cstdint>

#include "platform/files.h"

namespace compras {

// The supplier file's record number that holds the gate.
inline constexpr std::uint64_t kMonthTotalsGateRecord = std::uint64_t{1} << 30;

class MonthTotalsGate {
 public:
  enum class Mode { kShared, kExclusive };

  // Takes the gate of `suppliers` (the supplier file): waits, through the
  // file's failure handler ("pd..." and a retry), while another workstation
  // holds it in a way that excludes `mode`.
  MonthTotalsGate(RecordFile& suppliers, Mode mode) : suppliers_(suppliers) {
    if (mode == Mode::kShared) {
      suppliers_.LockShared(kMonthTotalsGateRecord);
    } else {
      suppliers_.Lock(kMonthTotalsGateRecord);
    }
  }
  ~MonthTotalsGate() {
    try {
      suppliers_.Unlock(kMonthTotalsGateRecord);
    } catch (...) {
      // Closing the file releases the gate in any case.
    }
  }
  MonthTotalsGate(const MonthTotalsGate&) = delete;
  MonthTotalsGate& operator=(const MonthTotalsGate&) = delete;

 private:
  RecordFile& suppliers_;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_MONTH_TOTALS_GATE_H_
