// The index of slot n (1-based) of a table of `count` fields inside a record:
// a line of a document, a month of a supplier, a warehouse and period of an
// accumulator table. A number outside 1..count is a fault of the caller and
// raises a data error (kErrIllegalFunctionCall) instead of touching the bytes
// of another field.
#ifndef COMPRAS_COMMON_RECORDS_SLOT_INDEX_H_
#define COMPRAS_COMMON_RECORDS_SLOT_INDEX_H_

#include <cstddef>
#include <string>

#include "platform/errors.h"

namespace compras {

inline std::size_t SlotIndex(int n, int count) {
  if (n < 1 || n > count) {
    throw SystemError(kErrIllegalFunctionCall, 0,
                      "slot " + std::to_string(n) + " outside 1.." + std::to_string(count));
  }
  return static_cast<std::size_t>(n - 1);
}

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SLOT_INDEX_H_
