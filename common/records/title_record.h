// The title file (channel 16, or 19 in the capture, order, reprint and
// document-query programs; 20-byte records): one 20-character title per
// record. Record 60 + n is the name of warehouse n (1 to 9); the other records
// belong to other systems of the suite.
#ifndef COMPRAS_COMMON_RECORDS_TITLE_RECORD_H_
#define COMPRAS_COMMON_RECORDS_TITLE_RECORD_H_

#include <cstdint>

#include "common/records/fields.h"
#include "common/records/warehouse.h"

namespace compras {

constexpr std::uint64_t kWarehouseTitleBase = 60;

// Record of the name of warehouse n (1 to 9).
constexpr std::uint64_t WarehouseTitleRecordNumber(int n) {
  return kWarehouseTitleBase + static_cast<std::uint64_t>(n);
}

struct TitleRecord {
  Text<20> title;  // 1

  // A title of blanks names no warehouse. A record that was never written
  // (NUL characters) names none either, rather than a warehouse with an
  // invisible name.
  bool IsBlank() const {
    for (char c : title.bytes) {
      if (c != ' ' && c != '\0') return false;
    }
    return true;
  }
};

COMPRAS_RECORD_SIZE(TitleRecord, 20);
COMPRAS_FIELD_AT(TitleRecord, title, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_TITLE_RECORD_H_
