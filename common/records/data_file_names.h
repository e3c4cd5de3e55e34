// DataFileNames: record 1 of "ZORBAL.ALM" (108 bytes), written outside the
// system: the nine data files of the company, in the order of the channel
// table (1, 2, 3, 4, 5, 9, 12, 13, 14). The sign-on copies them into the
// SignOnRecord; the supplier-counter program opens its files from them.
#ifndef COMPRAS_COMMON_RECORDS_DATA_FILE_NAMES_H_
#define COMPRAS_COMMON_RECORDS_DATA_FILE_NAMES_H_

#include <array>
#include <cstddef>

#include "common/records/fields.h"

namespace compras {

struct DataFileNames {
  std::array<Text<12>, 9> names;
};

COMPRAS_RECORD_SIZE(DataFileNames, 108);
COMPRAS_FIELD_AT(DataFileNames, names, 1);
static_assert(sizeof(Text<12>) == 12);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_DATA_FILE_NAMES_H_
