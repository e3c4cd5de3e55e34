// The special-tax (excise) rate file (channel 28, 8-byte records): record k (1 to 9)
// holds the rate, in percent, of special-tax class k of the item
// accumulators. Read only, by the capture builds.
#ifndef COMPRAS_COMMON_RECORDS_EXCISE_TAX_RATE_RECORD_H_
#define COMPRAS_COMMON_RECORDS_EXCISE_TAX_RATE_RECORD_H_

#include "common/records/fields.h"

namespace compras {

constexpr int kSpecialTaxClassCount = 9;

struct SpecialTaxRateRecord {
  MbfDouble rate;  // 1  percent
};

COMPRAS_RECORD_SIZE(SpecialTaxRateRecord, 8);
COMPRAS_FIELD_AT(SpecialTaxRateRecord, rate, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_EXCISE_TAX_RATE_RECORD_H_
