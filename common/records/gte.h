// The record of a company's GTE file (D + "GTE" + E3 + ".ALM", 4 bytes):
// one four-character value, read by the sign-on and copied into the
// SignOnRecord; no program uses it further.
#ifndef COMPRAS_COMMON_RECORDS_GTE_H_
#define COMPRAS_COMMON_RECORDS_GTE_H_

#include <cstddef>

#include "common/records/fields.h"

namespace compras {

struct GteRecord {
  Text<4> value;
};

COMPRAS_RECORD_SIZE(GteRecord, 4);
COMPRAS_FIELD_AT(GteRecord, value, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_GTE_H_
